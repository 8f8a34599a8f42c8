#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "E-Mutabakat", the entry screen of "mutabakat": the company's first 100 balance
// reconciliations, one card each with its date, the balance the server worked out, its side
// and the recipient, and a menu of what may be done to it now (edit the draft, send it, record
// the recipient's answer, archive it), filtered on the server by status. The balance covers the
// whole company, so the screen shows only its locked state to a user limited to some branches.

#include "layouts/panelPage/modules/sales/eDocumentListScreen.h"
#include "layouts/panelPage/modules/sales/reconciliationRules.h"

namespace korvane {

class ReconciliationEditDialog;

class ReconciliationCard : public EdocRecordCard
{
    Q_OBJECT
public:
    // Without `canManage` the card has no menu button at all.
    ReconciliationCard(const Json &record, bool canManage, QWidget *parent = nullptr);

    const ReconciliationCardTexts &texts() const { return m_texts; }
    QLabel *recipientLabel() const { return secondLine(); }

private:
    ReconciliationCardTexts m_texts;
};

class ReconciliationModule : public EdocListScreen
{
    Q_OBJECT
public:
    explicit ReconciliationModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~ReconciliationModule() override;

    // Reads the list with the status as chosen now ("Filtrele", "Yenile").
    void refresh() override;
    // "Yeni Mutabakat".
    ReconciliationEditDialog *openCreate();
    QCoro::Task<void> runAction(QString key, Json record) override;

    // The user's access does not cover every branch: header and notice only.
    bool locked() const;

    // ---- What tests look at ----
    std::vector<ReconciliationCard *> cards() const { return cardsOf<ReconciliationCard>(); }

protected:
    void startCreate() override { openCreate(); }

private:
    void rebuild();
    QCoro::Task<void> editDraft(QString id);
    QCoro::Task<void> reject(QString id);

private:
    SalesFamily &m_sales;
};

} // namespace korvane
