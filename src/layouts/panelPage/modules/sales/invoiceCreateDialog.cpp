/*
 * Shows the form for a new invoice draft and sends it. The chosen account and the header live in
 * m_accountId and m_header, while prefix, note and lines stay in their widgets. A pick in a header
 * field goes out as a signal, the dialog lets the invoice rules work out the new header, and
 * showHeader writes the result back into the fields. input() gathers everything into one draft,
 * which the change check, the validation and the request all start from.
 */
#include "layouts/panelPage/modules/sales/invoiceCreateDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

QString comboValueOr(const QComboBox *combo, const QString &fallback)
{
    return formComboValue(combo).value_or(fallback);
}

// Fills the list before selecting, since a value can be selected only once it is in the list.
void showChoices(QComboBox *combo, const std::vector<FormChoice> &choices, const QString &value)
{
    formFillChoices(combo, choices);
    // Selecting in code must not reach listeners as a change. The blocker lasts until the end of
    // the function and covers the selection, not the filling before it.
    const QSignalBlocker quiet(combo);
    formSelectValue(combo, value);
}

FormDialogOptions createOptions()
{
    // Starts from the shared module form settings; the lines below override what this dialog does
    // differently.
    FormDialogOptions options = moduleFormOptions(
        {QStringLiteral("invoiceCreate"), QStringLiteral("Yeni Fatura Taslağı"), 720, 860,
         QStringLiteral("Taslağı Oluştur"), QStringLiteral("Oluşturuluyor..."), ModuleGlyph::PostAdd});
    options.titleName.clear();
    // Puts back the plain FormDialog default for clicks outside, in place of whatever the shared
    // settings chose.
    options.outsideClick = FormDialogOptions{}.outsideClick;
    options.contentMinWidth = 600;
    options.formRightMargin = 8;
    options.fitHeight = 660; // the lines grow the dialog until it scrolls
    // A draft is quick to type again: neither "Vazgeç" nor Escape asks before dropping it.
    options.cancelAsks = false;
    options.escapeAsks = false;
    return options;
}

} // namespace

// ---- Header fields ----

InvoiceHeaderFields::InvoiceHeaderFields(QWidget *parent) : QWidget(parent)
{
    // Holds no header of its own: it shows what showHeader is given and reports picks, and the
    // owner decides what a pick means for the other fields.
    setObjectName(QStringLiteral("invoiceHeaderFields"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->addWidget(formDropdown(QStringLiteral("Belge Tipi"), invoiceDocumentTypeChoices(), &m_documentType, this), 0,
                    0, Qt::AlignBottom);
    // Profile and invoice type start without choices because theirs depend on the header; the
    // first showHeader call fills them.
    grid->addWidget(formDropdown(QStringLiteral("Profil"), {}, &m_profile, this), 0, 1, Qt::AlignBottom);
    grid->addWidget(formDropdown(QStringLiteral("Fatura Tipi"), {}, &m_invoiceType, this), 1, 0, Qt::AlignBottom);
    m_prefix = formTextField(QStringLiteral("Belge Prefix"),
                             QStringLiteral("Boş bırakırsanız MYS AltYapı Sağlayıcı varsayılanı"), "invoicePrefix",
                             this);
    grid->addWidget(m_prefix, 1, 1, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The names can be set only now, because formDropdown stores each combo box in the member
    // whose address it was given.
    m_documentType->setObjectName(QStringLiteral("invoiceDocumentType"));
    m_profile->setObjectName(QStringLiteral("invoiceProfile"));
    m_invoiceType->setObjectName(QStringLiteral("invoiceType"));

    // `activated` fires for a user's pick and not for a selection made in code. With
    // currentIndexChanged, refilling the lists in showHeader could come back here as a new pick.
    connect(m_documentType, &QComboBox::activated, this,
            [this] { Q_EMIT documentTypeChanged(comboValueOr(m_documentType, QStringLiteral("EFATURA"))); });
    connect(m_profile, &QComboBox::activated, this,
            [this] { Q_EMIT profileChanged(comboValueOr(m_profile, QStringLiteral("TEMELFATURA"))); });
    connect(m_invoiceType, &QComboBox::activated, this,
            [this] { Q_EMIT invoiceTypeChanged(comboValueOr(m_invoiceType, QStringLiteral("SATIS"))); });
}

// Refills all three lists even if one value changed, because the profiles on offer depend on the
// document type. The prefix is no part of the header and keeps what was typed.
void InvoiceHeaderFields::showHeader(const InvoiceHeader &header)
{
    showChoices(m_documentType, invoiceDocumentTypeChoices(), header.documentType);
    showChoices(m_profile, invoiceProfileChoices(header.documentType, header.profile), header.profile);
    showChoices(m_invoiceType, invoiceTypeChoices(header.invoiceType), header.invoiceType);
}

// ---- Dialog ----

InvoiceCreateDialog::InvoiceCreateDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : FormDialog(core, createOptions(), context), m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    form->addWidget(formDropdown(QStringLiteral("Cari"), {}, &m_account, content));
    m_account->setObjectName(QStringLiteral("invoiceAccount"));
    m_account->setPlaceholderText(QStringLiteral("Cari seçin"));
    // The width follows the minimum of 20 characters set below, not the longest account name, so a
    // long name cannot stretch the dialog.
    m_account->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_account->setMinimumContentsLength(20);

    m_headerFields = new InvoiceHeaderFields(content);
    form->addWidget(m_headerFields);

    InvoiceLineList::Options lines;
    lines.heading = QStringLiteral("Fatura Satırları");
    lines.headingName = QStringLiteral("invoiceLinesHeading");
    lines.addName = QStringLiteral("invoiceAddLine");
    m_lines = new InvoiceLineList(std::move(lines), content);
    form->addWidget(m_lines);

    m_note = formTextField(QStringLiteral("Fatura Notu"), QStringLiteral("Opsiyonel not"), "invoiceNote", content, 2);
    form->addWidget(m_note);
    form->addStretch(1);

    // The first active account is chosen and one line is there when the dialog opens.
    const std::vector<FormChoice> accounts = invoiceAccountChoices(core.accounts.rows());
    // With no account to offer, m_accountId stays empty and the combo box shows its placeholder.
    if (!accounts.empty())
        m_accountId = accounts.front().value;
    // The starting values go in before the signals are connected, so setting them up does not run
    // the handlers below.
    fillAccounts();
    m_headerFields->showHeader(m_header);
    addLine();

    connect(m_account, &QComboBox::activated, this, [this] {
        // A pick without a value is ignored, so the account chosen before stays.
        if (const std::optional<QString> id = formComboValue(m_account))
            chooseAccount(*id);
    });
    connect(m_headerFields, &InvoiceHeaderFields::documentTypeChanged, this, &InvoiceCreateDialog::changeDocumentType);
    connect(m_headerFields, &InvoiceHeaderFields::profileChanged, this, &InvoiceCreateDialog::changeProfile);
    connect(m_headerFields, &InvoiceHeaderFields::invoiceTypeChanged, this, &InvoiceCreateDialog::changeInvoiceType);
    connect(m_lines, &InvoiceLineList::addRequested, this, &InvoiceCreateDialog::addLine);
    connect(m_lines, &InvoiceLineList::modeChanged, this, &InvoiceCreateDialog::setLineMode);
    connect(m_lines, &InvoiceLineList::productChosen, this, &InvoiceCreateDialog::setProduct);
    connect(m_lines, &InvoiceLineList::linesChanged, this, &InvoiceCreateDialog::fitContent);
    // The lists may arrive or change while the dialog is open.
    connect(&core.accounts, &ObservableBase::changed, this, &InvoiceCreateDialog::fillAccounts);
    // Hands the new products to the lines already on the form; no line is added or removed here.
    connect(&core.products, &ObservableBase::changed, this, &InvoiceCreateDialog::fillProducts);
    // Comes last, so that the preselected account, the header and the first line count as the
    // untouched state and not as edits.
    markClean();
}

InvoiceCreateDialog::~InvoiceCreateDialog() = default;

InvoiceCreateDialog *InvoiceCreateDialog::openFor(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
{
    return openFormDialog<InvoiceCreateDialog>(core, sales, context);
}

// Read afresh on each call, so a caller gets the products as they are now and not as they were
// when the dialog opened.
std::vector<Json> InvoiceCreateDialog::activeProducts() const { return edocActiveRecords(core().products.get()); }

// The one place where the draft is put together. A new field has to be added here to reach
// validation and the request, and in formState as well to count as a change.
InvoiceDraftInput InvoiceCreateDialog::input() const
{
    InvoiceDraftInput input;
    input.accountId = m_accountId;
    input.header = m_header;
    input.prefix = m_headerFields->prefixField()->text();
    input.note = m_note->text();
    input.currencyCode = core().currentCurrencyCode();
    input.lines = m_lines->lines();
    return input;
}

void InvoiceCreateDialog::chooseAccount(const QString &id)
{
    // Stored first, because fillAccounts selects whatever m_accountId holds.
    m_accountId = id;
    fillAccounts();
}

void InvoiceCreateDialog::changeDocumentType(const QString &documentType)
{
    // The rule gets the whole header and returns a whole one, since a new document type can make
    // the current profile or invoice type unsuitable. The fields are then redrawn from the result.
    m_header = invoiceHeaderWithDocumentType(m_header, documentType);
    m_headerFields->showHeader(m_header);
}

void InvoiceCreateDialog::changeProfile(const QString &profile)
{
    m_header = invoiceHeaderWithProfile(m_header, profile);
    m_headerFields->showHeader(m_header);
}

void InvoiceCreateDialog::changeInvoiceType(const QString &invoiceType)
{
    m_header = invoiceHeaderWithInvoiceType(m_header, invoiceType);
    m_headerFields->showHeader(m_header);
}

int InvoiceCreateDialog::lineCount() const { return m_lines->count(); }

InvoiceLineEditor *InvoiceCreateDialog::lineEditor(int index) const { return m_lines->editor(index); }

QPushButton *InvoiceCreateDialog::addLineButton() const { return m_lines->addButton(); }

void InvoiceCreateDialog::addLine()
{
    // The same list serves for the preset product and for the choices of the new line, so the
    // preset is sure to be among them.
    const std::vector<Json> products = activeProducts();
    m_lines->append(invoiceNewLine(products, invoiceFirstProductId(products)), products);
}

void InvoiceCreateDialog::removeLine(int index) { m_lines->remove(index); }

void InvoiceCreateDialog::setLineMode(int index, bool manual)
{
    // Valid positions run from 0 to lineCount() - 1; with a single line, index 1 is refused and
    // nothing changes.
    if (index < 0 || index >= lineCount())
        return;
    InvoiceLineEditor *editor = lineEditor(index);
    editor->setLine(invoiceLineWithMode(editor->line(), manual, activeProducts()));
    // Switching between a product line and a manual one can change the height of the line, so the
    // dialog is fitted again. Picking a product in setProduct does without this.
    fitContent();
}

void InvoiceCreateDialog::setProduct(int index, const std::optional<QString> &productId)
{
    if (index < 0 || index >= lineCount())
        return;
    InvoiceLineEditor *editor = lineEditor(index);
    editor->setLine(invoiceLineWithProduct(editor->line(), productId, activeProducts()));
}

// Runs when the account list changes and after a pick, and leaves m_accountId alone in both cases.
void InvoiceCreateDialog::fillAccounts()
{
    // An account no longer offered shows no choice; the dialog keeps it until another is picked.
    edocShowKeptChoice(m_account, invoiceAccountChoices(core().accounts.rows()), m_accountId);
}

void InvoiceCreateDialog::fillProducts() { m_lines->setProducts(activeProducts()); }

// Flattens the draft into one list for comparison: six values for the header part, then nine for
// each line, so two lines give 24. An added or removed line changes the length and so shows up as
// well.
QStringList InvoiceCreateDialog::formState() const
{
    const InvoiceDraftInput now = input();
    QStringList state{now.accountId.value_or(QString()),
                      now.header.documentType,
                      now.header.profile,
                      now.header.invoiceType,
                      now.prefix,
                      now.note};
    for (const InvoiceLineInput &line : now.lines)
        state << line.productId.value_or(QString()) << (line.manual ? QStringLiteral("manual") : QString()) << line.code
              << line.name << line.unit << line.quantity << line.unitPrice << line.discount << line.vatRate;
    return state;
}

std::optional<FormProblem> InvoiceCreateDialog::formProblem() const
{
    // The lambda finds the field to point at. Its return type is spelled out because the branches
    // yield different pointer types.
    return formRuleProblem(invoiceDraftProblem(input()), [this](const InvoiceDraftProblem &problem) -> QWidget * {
        // A line index within range leads to the named field of that line. Anything else concerns
        // the form as a whole.
        if (problem.line >= 0 && problem.line < lineCount())
            return lineEditor(problem.line)->fieldFor(problem.field);
        // For such a problem the account box is named if no account is chosen; otherwise no single
        // field is.
        return m_accountId ? nullptr : m_account;
    });
}

QCoro::Task<bool> InvoiceCreateDialog::send()
{
    SalesFamily &sales = m_sales;
    // The body is complete before the co_await, so later edits in the form do not reach the
    // request. After the wait only the result is passed on, and no member of the dialog is read.
    Json body = invoiceDraftBody(input());
    co_return co_await sales.createInvoice(std::move(body));
}

} // namespace korvane
