/*
 * Builds the form for a new quote, keeps its sums up to date and sends it as one request. The
 * constructor makes the widgets first, then puts the starting values in the draft, ties fields and
 * boxes to it, and starts the lines last. From then on the draft is the shared state: picks are
 * written to it, and the boxes are refilled from it. The totals, the check before saving and the
 * request body each start from input(), so they work on the same kind of reading.
 */
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

FormDialogOptions createOptions()
{
    // The shared settings for forms with lines come first; the assignments below replace some of
    // them, so they have to stay after this call.
    FormDialogOptions options = lineFormOptions(QStringLiteral("quoteCreateDialog"), QStringLiteral("quoteCreate"),
                                                QStringLiteral("Yeni Teklif / Proforma"));
    options.shape = formDialogShape(860, 900);
    options.fitHeight = 700; // the lines grow the dialog until it scrolls
    options.saveText = QStringLiteral("Taslağı Kaydet");
    return options;
}

InvoiceLineEditorShape quoteLineShape()
{
    InvoiceLineEditorShape shape;
    shape.productChoice = true;
    shape.productLabel = QStringLiteral("Ürün Kartından Seç (opsiyonel)");
    shape.nameLabel = QStringLiteral("Ürün / Hizmet Adı *");
    shape.nameHint = QStringLiteral("Ürün adı");
    shape.unitHint = QStringLiteral("C62");
    shape.priceHint = QStringLiteral("0");
    shape.removeToolTip = QStringLiteral("Satırı Sil");
    shape.choices = &quoteProductChoices;
    shape.inputs = {InvoiceLineField::Name,     InvoiceLineField::Code,      InvoiceLineField::Unit,
                    InvoiceLineField::Quantity, InvoiceLineField::UnitPrice, InvoiceLineField::Discount,
                    InvoiceLineField::VatRate};
    shape.firstRow = 3;
    shape.rowBreakpoint = 560;
    return shape;
}

} // namespace

// ---- Totals ----

QuoteTotal::QuoteTotal(const QString &label, bool emphasised, QWidget *parent) : QWidget(parent)
{
    // The amount label starts empty and gets its first text from showAmount.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel *caption = moduleText(label, 12, QFont::Normal, true, this);
    caption->setObjectName(QStringLiteral("quoteTotalLabel"));
    m_amount = moduleText(QString(), emphasised ? 18 : 15, QFont::Bold, false, this);
    m_amount->setObjectName(QStringLiteral("quoteTotalAmount"));
    if (emphasised)
        m_amount->setStyleSheet(QStringLiteral("color: #3B82F6;"));
    column->addWidget(caption);
    column->addWidget(m_amount);
}

void QuoteTotal::showAmount(double amount, const QString &currency)
{
    // The currency passes through quoteTotalsCurrency first, because callers hand over the text of
    // a free input field, which may be half typed.
    m_amount->setText(panelMoney(Json(amount), quoteTotalsCurrency(currency)));
}

QString QuoteTotal::amountText() const { return m_amount->text(); }

// ---- Dialog ----

QuoteCreateDialog::QuoteCreateDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : DraftLineFormDialog(core, sales, createOptions(), QuoteDraftInput(), context), m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // The call gives back the labelled wrapper, which goes into the layout, and stores the box
    // itself in m_customer. The box can be used only after this call; the type and branch boxes
    // work the same way.
    QWidget *customer = edocFormDropdown(QStringLiteral("Müşteri Cari *"), "quoteCustomer", &m_customer, content);
    m_customer->setPlaceholderText(QStringLiteral("Müşteri seçin"));
    QWidget *type = edocFormDropdown(QStringLiteral("Belge Türü"), "quoteDocumentType", &m_type, content);
    form->addWidget(new PanelResponsiveFields({customer, type}, 650, 12, content));
    m_number = formTextField(QStringLiteral("Belge No *"), QStringLiteral("TEK-001"), "quoteNumber", content);
    m_issueDate =
        formTextField(QStringLiteral("Belge Tarihi"), QStringLiteral("YYYY-AA-GG"), "quoteIssueDate", content);
    m_validUntil =
        formTextField(QStringLiteral("Geçerlilik Tarihi"), QStringLiteral("YYYY-AA-GG"), "quoteValidUntil", content);
    form->addWidget(new PanelResponsiveFields({m_number, m_issueDate, m_validUntil}, 650, 12, content));
    QWidget *branch = edocFormDropdown(QStringLiteral("Şube"), "quoteBranch", &m_branch, content);
    m_currency = formTextField(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "quoteCurrency", content);
    m_rate =
        formTextField(QStringLiteral("Kur"), QStringLiteral("1"), "quoteRate", content, 1, PanelKeyboardType::number);
    form->addWidget(new PanelResponsiveFields({branch, m_currency, m_rate}, 650, 12, content));
    m_note = formTextField(QStringLiteral("Not"), QStringLiteral("Teklif notu..."), "quoteNote", content, 2);
    form->addWidget(m_note);

    InvoiceLineList::Options lines;
    lines.heading = QStringLiteral("Teklif Satırları");
    lines.headingName = QStringLiteral("quoteLinesHeading");
    lines.addName = QStringLiteral("quoteAddLine");
    lines.shape = quoteLineShape();
    // fillChoices and formProblem both use lineList() without a check, so the list has to exist
    // before either can run.
    addLineList(std::move(lines), {&quoteNewLine, &quoteLineWithProduct});

    auto *totals = new PanelCard(nullptr, {16, 14, 16, 14}, 14, content);
    totals->setObjectName(QStringLiteral("quoteTotals"));
    // refreshTotals writes to these three without a null check, so they are made before anything
    // that can trigger it is connected.
    m_subtotal = new QuoteTotal(QStringLiteral("Ara Toplam"), false, totals);
    m_tax = new QuoteTotal(QStringLiteral("KDV"), false, totals);
    m_grand = new QuoteTotal(QStringLiteral("Genel Toplam"), true, totals);
    m_subtotal->setObjectName(QStringLiteral("quoteSubtotal"));
    m_tax->setObjectName(QStringLiteral("quoteTax"));
    m_grand->setObjectName(QStringLiteral("quoteGrandTotal"));
    cardColumn(totals)->addWidget(new PanelResponsiveFields({m_subtotal, m_tax, m_grand}, 420, 12, totals));
    form->addWidget(totals);
    form->addStretch(1);

    // One reading of the clock for the number and both dates.
    const QuoteStartValues start = quoteStartValues(Clock::instance().now());
    // The starting values go into the draft and not into the fields, and they are set before
    // bindTexts ties the two together.
    m_draft.number = start.number;
    m_draft.issueDate = start.issueDate;
    m_draft.validUntil = start.validUntil;
    bindTexts({{m_number, &QuoteDraftInput::number},
               {m_issueDate, &QuoteDraftInput::issueDate},
               {m_validUntil, &QuoteDraftInput::validUntil},
               {m_currency, &QuoteDraftInput::currency},
               {m_rate, &QuoteDraftInput::rate},
               {m_note, &QuoteDraftInput::note}});

    chooseOnPick(m_customer, &QuoteDraftInput::accountId, true);
    keepInState(&QuoteDraftInput::documentType);
    // Wired by hand because the document type is a plain text, while customer and branch may be
    // unset. A box that yields no value leaves the present type in place.
    connect(m_type, &QComboBox::activated, this,
            [this] { chooseDocumentType(formComboValue(m_type).value_or(m_draft.documentType)); });
    chooseOnPick(m_branch, &QuoteDraftInput::branchId);
    // Qt runs slots in the order they were connected, so this stays after bindTexts: refreshTotals
    // takes the currency from input(), not from the signal.
    connect(m_currency, &PanelTextField::textChanged, this, &QuoteCreateDialog::refreshTotals);
    // Comes last, when widgets, draft and connections are all in place. The three sources are the
    // ones fillChoices reads; a box fed from another source needs that source added here too.
    startLines({&core.accounts, &core.branches, &core.products});
}

QuoteCreateDialog::~QuoteCreateDialog() = default;

// Like the two methods below, this sets the draft through the base's choose without touching the
// box. A document type picked by the user takes the same path.
void QuoteCreateDialog::chooseCustomer(const std::optional<QString> &id) { choose(&QuoteDraftInput::accountId, id); }

void QuoteCreateDialog::chooseDocumentType(const QString &documentType)
{
    choose(&QuoteDraftInput::documentType, documentType);
}

void QuoteCreateDialog::chooseBranch(const std::optional<QString> &id) { choose(&QuoteDraftInput::branchId, id); }

// Each box gets its list together with the draft's value, so the selection after a refill comes
// from the draft and not from what the box showed before.
void QuoteCreateDialog::fillChoices()
{
    const WorkspaceCore &core = this->core();
    edocShowChoices(m_customer, quoteCustomerChoices(core.accounts.rows()), m_draft.accountId);
    edocShowChoices(m_type, quoteDocumentTypeChoices(), m_draft.documentType);
    edocShowChoices(m_branch, quoteBranchChoices(core.branches.get()), m_draft.branchId);
    lineList()->setProducts(core.products.get());
}

void QuoteCreateDialog::refreshTotals()
{
    // One reading serves lines and currency alike. The sums come from the lines alone: a grand
    // total of 120 stays 120 when the rate goes from 1 to 30 or the currency from TRY to USD, and
    // only the way it is written can change.
    const QuoteDraftInput now = input();
    const QuoteTotals totals = quoteTotals(now.lines);
    m_subtotal->showAmount(totals.subtotal, now.currency);
    m_tax->showAmount(totals.tax, now.currency);
    m_grand->showAmount(totals.grand, now.currency);
}

std::optional<FormProblem> QuoteCreateDialog::formProblem() const
{
    // quoteDraftProblem decides what is wrong and what is reported first; the function here only
    // finds the widget for it. The line and its field matter only for a Line problem. A field
    // without a case of its own ends at the null return, so a new one needs its case here.
    return formRuleProblem(quoteDraftProblem(input()), [this](const QuoteDraftProblem &problem) -> QWidget * {
        switch (problem.field) {
        case QuoteDraftField::Account:
            return m_customer;
        case QuoteDraftField::Number:
            return m_number;
        case QuoteDraftField::Rate:
            return m_rate;
        case QuoteDraftField::Line:
            return lineList()->fieldFor(problem.line, problem.lineField);
        }
        return nullptr;
    });
}

QCoro::Task<bool> QuoteCreateDialog::send()
{
    SalesFamily &sales = m_sales;
    // The body is complete before the wait begins, so edits made while the request runs do not
    // reach it. No member is used after the wait either; keep it so, since the dialog's state may
    // have changed by then.
    Json body = quoteDraftBody(input());
    co_return co_await sales.createQuote(std::move(body));
}

} // namespace korvane
