/*
 * Builds the dialog in which a point-of-sale sale is entered and sent, with product lines, payment
 * rows and three running totals. The typed figures and the chosen terminal and account are
 * gathered by input(), and the totals, the checks, the form state and the request body all work
 * from that one snapshot. Choosing a terminal sets off a stock read whose result sits in one
 * shared object, read by the product labels and by the check before sending. While a single
 * payment row exists its amount follows the sale total. Widgets, rows and the first terminal must
 * be in place before the constructor starts the first stock read.
 */
#include "layouts/panelPage/modules/sales/posSaleDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/lines/lineEditor.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Asked for before each stock read; a user without it can still sell, with the product amounts
// shown as not known.
const QString kStockRead = QStringLiteral("inventory.stock.read");

FormDialogOptions saleOptions()
{
    FormDialogOptions options =
        lineFormOptions(QStringLiteral("posSaleDialog"), QStringLiteral("posSale"), QStringLiteral("Yeni POS Satışı"));
    options.shape = formDialogShape(900, 820);
    options.fitHeight = 640; // the lines and payments grow the dialog until it scrolls
    options.saveText = QStringLiteral("Satışı Tamamla");
    options.busyText = QStringLiteral("İşleniyor...");
    options.saveIcon = moduleGlyph(ModuleGlyph::Receipt, Qt::white);
    return options;
}

// The product choice reads what is known of the chosen terminal's warehouse at the moment it
// fills: the labels follow a terminal change and the stock read.
InvoiceLineEditorShape saleLineShape(std::shared_ptr<PosWarehouseStock> stock)
{
    InvoiceLineEditorShape shape;
    shape.productChoice = true;
    shape.productLabel = QStringLiteral("Ürün *");
    shape.productPlaceholder = QStringLiteral("Ürün seçin");
    shape.priceHint = QStringLiteral("0");
    shape.removeToolTip = QStringLiteral("Satırı Sil");
    shape.inputs = {InvoiceLineField::Quantity, InvoiceLineField::UnitPrice, InvoiceLineField::VatRate};
    shape.rowBreakpoint = 520;
    // The pointer is captured by value, so the closure keeps the stock object alive and sees
    // whatever is written into it later. Writers must therefore change that object in place;
    // putting a new one in its stead would leave the labels reading the old figures.
    shape.choices = [stock](const std::vector<Json> &products) { return posProductChoices(products, *stock); };
    return shape;
}

} // namespace

// ---- Totals ----

PosTotal::PosTotal(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_caption = moduleText(QString(), 12, QFont::Normal, true, this);
    m_caption->setObjectName(QStringLiteral("posTotalCaption"));
    m_value = moduleText(QString(), 16, QFont::Bold, false, this);
    m_value->setObjectName(QStringLiteral("posTotalValue"));
    column->addWidget(m_caption);
    column->addWidget(m_value);
}

void PosTotal::setFigure(const QString &caption, const QString &value)
{
    m_caption->setText(caption);
    m_value->setText(value);
}

QString PosTotal::caption() const { return m_caption->text(); }
QString PosTotal::value() const { return m_value->text(); }

// ---- Payment row ----

PosPaymentRow::PosPaymentRow(const PosPaymentInput &payment, QWidget *parent)
    : PanelCard(nullptr, {14, 12, 14, 14}, 16, parent)
{
    setObjectName(QStringLiteral("posPaymentRow"));
    QWidget *type = edocFormDropdown(QStringLiteral("Ödeme Türü"), "posPaymentType", &m_type, this);
    formFillChoices(m_type, posPaymentTypeChoices());
    formSelectValue(m_type, payment.paymentType);
    m_amount = formTextField(QStringLiteral("Tutar"), QStringLiteral("0"), "posPaymentAmount", this, 1,
                             PanelKeyboardType::number);
    m_amount->setText(payment.amount);
    m_reference = formTextField(QStringLiteral("Referans"), QStringLiteral("Opsiyonel"), "posPaymentReference", this);
    m_reference->setText(payment.reference);
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("posPaymentRemove"));
    m_remove->setProperty("panelButton", QStringLiteral("close"));
    m_remove->setToolTip(QStringLiteral("Ödemeyi Sil"));
    m_remove->setAccessibleName(QStringLiteral("Ödemeyi Sil"));
    // The icon colour is taken from the parent's theme where there is one; a row built without a
    // parent falls back to itself.
    m_remove->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(parent ? parent : this)));
    m_remove->setIconSize(QSize(18, 18));
    m_remove->setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new PanelResponsiveFields({type, m_amount, m_reference}, 520, 10, this), 1);
    row->addWidget(m_remove, 0, Qt::AlignBottom);
    cardColumn(this)->addLayout(row);

    // Connected after the starting amount has been set, so building a row does not count as an
    // edit.
    connect(m_amount, &PanelTextField::textChanged, this, &PosPaymentRow::amountEdited);
}

// Amount and reference are handed on as typed, untrimmed and unparsed; reading them as figures is
// left to the rules.
PosPaymentInput PosPaymentRow::payment() const
{
    PosPaymentInput payment;
    // Choosing nothing is cash.
    payment.paymentType = formComboValue(m_type).value_or(QStringLiteral("CASH"));
    payment.amount = m_amount->text();
    payment.reference = m_reference->text();
    return payment;
}

void PosPaymentRow::showAmount(const QString &amount)
{
    if (m_amount->text() == amount)
        return;
    // Without the blocker, setting the text would raise amountEdited, which runs refreshTotals,
    // the very method that calls this one.
    const QSignalBlocker quiet(m_amount);
    m_amount->setText(amount);
}

// ---- Dialog ----

struct PosSaleDialog::Parts
{
    // The chosen ids are kept here rather than read back from the dropdowns, so a choice can be
    // compared before and after the lists are refilled.
    std::optional<QString> terminalId;
    std::optional<QString> accountId;
    std::shared_ptr<PosWarehouseStock> stock = std::make_shared<PosWarehouseStock>();
    // Raised by one at the start of every stock read; a read whose own number no longer matches
    // has been overtaken.
    quint64 stockTurn = 0;
    bool readingStock = false;
    // Shared so that a request under way can hold it after the dialog and these parts are gone.
    std::shared_ptr<RetrySafeActionKey> key = std::make_shared<RetrySafeActionKey>();
    QComboBox *terminal = nullptr;
    QComboBox *account = nullptr;
    PanelTextField *saleNo = nullptr;
    LineList *payments = nullptr;
    PosTotal *saleTotal = nullptr;
    PosTotal *paymentTotal = nullptr;
    PosTotal *balance = nullptr;
};

PosSaleDialog::PosSaleDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : LineFormDialog(core, sales, saleOptions(), context), m_sales(sales), m_parts(std::make_unique<Parts>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    QWidget *terminal =
        edocFormDropdown(QStringLiteral("POS Terminali *"), "posSaleTerminal", &m_parts->terminal, content);
    m_parts->terminal->setPlaceholderText(QStringLiteral("Terminal seçin"));
    QWidget *account =
        edocFormDropdown(QStringLiteral("Cari (opsiyonel)"), "posSaleAccount", &m_parts->account, content);
    m_parts->saleNo = formTextField(QStringLiteral("Satış No *"), QStringLiteral("POS-001"), "posSaleNo", content);
    form->addWidget(new PanelResponsiveFields({terminal, account, m_parts->saleNo}, 700, 12, content));

    InvoiceLineList::Options lines;
    lines.heading = QStringLiteral("Satış Ürünleri");
    lines.headingName = QStringLiteral("posSaleLinesHeading");
    lines.addName = QStringLiteral("posSaleAddLine");
    lines.addText = QStringLiteral("Ürün Ekle");
    // The same stock object goes to the line editor as readStock fills, which is how a finished
    // read reaches the product labels.
    lines.shape = saleLineShape(m_parts->stock);
    addLineList(std::move(lines), {&posNewLine, &posLineWithProduct});

    LineListOptions payments;
    payments.heading = QStringLiteral("Ödemeler");
    payments.headingName = QStringLiteral("posPaymentsHeading");
    payments.addText = QStringLiteral("Ödeme Satırı Ekle");
    payments.addName = QStringLiteral("posSaleAddPayment");
    payments.headSpacing = form->spacing();
    m_parts->payments = new LineList(std::move(payments), content);
    form->addWidget(m_parts->payments);

    auto *totals = new PanelCard(nullptr, {16, 14, 16, 14}, 14, content);
    totals->setObjectName(QStringLiteral("posSaleTotals"));
    m_parts->saleTotal = new PosTotal(totals);
    m_parts->paymentTotal = new PosTotal(totals);
    m_parts->balance = new PosTotal(totals);
    m_parts->saleTotal->setObjectName(QStringLiteral("posSaleGrand"));
    m_parts->paymentTotal->setObjectName(QStringLiteral("posSalePaid"));
    m_parts->balance->setObjectName(QStringLiteral("posSaleBalance"));
    cardColumn(totals)->addWidget(
        new PanelResponsiveFields({m_parts->saleTotal, m_parts->paymentTotal, m_parts->balance}, 420, 12, totals));
    form->addWidget(totals);
    form->addStretch(1);

    // The number is only a proposal in an editable field: at 1700000123456 milliseconds the
    // leading 17000 is dropped and the field shows "POS-00123456".
    m_parts->saleNo->setText(posSaleNumber(Clock::instance().now().toMSecsSinceEpoch()));
    const std::vector<Json> &terminals = sales.posTerminals.get();
    // Only the first terminal is considered. With an empty list, or a first record without an id,
    // the sale starts with no terminal chosen.
    if (!terminals.empty() && !edocRecordId(terminals.front()).isEmpty())
        m_parts->terminalId = edocRecordId(terminals.front());
    // Added without a refresh of its own, since the totals are brought up to date by readStock at
    // the end of the constructor.
    appendPayment(PosPaymentInput());

    // Qt sends activated only when the user picks an entry, so refilling the list from code does
    // not come back here as a new choice.
    connect(m_parts->terminal, &QComboBox::activated, this,
            [this] { chooseTerminal(formComboValue(m_parts->terminal)); });
    connect(m_parts->account, &QComboBox::activated, this, [this] { chooseAccount(formComboValue(m_parts->account)); });
    connect(m_parts->payments, &LineList::addRequested, this, &PosSaleDialog::addPayment);
    // A row taken out: one row left holds the whole sale again.
    connect(m_parts->payments, &LineList::removed, this, [this] {
        refreshTotals();
        fitContent();
    });
    startLines({&sales.posTerminals, &core.accounts, &core.products});
    // Comes last because the part before its first wait runs at once and already touches the
    // dropdowns, the line list, the payment row and the totals.
    readStock();
}

// Defined here, where Parts is a complete type, as the unique_ptr needs that to delete it.
PosSaleDialog::~PosSaleDialog() = default;

// Refers to the live object: its contents change with the next terminal choice or when a read is
// answered.
const PosWarehouseStock &PosSaleDialog::stock() const { return *m_parts->stock; }

bool PosSaleDialog::readingStock() const { return m_parts->readingStock; }

int PosSaleDialog::paymentCount() const { return m_parts->payments->count(); }

PosPaymentRow *PosSaleDialog::paymentRow(int index) const
{
    // The cast is unchecked and holds because appendPayment, the one place that fills this list,
    // adds nothing but PosPaymentRow. The index must be below paymentCount().
    return static_cast<PosPaymentRow *>(m_parts->payments->line(index));
}

PosSaleInput PosSaleDialog::input() const
{
    PosSaleInput input;
    input.terminalId = m_parts->terminalId;
    input.accountId = m_parts->accountId;
    input.saleNo = m_parts->saleNo->text();
    input.lines = lineList()->lines();
    for (int i = 0; i < paymentCount(); ++i)
        input.payments.push_back(paymentRow(i)->payment());
    return input;
}

void PosSaleDialog::chooseTerminal(const std::optional<QString> &terminalId)
{
    // Picking the current entry again also arrives here; returning early keeps the stock already
    // read instead of emptying it and asking the server again.
    if (terminalId == m_parts->terminalId)
        return;
    // Stored first, because both calls below work from this id.
    m_parts->terminalId = terminalId;
    fillChoices();
    readStock();
}

void PosSaleDialog::chooseAccount(const std::optional<QString> &accountId)
{
    m_parts->accountId = accountId;
    fillChoices();
}

void PosSaleDialog::addPayment()
{
    // From the second row on, the first is no longer overwritten and keeps what it last showed.
    // With a sale of 118.00 the rows then read 118.00 and blank, which still balances until the
    // user splits the amount.
    appendPayment(PosPaymentInput());
    refreshTotals();
    fitContent();
}

void PosSaleDialog::removePayment(int index)
{
    // Only while another row remains; the editor says when it went.
    m_parts->payments->remove(index);
}

void PosSaleDialog::appendPayment(const PosPaymentInput &payment)
{
    auto *row = new PosPaymentRow(payment, m_parts->payments);
    m_parts->payments->append(row, row->removeButton());
    connect(row, &PosPaymentRow::amountEdited, this, &PosSaleDialog::refreshTotals);
}

// Works in two halves. Up to the wait it empties the shared stock, notes the new warehouse and
// redraws, so no label shows the former warehouse's amounts; after the wait it fills in the rows
// and redraws again.
QCoro::Task<void> PosSaleDialog::readStock()
{
    // A newer terminal choice owns the stock: an older read's answer is dropped.
    const quint64 turn = ++m_parts->stockTurn;
    *m_parts->stock = PosWarehouseStock();
    const std::optional<Json> terminal = posFindTerminal(m_sales.posTerminals.get(), m_parts->terminalId);
    const std::optional<QString> warehouseId = terminal ? posTerminalWarehouseId(*terminal) : std::nullopt;
    m_parts->stock->warehouseId = warehouseId.value_or(QString());
    // False as well when no terminal is chosen or the terminal names no warehouse; there is then
    // nothing to ask for.
    m_parts->readingStock = warehouseId && core().hasPermission(kStockRead);
    fillChoices();
    refreshTotals();
    // Without the right to read stock it stays unknown: the server decides.
    if (!m_parts->readingStock)
        co_return;
    // The dialog may be destroyed during the wait, so this guard is taken before it and tested
    // first afterwards, ahead of any access to a member.
    const QPointer<PosSaleDialog> self(this);
    WorkspaceCore::WarehouseStockRead read = co_await core().getWarehouseStockBalances(*warehouseId);
    // If terminal A's read has turn 1 and B is chosen meanwhile, the counter stands at 2 and A's
    // answer stops here. It leaves readingStock alone, as that flag now speaks for B's read.
    if (!self || turn != m_parts->stockTurn)
        co_return;
    m_parts->readingStock = false;
    m_parts->stock->known = true;
    // Carried along because a product without a row counts as 0 only when all rows were read;
    // after a partial read its amount stays unknown.
    m_parts->stock->complete = read.complete;
    m_parts->stock->rows = std::move(read.rows);
    fillChoices();
    refreshTotals();
}

void PosSaleDialog::fillChoices()
{
    const WorkspaceCore &core = this->core();
    const SalesFamily &sales = m_sales;
    // A copy, since the refill is handed the id itself and may replace it. The comparison below
    // also ends the round trip with readStock: its own call to this method starts from the new id
    // and finds no change.
    const std::optional<QString> terminalBefore = m_parts->terminalId;
    formRefillChoices(m_parts->terminal, posTerminalChoices(sales.posTerminals.get()), m_parts->terminalId);
    formRefillChoices(m_parts->account, posAccountChoices(core.accounts.rows()), m_parts->accountId);
    lineList()->setProducts(core.products.get());
    // The terminal list changed under the choice: the stock is that of another warehouse now.
    if (m_parts->terminalId != terminalBefore)
        readStock();
}

void PosSaleDialog::refreshTotals()
{
    const PosSaleInput now = input();
    PosTotals totals = posTotals(now.lines, now.payments);
    // One payment row always holds the whole sale; a split is typed into rows of its own.
    if (paymentCount() == 1) {
        paymentRow(0)->showAmount(posSinglePaymentAmount(totals.grand));
        // The snapshot was taken before the row received its new amount, so its paid total may be
        // out of date. Setting it here makes the balance agree at once.
        totals.paid = totals.grand;
    }
    m_parts->saleTotal->setFigure(QStringLiteral("Satış Toplamı"), panelMoney(Json(totals.grand)));
    m_parts->paymentTotal->setFigure(QStringLiteral("Ödeme Toplamı"), panelMoney(Json(totals.paid)));
    // Must follow the single-row correction above. With two rows of 100 and 10 against a sale of
    // 118, the remaining figure is 8; with 100 and 20 it is -2.
    const PosBalanceText balance = posBalanceText(totals);
    m_parts->balance->setFigure(balance.label, balance.text);
}

// Flattens the form into texts in a fixed order, a missing choice as an empty text and three
// entries per payment, so a changed, added or removed payment row gives a different list.
QStringList PosSaleDialog::formState() const
{
    const PosSaleInput now = input();
    QStringList state =
        QStringList{now.terminalId.value_or(QString()), now.accountId.value_or(QString()), now.saleNo} + linesState();
    for (const PosPaymentInput &payment : now.payments)
        state << payment.paymentType << payment.amount << payment.reference;
    return state;
}

std::optional<FormProblem> PosSaleDialog::formProblem() const
{
    // The rules name the faulty spot by field and row number; the function passed here turns that
    // into the widget concerned.
    return formRuleProblem(posSaleProblem(input(), *m_parts->stock),
                           [this](const PosSaleProblem &problem) -> QWidget * {
                               switch (problem.field) {
                               case PosSaleField::Terminal:
                                   return m_parts->terminal;
                               case PosSaleField::Line:
                                   return lineList()->fieldFor(problem.index, problem.lineField);
                               case PosSaleField::Payment:
                                   // A problem's index is -1 unless a row is set, so a payment
                                   // problem tied to no row yields no widget rather than a lookup
                                   // outside the list.
                                   return problem.index >= 0 && problem.index < paymentCount()
                                              ? paymentRow(problem.index)->amountField()
                                              : nullptr;
                               }
                               return nullptr;
                           });
}

QCoro::Task<bool> PosSaleDialog::send()
{
    SalesFamily &sales = m_sales;
    // The keys travel with the request and are settled by its answer, whether or not the dialog
    // is still open then.
    std::shared_ptr<RetrySafeActionKey> key = m_parts->key;
    // Built before the wait, while the widgets surely exist, and before the key is moved into the
    // call. The identifier in the body thus comes from the same key object that travels with the
    // request.
    Json body = posSaleBody(input(), key->actionKey());
    co_return co_await sales.createPosSale(std::move(body), std::move(key));
}

} // namespace korvane
