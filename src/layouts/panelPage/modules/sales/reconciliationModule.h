#pragma once

// "E-Mutabakat", the entry screen of "mutabakat": the company's first 100 balance
// reconciliations, one card each with its date, the balance the server worked out, its side
// and the recipient, and a menu of what may be done to it now (edit the draft, send it, record
// the recipient's answer, archive it), filtered on the server by status. The balance covers the
// whole company, so the screen shows only its locked state to a user limited to some branches.

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/moduleListScreen.h"
#include "layouts/panelPage/modules/sales/reconciliationRules.h"

#include <QCoro/QCoroTask>

class QLabel;
class QMenu;
class QToolButton;

namespace korvane {

class EdocFilterBar;
class EdocStatusBadge;
class PanelController;
class PanelModuleHeader;
class PanelPrimaryButton;
class ReconciliationEditDialog;

class ReconciliationCard : public PanelCard
{
    Q_OBJECT
public:
    // Without `canManage` the card has no menu button at all.
    ReconciliationCard(const Json &record, bool canManage, QWidget *parent = nullptr);

    const Json &record() const { return m_record; }
    const ReconciliationCardTexts &texts() const { return m_texts; }
    QStringList entries() const { return m_entries; }
    EdocStatusBadge *statusBadge() const { return m_badge; }
    QLabel *detailsLabel() const { return m_details; }
    QLabel *recipientLabel() const { return m_recipient; }
    QToolButton *menuButton() const { return m_menuButton; } // null without the right
    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    void actionChosen(const QString &key);

private:
    Json m_record;
    ReconciliationCardTexts m_texts;
    QStringList m_entries;
    EdocStatusBadge *m_badge = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_recipient = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
};

class ReconciliationModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ReconciliationModule(PanelController &controller, QWidget *parent = nullptr);
    ~ReconciliationModule() override;

    // Reads the list with the status as chosen now ("Filtrele", "Yenile").
    void refresh();
    // "Yeni Mutabakat".
    ReconciliationEditDialog *openCreate();
    // What a card's menu entry does to `record`; each waits for its operation.
    QCoro::Task<void> runAction(QString key, Json record);

    // The reason prompt's answers come from `prompter` (none: the screen's own dialog).
    void usePrompter(TextPrompter *prompter) { m_prompter.choose(prompter); }
    QString statusFilter() const { return m_status; }
    // The user's access does not cover every branch: header and notice only.
    bool locked() const;

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *createButton() const { return m_create; }
    EdocFilterBar *filterBar() const { return m_filter; }
    std::vector<ReconciliationCard *> cards() const { return cardsOf<ReconciliationCard>(); }

private:
    void rebuild();
    QCoro::Task<void> editDraft(QString id);
    QCoro::Task<void> reject(QString id);

    QString m_status;
    SwitchablePrompter m_prompter;
    // The provider steps of each document ("send/<id>"), kept until an answer settles them.
    RetrySafeActionKeys m_keyFor;
    PanelModuleHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_create = nullptr;
    EdocFilterBar *m_filter = nullptr;
};

} // namespace korvane
