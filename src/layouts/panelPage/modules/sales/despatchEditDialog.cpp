/*
 * Builds the form for a despatch draft and turns the result into a save. The constructor gives the
 * base class a draft read from the record, lays out the widgets, ties them to members of that
 * draft and starts the line list last. fillChoices() fills the drop-downs from the workspace's
 * stores and the draft, formProblem() places a broken rule at its widget, and send() writes the
 * draft out as the request body. What is valid and how the body looks is decided in despatchRules;
 * the code here connects those rules to widgets.
 */
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"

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

// Sets up the shared line editor for despatch lines. The labels marked with * are the fields
// problemOfLine() refuses when blank; the price has no mark because a blank one is accepted and
// left out of the body. Keep the marks and that check in step.
InvoiceLineEditorShape despatchLineShape()
{
    InvoiceLineEditorShape shape;
    shape.productChoice = true;
    shape.productLabel = QStringLiteral("Ürün Kartından Seç (Opsiyonel)");
    shape.nameLabel = QStringLiteral("Ürün Adı *");
    shape.nameHint = QStringLiteral("Sevk edilen ürün");
    shape.unitLabel = QStringLiteral("Birim *");
    shape.unitHint = QStringLiteral("C62");
    shape.quantityLabel = QStringLiteral("Miktar *");
    shape.priceLabel = QStringLiteral("Birim Fiyat");
    shape.priceHint = QStringLiteral("Opsiyonel");
    shape.removeToolTip = QStringLiteral("Satırı Sil");
    shape.rates = false;
    // A plain function pointer, so nothing has to outlive the editor. The function puts the entry
    // for typing a product by hand ahead of the loaded products.
    shape.choices = &despatchProductChoices;
    shape.rowBreakpoint = 760;
    return shape;
}

// Refilling and selecting belong together: the value is selected again each time because the
// entries it referred to have been replaced.
void showChoices(QComboBox *combo, const std::vector<FormChoice> &choices, const std::optional<QString> &value)
{
    formFillChoices(combo, choices);
    // Blocks the combo's signals until the function returns, so selecting the draft's value is not
    // reported as a change.
    const QSignalBlocker quiet(combo);
    formSelectValue(combo, value);
}

} // namespace

// The record alone decides between editing and creating: an empty map gives the title of a new
// note. The base is built before this class's members, so it receives `sales` as an argument, and
// the widget pointers are still null while its constructor runs. They are set in the body below,
// and fillChoices() uses them without checking.
DespatchEditDialog::DespatchEditDialog(WorkspaceCore &core, SalesFamily &sales, const Json &record, QWidget *context)
    : RecordDraftFormDialog(core, sales,
                            edocEditorOptions(QStringLiteral("despatch"),
                                              isRecord(record) ? QStringLiteral("E-İrsaliye Taslağını Düzenle")
                                                               : QStringLiteral("Yeni E-İrsaliye"),
                                              880, 900, 720),
                            record, despatchDraftOf(record), context),
      m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // edocDropdown() returns the widget to place in the layout and hands the combo itself back
    // through the pointer argument, which is why m_account can be used right after this call.
    form->addWidget(
        edocDropdown(QStringLiteral("Cari Hesap *"), QStringLiteral("despatchAccount"), &m_account, content));
    m_account->setPlaceholderText(QStringLiteral("Cari seçin"));
    QWidget *warehouse =
        edocDropdown(QStringLiteral("Stok Çıkış Deposu"), QStringLiteral("despatchWarehouse"), &m_warehouse, content);
    QWidget *branch = edocDropdown(QStringLiteral("Şube"), QStringLiteral("despatchBranch"), &m_branch, content);
    form->addWidget(new PanelResponsiveFields({warehouse, branch}, 650, 12, content));
    QWidget *type = edocDropdown(QStringLiteral("İrsaliye Türü"), QStringLiteral("despatchType"), &m_type, content);
    QWidget *profile = edocDropdown(QStringLiteral("Profil"), QStringLiteral("despatchProfile"), &m_profile, content);
    form->addWidget(new PanelResponsiveFields({type, profile}, 650, 12, content));

    m_issueDate =
        formTextField(QStringLiteral("Düzenleme Tarihi"), QStringLiteral("YYYY-AA-GG"), "despatchIssueDate", content);
    m_actualDate =
        formTextField(QStringLiteral("Fiili Sevk Tarihi"), QStringLiteral("YYYY-AA-GG"), "despatchActualDate", content);
    m_currency = formTextField(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "despatchCurrency", content);
    m_rate = formTextField(QStringLiteral("Kur"), QStringLiteral("1"), "despatchRate", content, 1,
                           PanelKeyboardType::number);
    form->addWidget(new PanelResponsiveFields({m_issueDate, m_actualDate, m_currency, m_rate}, 720, 12, content));

    InvoiceLineList::Options lines;
    lines.heading = QStringLiteral("İrsaliye Satırları");
    lines.headingName = QStringLiteral("despatchLinesHeading");
    lines.addName = QStringLiteral("despatchAddLine");
    lines.addStyle = QStringLiteral("outlined");
    lines.shape = despatchLineShape();
    // The list gets two functions of despatchRules: one makes a blank line, the other copies a
    // picked product's data into a line.
    addLineList(std::move(lines), {&despatchNewLine, &despatchLineWithProduct});

    m_note = formTextField(QStringLiteral("Not"), QStringLiteral("Opsiyonel sevk notu"), "despatchNote", content, 3);
    form->addWidget(m_note);
    form->addStretch(1);

    // Pairs each text field with the draft member it edits, so a new text field needs a pair here
    // as well. The rate is held as typed text like the others.
    bindTexts({{m_issueDate, &DespatchDraftInput::issueDate},
               {m_actualDate, &DespatchDraftInput::actualDate},
               {m_currency, &DespatchDraftInput::currency},
               {m_rate, &DespatchDraftInput::rate},
               {m_note, &DespatchDraftInput::note}});

    chooseOnPick(m_account, &DespatchDraftInput::accountId, true);
    chooseOnPick(m_warehouse, &DespatchDraftInput::warehouseId);
    chooseOnPick(m_branch, &DespatchDraftInput::branchId);
    keepInState(&DespatchDraftInput::despatchType);
    keepInState(&DespatchDraftInput::profile);
    // The draft holds type and profile as plain strings, not optionals, so a pick that yields no
    // value keeps the current one: SEVK stays SEVK. The signal `activated` comes from the user's
    // pick and not from an index set in code, so fillChoices() does not trigger this.
    connect(m_type, &QComboBox::activated, this,
            [this] { m_draft.despatchType = formComboValue(m_type).value_or(m_draft.despatchType); });
    connect(m_profile, &QComboBox::activated, this,
            [this] { m_draft.profile = formComboValue(m_profile).value_or(m_draft.profile); });
    // Must stay last, when all widgets exist and are bound. It names the four stores that
    // fillChoices() reads and passes on the lines of the loaded or new draft.
    startLines({&core.accounts, &core.warehouses, &core.branches, &core.products}, m_draft.lines);
}

DespatchEditDialog::~DespatchEditDialog() = default;

void DespatchEditDialog::chooseAccount(const std::optional<QString> &id) { choose(&DespatchDraftInput::accountId, id); }

void DespatchEditDialog::chooseWarehouse(const std::optional<QString> &id)
{
    choose(&DespatchDraftInput::warehouseId, id);
}

void DespatchEditDialog::chooseBranch(const std::optional<QString> &id) { choose(&DespatchDraftInput::branchId, id); }

// Rebuilds the lists from what the stores hold at this moment. The selection comes from the draft
// and not from the combos, so a choice survives even if its store had no rows yet when the dialog
// opened.
void DespatchEditDialog::fillChoices()
{
    const WorkspaceCore &core = this->core();
    // An account not offered shows no choice; the editor keeps it until another is picked.
    edocShowKeptChoice(m_account, edocAccountChoices(core.accounts.rows()), m_draft.accountId);
    // A warehouse or branch not loaded shows as "none" and stays chosen.
    const std::vector<FormChoice> warehouses = despatchWarehouseChoices(core.warehouses.get());
    showChoices(m_warehouse, warehouses, edocShownChoice(warehouses, m_draft.warehouseId));
    const std::vector<FormChoice> branches = despatchBranchChoices(core.branches.get());
    showChoices(m_branch, branches, edocShownChoice(branches, m_draft.branchId));
    // Type and profile come from fixed lists in despatchRules, so there is no unloaded case to
    // handle and the draft's code is selected directly.
    showChoices(m_type, despatchTypeChoices(), m_draft.despatchType);
    showChoices(m_profile, despatchProfileChoices(), m_draft.profile);
    // Each line offers its own product choice, so the products go to the line list and not to a
    // combo of this form.
    lineList()->setProducts(core.products.get());
}

// The rules report a problem without knowing any widget. The account combo, the rate field and the
// line list are passed along so that it can be shown where it belongs; nullopt means the draft
// broke no rule.
std::optional<FormProblem> DespatchEditDialog::formProblem() const
{
    if (const std::optional<DespatchDraftProblem> problem = despatchDraftProblem(input()))
        return edocFormProblem(*problem, m_account, m_rate, lineList());
    return std::nullopt;
}

// The body and savedId() are both read before the coroutine first waits. The text fields stay
// editable during a save, and what is typed then does not alter the request already on its way.
// The result of the operation is passed on unchanged.
QCoro::Task<bool> DespatchEditDialog::send()
{
    SalesFamily &sales = m_sales;
    Json body = despatchDraftBody(input());
    co_return co_await sales.saveDespatch(std::move(body), savedId());
}

} // namespace korvane
