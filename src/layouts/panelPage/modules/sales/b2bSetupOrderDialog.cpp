/*
 * Collects a dealer, a price catalogue and a first order in one form and creates the three through
 * successive server calls. The typed values live in the draft, while m_run records the ids already
 * created and what each step last sent. After the catalogue and again after the dealer, send()
 * stores the new id, then updates the note and the locks from it. A later press therefore skips
 * finished steps, and what they sent can no longer be edited. The rules themselves come from
 * b2bRules; this code maps them onto fields.
 */
#include "layouts/panelPage/modules/sales/b2bSetupOrderDialog.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

FormDialogOptions setupOptions()
{
    FormDialogOptions options = lineFormOptions(QStringLiteral("b2bSetupOrderDialog"), QStringLiteral("b2bSetup"),
                                                QStringLiteral("B2B Bayi + Katalog + İlk Sipariş"));
    options.shape = formDialogShape(820, 900);
    options.fitHeight = 700;
    options.saveText = QStringLiteral("Bayi ve Siparişi Oluştur");
    options.busyText = QStringLiteral("Kuruluyor...");
    return options;
}

// Sets up the shared line editor for dealer rows. The product list is given as a function,
// b2bProductChoices, and the three typed inputs are the figures that b2bSetupProblem checks in
// each row.
InvoiceLineEditorShape rowShape()
{
    InvoiceLineEditorShape shape;
    shape.productChoice = true;
    shape.productLabel = QStringLiteral("Ürün *");
    shape.productPlaceholder = QStringLiteral("Ürün seçin");
    shape.priceLabel = QStringLiteral("Bayi Fiyatı");
    shape.priceHint = QStringLiteral("0");
    shape.minimumLabel = QStringLiteral("Minimum Miktar");
    shape.quantityLabel = QStringLiteral("Sipariş Miktarı");
    shape.removeToolTip = QStringLiteral("Ürünü Sil");
    shape.choices = &b2bProductChoices;
    shape.inputs = {InvoiceLineField::UnitPrice, InvoiceLineField::Minimum, InvoiceLineField::Quantity};
    shape.rowBreakpoint = 520;
    return shape;
}

// Handles both single-line and multi-line inputs; any other kind is left as it is. A read-only
// field still lets its text be selected and copied, which a disabled one would not.
void setReadOnly(PanelTextField *field, bool readOnly)
{
    if (auto *line = qobject_cast<QLineEdit *>(field->input()))
        line->setReadOnly(readOnly);
    else if (auto *text = qobject_cast<QPlainTextEdit *>(field->input()))
        text->setReadOnly(readOnly);
}

} // namespace

// The base class gets an empty input and a pointer to its rows member, which tells it where in the
// draft the lines are kept.
B2bSetupOrderDialog::B2bSetupOrderDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : DraftLineFormDialog(core, sales, setupOptions(), B2bSetupInput(), context, &B2bSetupInput::rows), m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_created = moduleText(QString(), 12, QFont::DemiBold, false, content);
    m_created->setObjectName(QStringLiteral("b2bSetupCreatedNote"));
    m_created->setWordWrap(true);
    m_created->setStyleSheet(QStringLiteral("QLabel { color: #B45309; background: rgba(245, 158, 11, 0.12); "
                                            "border-radius: 10px; padding: 10px 12px; }"));
    // Hidden until showCreated finds something to report, so a first run shows no note.
    m_created->hide();
    form->addWidget(m_created);

    auto *head = new PanelCard(nullptr, {16, 14, 16, 14}, 14, content);
    head->setObjectName(QStringLiteral("b2bSetupHead"));
    QVBoxLayout *headColumn = cardColumn(head);
    headColumn->setSpacing(12);
    // The returned widget, label included, goes into the layout, while the combo box itself is
    // stored in m_dealer for filling, reading and locking.
    QWidget *dealer = edocFormDropdown(QStringLiteral("Bayi / Müşteri Carisi *"), "b2bSetupDealer", &m_dealer, head);
    m_dealer->setPlaceholderText(QStringLiteral("Bayi carisi seçin"));
    headColumn->addWidget(dealer);
    m_catalogCode =
        formTextField(QStringLiteral("Katalog Kodu *"), QStringLiteral("B2B-001"), "b2bSetupCatalogCode", head);
    m_catalogName = formTextField(QStringLiteral("Katalog Adı *"), QStringLiteral("Bayi Fiyat Listesi"),
                                  "b2bSetupCatalogName", head);
    headColumn->addWidget(new PanelResponsiveFields({m_catalogCode, m_catalogName}, 560, 12, head));
    m_externalRef = formTextField(QStringLiteral("Dış Kullanıcı Referansı"), QStringLiteral("Opsiyonel"),
                                  "b2bSetupExternalRef", head);
    m_creditLimit = formTextField(QStringLiteral("Kredi Limiti"), QStringLiteral("Opsiyonel"), "b2bSetupCreditLimit",
                                  head, 1, PanelKeyboardType::number);
    headColumn->addWidget(new PanelResponsiveFields({m_externalRef, m_creditLimit}, 560, 12, head));
    QWidget *branch = edocFormDropdown(QStringLiteral("Sipariş Şubesi"), "b2bSetupBranch", &m_branch, head);
    m_orderNo = formTextField(QStringLiteral("Sipariş No *"), QStringLiteral("B2B-SIP-001"), "b2bSetupOrderNo", head);
    headColumn->addWidget(new PanelResponsiveFields({branch, m_orderNo}, 560, 12, head));
    m_note = formTextField(QStringLiteral("Bayi Notu"), QStringLiteral("Opsiyonel"), "b2bSetupNote", head, 2);
    headColumn->addWidget(m_note);
    form->addWidget(head);

    InvoiceLineList::Options rows;
    rows.heading = QStringLiteral("Katalog ve Sipariş Ürünleri");
    rows.headingName = QStringLiteral("b2bSetupRowsHeading");
    rows.addName = QStringLiteral("b2bSetupAddRow");
    rows.addText = QStringLiteral("Ürün Ekle");
    rows.shape = rowShape();
    // The two functions tell the list how to make a fresh row and how to apply a picked product to
    // an existing one.
    addLineList(std::move(rows), {&b2bNewRow, &b2bRowWithProduct});

    auto *summary = new PanelCard(nullptr, {16, 14, 16, 14}, 14, content);
    summary->setObjectName(QStringLiteral("b2bSetupSummary"));
    m_estimate = new QuoteTotal(QStringLiteral("Tahmini Net Ürün Tutarı"), true, summary);
    m_estimate->setObjectName(QStringLiteral("b2bSetupEstimate"));
    cardColumn(summary)->addWidget(m_estimate);
    form->addWidget(summary);
    form->addStretch(1);

    // One reading of the clock for both proposals.
    const B2bSetupStart start = b2bSetupStart(Clock::instance().now().toMSecsSinceEpoch());
    // The proposals are in the draft before bindTexts ties the fields to it. Both numbers end in
    // the same digits because they share one start value.
    m_draft.catalogCode = start.catalogCode;
    m_draft.catalogName = QStringLiteral("Bayi Fiyat Listesi");
    m_draft.orderNo = start.orderNo;
    keepInState(&B2bSetupInput::accountId);
    bindTexts({{m_catalogCode, &B2bSetupInput::catalogCode},
               {m_catalogName, &B2bSetupInput::catalogName},
               {m_externalRef, &B2bSetupInput::externalRef},
               {m_creditLimit, &B2bSetupInput::creditLimit},
               {m_orderNo, &B2bSetupInput::orderNo},
               {m_note, &B2bSetupInput::note}});

    // QComboBox emits activated only for a pick by the user, so refilling the list in code does
    // not come through here. An entry without a value is ignored, so a dealer can be exchanged but
    // not cleared this way.
    connect(m_dealer, &QComboBox::activated, this, [this] {
        if (const std::optional<QString> id = formComboValue(m_dealer))
            chooseDealer(id);
    });
    chooseOnPick(m_branch, &B2bSetupInput::branchId);
    // Names the three lists that fillChoices reads. It comes last, when the widgets that
    // fillChoices and refreshTotals use exist.
    startLines({&core.accounts, &core.branches, &core.products});
}

B2bSetupOrderDialog::~B2bSetupOrderDialog() = default;

// The guard covers calls from code as well as from the combo. Without it the form could show a
// different dealer from the one the order's customerId stands for.
void B2bSetupOrderDialog::chooseDealer(const std::optional<QString> &id)
{
    if (m_run.customerId)
        return; // the dealer exists already
    choose(&B2bSetupInput::accountId, id);
}

// Needs no guard like the dealer's: the branch goes only into the order body, the last step, so it
// stays open after the other two are done.
void B2bSetupOrderDialog::chooseBranch(const std::optional<QString> &id) { choose(&B2bSetupInput::branchId, id); }

// The catalogue holds its products once it exists.
bool B2bSetupOrderDialog::linesOpen() const { return !m_run.catalogId; }

// Refills the choices from the core's current lists and shows the draft's picks again, so the
// draft, not the combo boxes, decides what is selected.
void B2bSetupOrderDialog::fillChoices()
{
    const WorkspaceCore &core = this->core();
    edocShowKeptChoice(m_dealer, quoteCustomerChoices(core.accounts.rows()), m_draft.accountId);
    formFillChoices(m_branch, b2bBranchChoices(core.branches.get()));
    {
        // Signals are off while the draft's branch is selected again, so restoring it is not taken
        // for a new pick.
        const QSignalBlocker quiet(m_branch);
        formSelectValue(m_branch, m_draft.branchId);
    }
    lineList()->setProducts(core.products.get());
}

// Uses the lines as they stand, checked or not. A half-typed figure counts as 0 and the estimate
// goes on working while the user types.
void B2bSetupOrderDialog::refreshTotals() { m_estimate->showAmount(b2bEstimatedTotal(lineList()->lines()), QString()); }

// Call it after m_run has changed, since the text comes from there. The refit follows the change
// of visibility because the note takes up room in the form.
void B2bSetupOrderDialog::showCreated()
{
    const QString note = b2bCreatedNote(m_run, m_catalogCode->text());
    m_created->setText(note);
    m_created->setVisible(!note.isEmpty());
    fitContent();
}

// Locks follow m_run. With the catalogue created but the dealer refused, code, name, products,
// prices and minimums are fixed, while dealer, reference and limit can still be corrected. Order
// quantities, order number, branch and note are never locked here, as they belong to the order
// body only.
void B2bSetupOrderDialog::applyFormLocks()
{
    // What the server holds already is shown as it was sent and cannot be changed here.
    const bool catalogDone = m_run.catalogId.has_value();
    const bool dealerDone = m_run.customerId.has_value();
    setReadOnly(m_catalogCode, catalogDone);
    setReadOnly(m_catalogName, catalogDone);
    setReadOnly(m_externalRef, dealerDone);
    setReadOnly(m_creditLimit, dealerDone);
    // Unlike the read-only flags, which are set both ways, combo boxes and buttons are only
    // switched off here and never on again.
    if (dealerDone)
        m_dealer->setEnabled(false);
    if (!catalogDone)
        return;
    addLineButton()->setEnabled(false);
    // Goes through the rows one by one because each has its own editor. The quantity field is left
    // out on purpose of the order step, which still reads it.
    for (int index = 0; index < lineCount(); ++index) {
        InvoiceLineEditor *editor = lineEditor(index);
        editor->productCombo()->setEnabled(false);
        editor->removeButton()->setEnabled(false);
        setReadOnly(editor->unitPriceField(), true);
        setReadOnly(editor->minimumField(), true);
    }
}

// Turns the first refusal of the rules into a problem tied to the widget it concerns.
std::optional<FormProblem> B2bSetupOrderDialog::formProblem() const
{
    return formRuleProblem(b2bSetupProblem(input()), [this](const B2bSetupProblem &problem) -> QWidget * {
        switch (problem.field) {
        case B2bSetupField::Account:
            return m_dealer;
        case B2bSetupField::CatalogCode:
            return m_catalogCode;
        case B2bSetupField::CatalogName:
            return m_catalogName;
        case B2bSetupField::CreditLimit:
            return m_creditLimit;
        case B2bSetupField::AddRow:
            // With no rows there is no row field to point at, so the button that adds one stands
            // in.
            return addLineButton();
        case B2bSetupField::Row:
            // The row number is the zero-based index set by b2bSetupProblem, so the line list must
            // keep its rows in the same order as the input.
            return lineList()->fieldFor(problem.row, problem.rowField);
        }
        return nullptr;
    });
}

// Runs the steps still open and returns false as soon as one fails. If the catalogue succeeds and
// the dealer fails, m_run keeps the catalogue's id, so the next press starts at the dealer step.
QCoro::Task<bool> B2bSetupOrderDialog::send()
{
    // The dialog can be destroyed while a call is awaited; the QPointer then turns null, which a
    // plain this would not show.
    const QPointer<B2bSetupOrderDialog> self(this);
    WorkspaceCore &core = this->core();
    SalesFamily &sales = m_sales;
    // One copy serves all three bodies, so edits made during a call cannot mix into the later
    // steps of the same press.
    const B2bSetupInput now = input();
    // The steps strictly in turn; a dialog closed meanwhile makes no further call.
    if (b2bNextStep(m_run) == B2bSetupStep::Catalog) {
        Json body = b2bCatalogBody(now);
        const QString key = b2bStepKey(m_run.catalogSent, body, erpUuidV4());
        // Recorded before the call, so a failed or unanswered attempt still leaves its key and
        // body for the next press. It must also come before body is moved away.
        m_run.catalogSent = B2bSentStep{key, body};
        const std::optional<Json> catalog = co_await sales.createB2bCatalog(std::move(body), key);
        // self is tested first because isVisible() would use a destroyed dialog. Stopping here
        // records no id, yet catalogSent stays, so an unchanged retry goes out with the same key.
        if (!self || !isVisible() || !catalog)
            co_return false;
        // Without the catalogue's id the dealer would be linked to none.
        if (panelRecordIdMissing(edocRecordId(*catalog))) {
            core.showError(QStringLiteral("Bayi Kurulumu Durdu"),
                           QStringLiteral("Katalog yanıtında kayıt kimliği yok; bayi ve sipariş gönderilmedi."));
            co_return false;
        }
        // The id must be stored before the next two calls, since both read m_run.
        m_run.catalogId = edocRecordId(*catalog);
        showCreated();
        applyFormLocks();
    }
    if (b2bNextStep(m_run) == B2bSetupStep::Customer) {
        // The empty fallback is not reached here: b2bNextStep answers Customer only once catalogId
        // is set.
        Json body = b2bCustomerBody(now, m_run.catalogId.value_or(QString()));
        const QString key = b2bStepKey(m_run.customerSent, body, erpUuidV4());
        m_run.customerSent = B2bSentStep{key, body};
        const std::optional<Json> dealer = co_await sales.createB2bCustomer(std::move(body), key);
        if (!self || !isVisible() || !dealer)
            co_return false;
        if (panelRecordIdMissing(edocRecordId(*dealer))) {
            core.showError(QStringLiteral("Bayi Kurulumu Durdu"),
                           QStringLiteral("Bayi yanıtında kayıt kimliği yok; sipariş gönderilmedi."));
            co_return false;
        }
        m_run.customerId = edocRecordId(*dealer);
        showCreated();
        applyFormLocks();
    }
    // Needs no step test, because both ids are set by the time control gets here, whether from
    // this press or an earlier one.
    Json body = b2bOrderBody(now, m_run.customerId.value_or(QString()));
    const QString key = b2bStepKey(m_run.orderSent, body, erpUuidV4());
    m_run.orderSent = B2bSentStep{key, body};
    // Nothing of the dialog is touched after this wait, so no check of self follows.
    co_return co_await sales.createB2bOrder(std::move(body), key);
}

} // namespace korvane
