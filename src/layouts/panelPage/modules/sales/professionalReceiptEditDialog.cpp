/*
 * Builds the E-SMM draft form on a base dialog that holds the draft. The constructor makes the
 * fields, ties each text and drop-down to one member of the draft by a pointer to that member, and
 * starts the service lines last. After that, the check and the request body are both made from
 * input(), while the net is worked out from the line list and the currency text. What counts as
 * valid and what is sent is decided in the smm functions; this code joins widgets to them.
 */
#include "layouts/panelPage/modules/sales/professionalReceiptEditDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Only the description's label carries an asterisk, yet smmDraftProblem also refuses a line with a
// quantity of 0 or a blank price.
InvoiceLineEditorShape serviceLineShape()
{
    InvoiceLineEditorShape shape;
    shape.service = true;
    shape.nameLabel = QStringLiteral("Hizmet Açıklaması *");
    shape.nameHint = QStringLiteral("Verilen hizmet");
    shape.quantityLabel = QStringLiteral("Miktar");
    shape.priceLabel = QStringLiteral("Birim Fiyat");
    shape.priceHint = QStringLiteral("0,00");
    shape.removeToolTip = QStringLiteral("Satırı Sil");
    shape.rowBreakpoint = 560;
    return shape;
}

} // namespace

// The record is used twice here: isRecord picks the title, and smmDraftOf turns it into the draft
// the fields open with.
ProfessionalReceiptEditDialog::ProfessionalReceiptEditDialog(WorkspaceCore &core, SalesFamily &sales,
                                                             const Json &record, QWidget *context)
    : RecordDraftFormDialog(core, sales,
                            edocEditorOptions(QStringLiteral("smm"),
                                              isRecord(record) ? QStringLiteral("E-SMM Taslağını Düzenle")
                                                               : QStringLiteral("Yeni E-SMM"),
                                              820, 900, 720),
                            record, smmDraftOf(record), context),
      m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // edocDropdown returns the labelled widget for the layout and hands the combo box itself back
    // through the pointer argument, so m_account is set before the next statement uses it.
    form->addWidget(edocDropdown(QStringLiteral("Cari Hesap *"), QStringLiteral("smmAccount"), &m_account, content));
    m_account->setPlaceholderText(QStringLiteral("Cari seçin"));
    QWidget *branch = edocDropdown(QStringLiteral("Şube"), QStringLiteral("smmBranch"), &m_branch, content);
    m_issueDate = formTextField(QStringLiteral("Belge Tarihi"), QStringLiteral("YYYY-AA-GG"), "smmIssueDate", content);
    m_currency = formTextField(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "smmCurrency", content);
    m_rate =
        formTextField(QStringLiteral("Kur"), QStringLiteral("1"), "smmRate", content, 1, PanelKeyboardType::number);
    auto *header = new PanelResponsiveFields({branch, m_issueDate, m_currency, m_rate}, 700, 12, content);
    header->setShare(0, 2); // the branch names are the longest
    form->addWidget(header);

    InvoiceLineList::Options lines;
    lines.heading = QStringLiteral("Hizmet Satırları");
    lines.headingName = QStringLiteral("smmLinesHeading");
    lines.addName = QStringLiteral("smmAddLine");
    lines.addStyle = QStringLiteral("outlined");
    lines.summaryName = QStringLiteral("smmNet");
    lines.shape = serviceLineShape();
    addLineList(std::move(lines), {&smmNewLine, {}});

    m_note = formTextField(QStringLiteral("Not"), QStringLiteral("Opsiyonel"), "smmNote", content, 3);
    form->addWidget(m_note);
    form->addStretch(1);

    // Each pair joins a field to the draft member it edits. The list copies the field pointers, so
    // the fields must be made before it.
    bindTexts({{m_issueDate, &SmmDraftInput::issueDate},
               {m_currency, &SmmDraftInput::currency},
               {m_rate, &SmmDraftInput::rate},
               {m_note, &SmmDraftInput::note}});

    // A pick by the user reaches the same draft members that chooseAccount() and chooseBranch()
    // set.
    chooseOnPick(m_account, &SmmDraftInput::accountId, true);
    chooseOnPick(m_branch, &SmmDraftInput::branchId);
    // The net's text carries the currency code, so a currency edit must redraw it although no
    // figure changed. The rate needs no such connection, as it takes no part in the net.
    connect(m_currency, &PanelTextField::textChanged, this, &ProfessionalReceiptEditDialog::refreshTotals);
    // Comes last because fillChoices() needs both drop-downs and refreshTotals() reads m_currency;
    // starting the lines earlier could reach a null pointer.
    startLines({&core.accounts, &core.branches}, m_draft.lines);
}

ProfessionalReceiptEditDialog::~ProfessionalReceiptEditDialog() = default;

void ProfessionalReceiptEditDialog::chooseAccount(const std::optional<QString> &id)
{
    choose(&SmmDraftInput::accountId, id);
}

void ProfessionalReceiptEditDialog::chooseBranch(const std::optional<QString> &id)
{
    choose(&SmmDraftInput::branchId, id);
}

QLabel *ProfessionalReceiptEditDialog::netLabel() const { return lineList()->summaryLabel(); }

// Service lines name no product.
std::vector<Json> ProfessionalReceiptEditDialog::lineProducts() const { return {}; }

// Sums the texts as they stand in the editor, so a net shows even while the draft would be
// refused. A quantity of 2 at 1000 with VAT 20 and withholding 20 gives 2000 + 400 − 400 = 2000.
void ProfessionalReceiptEditDialog::refreshTotals()
{
    lineList()->setSummary(smmNetText(lineList()->lines(), m_currency->text()));
}

void ProfessionalReceiptEditDialog::fillChoices()
{
    const WorkspaceCore &core = this->core();
    // An account not offered shows no choice; the editor keeps it until another is picked.
    edocShowKeptChoice(m_account, edocAccountChoices(core.accounts.rows()), m_draft.accountId);
    // A branch not loaded shows as company-wide and stays chosen.
    const std::vector<FormChoice> branches = edocCompanyWideBranchChoices(core.branches.get());
    formFillChoices(m_branch, branches);
    // formSelectValue changes the box by code. If that were taken for a pick, the company-wide row
    // shown for a branch not loaded would overwrite the id the draft keeps.
    const QSignalBlocker quietBranch(m_branch);
    formSelectValue(m_branch, edocShownChoice(branches, m_draft.branchId));
}

std::optional<FormProblem> ProfessionalReceiptEditDialog::formProblem() const
{
    // The widgets passed on are the ones a refusal can concern: the account, the rate and the
    // lines. The date, the currency and the note are not among the reasons.
    if (const std::optional<SmmDraftProblem> problem = smmDraftProblem(input()))
        return edocFormProblem(*problem, m_account, m_rate, lineList());
    return std::nullopt;
}

QCoro::Task<bool> ProfessionalReceiptEditDialog::send()
{
    // The body and the id are gathered before the request is awaited, so texts edited while it
    // runs do not change what is sent. smmDraftBody refuses nothing and writes an unreadable line
    // figure as 0, so formProblem() must have passed first.
    SalesFamily &sales = m_sales;
    Json body = smmDraftBody(input());
    co_return co_await sales.saveProfessionalReceipt(std::move(body), savedId());
}

} // namespace korvane
