/*
 * Builds the editor for a reconciliation draft and saves what it holds. The account id and the
 * editing flag stay in m_draft, while date, currency, recipient and note belong to the fields once
 * the constructor has filled them. input() joins the two halves, and the form state, the checks
 * and both request bodies read the form through it. The checks, the recipient fill-in and the body
 * come from the reconciliation rule functions, so this code mainly moves values between them and
 * the widgets.
 */
#include "layouts/panelPage/modules/sales/reconciliationEditDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The account of an existing draft, as the record names it: it cannot be changed here.
PanelCard *accountCard(const QString &name, QLabel **label, QWidget *parent)
{
    // The label is handed back through `label`, so the dialog can expose it, while the card itself
    // is created under `parent`.
    auto *card = new PanelCard(nullptr, {14, 12, 14, 12}, 14, parent);
    card->setObjectName(QStringLiteral("reconciliationAccountCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const QColor ink = ThemaColor::textSecondary(parent);
    row->addWidget(new PanelIconLabel(
        workspaceGlyph(WorkspaceGlyph::People, ink), 22,
        [](const QWidget *widget) { return ThemaColor::textSecondary(widget); }, card));
    *label = moduleText(name, 14, QFont::Bold, false, card);
    (*label)->setObjectName(QStringLiteral("reconciliationAccountName"));
    row->addWidget(*label, 1);
    cardColumn(card)->addLayout(row);
    return card;
}

} // namespace

// A record counts as existing when it is an object with at least one member; null and {} both open
// a new draft. The title, the mode and m_draft.editing, set in reconciliationDraftOf(), each apply
// this same test and must stay in step, or an edit could open with the account combo of a new
// draft.
ReconciliationEditDialog::ReconciliationEditDialog(WorkspaceCore &core, SalesFamily &sales, const Json &record,
                                                   QWidget *context)
    : RecordFormDialog(core,
                       edocEditorOptions(QStringLiteral("reconciliation"),
                                         record.is_object() && !record.empty()
                                             ? QStringLiteral("Mutabakat Taslağını Düzenle")
                                             : QStringLiteral("Yeni Cari Mutabakatı"),
                                         620, 820, 640, 280),
                       record.is_object() && !record.empty() ? Mode::Edit : Mode::Create, record, context),
      m_sales(sales), m_draft(reconciliationDraftOf(record, Clock::instance().now().date()))
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // Just one of m_accountName and m_account is created, and the other stays null. Later code
    // tests m_account to tell whether there is an account to choose.
    if (m_draft.editing) {
        form->addWidget(accountCard(edocSnapshotName(record), &m_accountName, content));
    } else {
        form->addWidget(
            edocDropdown(QStringLiteral("Cari Hesap *"), QStringLiteral("reconciliationAccount"), &m_account, content));
        m_account->setPlaceholderText(QStringLiteral("Cari seçin"));
    }
    m_date =
        formTextField(QStringLiteral("Mutabakat Tarihi"), QStringLiteral("YYYY-AA-GG"), "reconciliationDate", content);
    m_currency = formTextField(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "reconciliationCurrency", content);
    form->addWidget(new PanelResponsiveFields({m_date, m_currency}, 480, 12, content));
    m_recipient = formTextField(QStringLiteral("Alıcı E-posta *"), QStringLiteral("muhasebe@firma.com.tr"),
                                "reconciliationRecipient", content, 1, PanelKeyboardType::email);
    form->addWidget(m_recipient);
    m_note = formTextField(QStringLiteral("Not"), QStringLiteral("Opsiyonel mutabakat notu"), "reconciliationNote",
                           content, 3);
    form->addWidget(m_note);
    form->addWidget(new NoticeBox(QStringLiteral("Bakiye tutarı seçtiğiniz tarih için Korvane cari "
                                                 "hareketlerinden otomatik hesaplanır; elle değiştirilemez."),
                                  false, content));
    form->addStretch(1);

    // From here on the fields hold the current texts. The copies in m_draft keep their opening
    // values and must not be read directly.
    m_date->setText(m_draft.balanceDate);
    m_currency->setText(m_draft.currency);
    m_recipient->setText(m_draft.recipient);
    m_note->setText(m_draft.note);
    // QComboBox emits activated on a user's choice and not on changes made in code, so refilling
    // the list in fillAccounts() does not come back into chooseAccount().
    if (m_account) {
        fillAccounts();
        connect(m_account, &QComboBox::activated, this, [this] {
            if (const std::optional<QString> id = formComboValue(m_account))
                chooseAccount(id);
        });
        // The accounts may arrive while the editor is open.
        connect(&core.accounts, &ObservableBase::changed, this, &ReconciliationEditDialog::fillAccounts);
    }
    // Comes after the fields are filled, so that the prefilled values, such as today's date in a
    // new draft, belong to the clean state.
    markClean();
}

ReconciliationEditDialog::~ReconciliationEditDialog() = default;

// Starts from m_draft to carry over the account and the editing flag, then replaces the four texts
// with those in the fields. They are passed on untrimmed; the rule functions trim where it
// matters.
ReconciliationDraftInput ReconciliationEditDialog::input() const
{
    ReconciliationDraftInput input = m_draft;
    input.balanceDate = m_date->text();
    input.currency = m_currency->text();
    input.recipient = m_recipient->text();
    input.note = m_note->text();
    return input;
}

// An address filled in by an earlier choice counts as typed: once the first account has supplied
// one, choosing a second account changes the account and leaves the recipient alone.
void ReconciliationEditDialog::chooseAccount(const std::optional<QString> &id)
{
    // Only a blank recipient takes the account's address; a typed one is never replaced.
    if (const std::optional<QString> recipient =
            reconciliationRecipientAfterChoice(input(), id, core().accounts.rows()))
        m_recipient->setText(*recipient);
    // Must be set before fillAccounts(), which passes this id on as the choice to show.
    m_draft.accountId = id;
    fillAccounts();
}

void ReconciliationEditDialog::fillAccounts()
{
    // An existing draft has no combo. For a new one the choice is taken from m_draft and not from
    // the widget, so it does not depend on what the combo shows while its rows are replaced.
    if (!m_account)
        return;
    edocShowKeptChoice(m_account, edocAccountChoices(core().accounts.rows()), m_draft.accountId);
}

QStringList ReconciliationEditDialog::formState() const
{
    // No account and an empty account id both become "", so they compare as the same state. The
    // texts are untrimmed, so even an added blank makes the state differ.
    const ReconciliationDraftInput now = input();
    return {now.accountId.value_or(QString()), now.balanceDate, now.currency, now.recipient, now.note};
}

std::optional<FormProblem> ReconciliationEditDialog::formProblem() const
{
    // The casts give both branches one type, since a text field pointer and a combo pointer have
    // no common type of their own.
    return formRuleProblem(reconciliationDraftProblem(input()), [this](const ReconciliationDraftProblem &problem) {
        // A stored draft without an account has no field to fix it: the focus stays.
        return problem.field == ReconciliationDraftField::Recipient ? static_cast<QWidget *>(m_recipient)
                                                                    : static_cast<QWidget *>(m_account);
    });
}

QCoro::Task<bool> ReconciliationEditDialog::sendCreate()
{
    // The body is read from the fields before the save is awaited, and the dialog is not touched
    // afterwards. std::nullopt stands in the place where sendEdit() passes the id.
    SalesFamily &sales = m_sales;
    co_return co_await sales.saveReconciliation(reconciliationDraftBody(input()), std::nullopt);
}

QCoro::Task<bool> ReconciliationEditDialog::sendEdit(QString id)
{
    // The id is a by-value parameter, so the coroutine owns it and can move it on. The body leaves
    // out the account, because input() carries editing as true.
    SalesFamily &sales = m_sales;
    co_return co_await sales.saveReconciliation(reconciliationDraftBody(input()), std::move(id));
}

} // namespace korvane
