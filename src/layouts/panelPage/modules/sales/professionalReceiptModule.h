#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "E-SMM", the entry screen of "smm": the company's first 100 self-employment receipts, one card
// each with its status, the server's net payable and the business-record posting, and a menu of
// what may be done to it now (edit the draft, post it to the books or reverse that, send it,
// refresh its sending state, archive it), filtered on the server by status. The receipts are the
// workspace's `professionalReceipts`; every action is one of its operations.

#include "layouts/panelPage/modules/sales/eDocumentListScreen.h"
#include "layouts/panelPage/modules/sales/professionalReceiptRules.h"

namespace korvane {

class ProfessionalReceiptEditDialog;

class ProfessionalReceiptCard : public EdocRecordCard
{
    Q_OBJECT
public:
    ProfessionalReceiptCard(const Json &record, bool canManage, bool canSend, QWidget *parent = nullptr);

    const SmmCardTexts &texts() const { return m_texts; }
    QLabel *amountLabel() const { return secondLine(); }

private:
    SmmCardTexts m_texts;
};

class ProfessionalReceiptModule : public SentDocumentScreen
{
    Q_OBJECT
public:
    explicit ProfessionalReceiptModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~ProfessionalReceiptModule() override;

    // Reads the list with the status as chosen now ("Filtrele", "Yenile").
    void refresh() override;
    // "Yeni E-SMM".
    ProfessionalReceiptEditDialog *openCreate();
    // Each waits for its operation, which tells the outcome and reads the list again.
    QCoro::Task<void> runAction(QString key, Json record) override;

    // ---- What tests look at ----
    std::vector<ProfessionalReceiptCard *> cards() const { return cardsOf<ProfessionalReceiptCard>(); }

protected:
    EdocRecordCard *makeCard(const Json &record, bool canManage, bool canSend) override;
    void openEditor(const Json &record) override { openDraft(record); }

private:
    ProfessionalReceiptEditDialog *openDraft(const Json &record);
    QCoro::Task<void> reversePosting(QString id);

private:
    SalesFamily &m_sales;
};

} // namespace korvane
