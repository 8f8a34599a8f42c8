#pragma once

// "E-SMM", the entry screen of "smm": the company's first 100 self-employment receipts, one card
// each with its status, the server's net payable and the business-record posting, and a menu of
// what may be done to it now (edit the draft, post it to the books or reverse that, send it,
// refresh its sending state, archive it), filtered on the server by status. The receipts are the
// workspace controller's `professionalReceipts`; every action is one of its operations.

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/moduleListScreen.h"
#include "layouts/panelPage/modules/sales/professionalReceiptRules.h"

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
class ProfessionalReceiptEditDialog;

class ProfessionalReceiptCard : public PanelCard
{
    Q_OBJECT
public:
    ProfessionalReceiptCard(const Json &record, bool canManage, bool canSend, QWidget *parent = nullptr);

    const Json &record() const { return m_record; }
    const SmmCardTexts &texts() const { return m_texts; }
    // The menu's entries by key, dividers included, in order.
    QStringList entries() const { return m_entries; }
    EdocStatusBadge *statusBadge() const { return m_badge; }
    QLabel *detailsLabel() const { return m_details; }
    QLabel *amountLabel() const { return m_amount; }
    QToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    void actionChosen(const QString &key);

private:
    Json m_record;
    SmmCardTexts m_texts;
    QStringList m_entries;
    EdocStatusBadge *m_badge = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_amount = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
};

class ProfessionalReceiptModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ProfessionalReceiptModule(PanelController &controller, QWidget *parent = nullptr);
    ~ProfessionalReceiptModule() override;

    // Reads the list with the status as chosen now ("Filtrele", "Yenile").
    void refresh();
    // "Yeni E-SMM".
    ProfessionalReceiptEditDialog *openCreate();
    // What a card's menu entry does to `record`; each waits for its operation, which tells the
    // outcome and reads the list again.
    QCoro::Task<void> runAction(QString key, Json record);

    // The reason prompt's answers come from `prompter` (none: the screen's own dialog).
    void usePrompter(TextPrompter *prompter) { m_prompter.choose(prompter); }
    QString statusFilter() const { return m_status; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *createButton() const { return m_create; }
    EdocFilterBar *filterBar() const { return m_filter; }
    std::vector<ProfessionalReceiptCard *> cards() const { return cardsOf<ProfessionalReceiptCard>(); }

private:
    void rebuild();
    QCoro::Task<void> editDraft(QString id);
    QCoro::Task<void> reversePosting(QString id);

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
