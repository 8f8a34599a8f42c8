/*
 * Holds two forms: one creates a marketplace connection, the other imports a single marketplace
 * order with its lines. In both, input() gathers what the form holds, formProblem() checks it and
 * names the widget at fault, and send() turns it into the request body. The import form keeps its
 * drop-down choices in m_draft, while texts and lines live in their widgets until input() joins
 * the two. A pick changes the draft first, and fillChoices() then shows the draft again.
 */
#include "layouts/panelPage/modules/sales/marketplaceDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"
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

FormDialogOptions connectionOptions()
{
    FormDialogOptions options = moduleFormOptions(
        {QStringLiteral("marketplaceConnection"), QStringLiteral("Pazaryeri Bağlantısı Ekle"), 480, 520,
         QStringLiteral("Bağlantıyı Oluştur"), QStringLiteral("Oluşturuluyor..."), ModuleGlyph::Add});
    // The texts stay editable during the request; send() has already read them into the body by
    // then, so later typing does not change what is sent.
    options.lockTexts = false;
    return options;
}

FormDialogOptions importOptions()
{
    // The second argument is the prefix of the inner names, so the save button becomes
    // "marketplaceImportSave" and the heading "marketplaceImportTitle".
    FormDialogOptions options = lineFormOptions(QStringLiteral("marketplaceImportDialog"),
                                                QStringLiteral("marketplaceImport"),
                                                QStringLiteral("Pazaryeri Siparişi İçe Aktar"));
    options.shape = formDialogShape(900, 820);
    options.fitHeight = 640;
    options.saveText = QStringLiteral("Siparişi İçe Aktar");
    options.busyText = QStringLiteral("Aktarılıyor...");
    return options;
}

InvoiceLineEditorShape importLineShape()
{
    InvoiceLineEditorShape shape;
    shape.productChoice = true;
    shape.productLabel = QStringLiteral("Korvane Ürünü (opsiyonel)");
    shape.nameLabel = QStringLiteral("Ürün Adı *");
    shape.nameHint = QStringLiteral("Ürün adı");
    shape.codeLabel = QStringLiteral("Harici SKU");
    shape.unitHint = QStringLiteral("C62");
    shape.priceHint = QStringLiteral("0");
    shape.removeToolTip = QStringLiteral("Satırı Sil");
    shape.choices = &marketplaceProductChoices;
    // Only these fields get an input; a line's other texts, such as its discount and withholding
    // rate, cannot be typed in this form.
    shape.inputs = {InvoiceLineField::Name, InvoiceLineField::Code,      InvoiceLineField::Quantity,
                    InvoiceLineField::Unit, InvoiceLineField::UnitPrice, InvoiceLineField::VatRate};
    shape.firstRow = 2;
    shape.rowBreakpoint = 560;
    return shape;
}

} // namespace

// ---- Connection ----

MarketplaceConnectionDialog::MarketplaceConnectionDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : FormDialog(core, connectionOptions(), context), m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // The call returns the widget to lay out and stores the combo box in m_provider, so the
    // choices can be filled only after it.
    form->addWidget(edocFormDropdown(QStringLiteral("Pazaryeri / Kanal"), "marketplaceProvider", &m_provider, content));
    formFillChoices(m_provider, marketplaceProviderChoices());
    // The opening provider is the default of the input struct, so the form and the rules share one
    // default.
    formSelectValue(m_provider, MarketplaceConnectionInput().provider);
    m_name = formTextField(QStringLiteral("Bağlantı Adı *"), QStringLiteral("Ana Trendyol Mağazası"),
                           "marketplaceConnectionName", content);
    m_merchant = formTextField(QStringLiteral("Mağaza / Satıcı Kodu"), QStringLiteral("Opsiyonel"),
                               "marketplaceMerchantCode", content);
    form->addWidget(m_name);
    form->addWidget(m_merchant);
    QLabel *note = edocCardLine(QStringLiteral("Bu ekran bağlantı kaydını oluşturur. Gerçek API anahtarları veya "
                                               "şifreleri burada son kullanıcı metni olarak saklanmaz."),
                                "marketplaceConnectionNote", true, content);
    form->addWidget(note);
    form->addStretch(1);
    // Comes after the provider is selected, so that the default does not count as a change by the
    // user.
    markClean();
}

MarketplaceConnectionDialog::~MarketplaceConnectionDialog() = default;

MarketplaceConnectionInput MarketplaceConnectionDialog::input() const
{
    MarketplaceConnectionInput input;
    // Choosing nothing is "OTHER".
    input.provider = formComboValue(m_provider).value_or(QStringLiteral("OTHER"));
    input.name = m_name->text();
    input.merchantCode = m_merchant->text();
    return input;
}

QStringList MarketplaceConnectionDialog::formState() const
{
    // Built from input(), so a provider left unchosen and "OTHER" are the same state.
    const MarketplaceConnectionInput now = input();
    return {now.provider, now.name, now.merchantCode};
}

std::optional<FormProblem> MarketplaceConnectionDialog::formProblem() const
{
    // Whatever the rule reports, the name is the field pointed at.
    if (const std::optional<FormWarning> problem = marketplaceConnectionProblem(input()))
        return FormProblem{problem->title, problem->message, m_name};
    return std::nullopt;
}

QCoro::Task<bool> MarketplaceConnectionDialog::send()
{
    // The reference is bound to the sales family itself and the body is built before the wait, so
    // the coroutine needs nothing of the dialog once the request is under way.
    SalesFamily &sales = m_sales;
    co_return co_await sales.createMarketplaceConnection(marketplaceConnectionBody(input()));
}

// ---- Order import ----

MarketplaceImportOrderDialog::MarketplaceImportOrderDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : DraftLineFormDialog(core, sales, importOptions(), MarketplaceImportInput(), context), m_sales(sales)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    QWidget *connection = edocFormDropdown(QStringLiteral("Pazaryeri Bağlantısı *"), "marketplaceImportConnection",
                                           &m_connection, content);
    m_connection->setPlaceholderText(QStringLiteral("Bağlantı seçin"));
    QWidget *account =
        edocFormDropdown(QStringLiteral("Sipariş Carisi *"), "marketplaceImportAccount", &m_account, content);
    m_account->setPlaceholderText(QStringLiteral("Cari seçin"));
    m_externalId = formTextField(QStringLiteral("Harici Sipariş ID *"), QStringLiteral("MP-ORDER-123"),
                                 "marketplaceImportExternalId", content);
    m_orderNo =
        formTextField(QStringLiteral("Sipariş No"), QStringLiteral("Opsiyonel"), "marketplaceImportOrderNo", content);
    QWidget *payment =
        edocFormDropdown(QStringLiteral("Ödeme Durumu"), "marketplaceImportPaymentStatus", &m_paymentStatus, content);
    QWidget *warehouse =
        edocFormDropdown(QStringLiteral("Sipariş Deposu"), "marketplaceImportWarehouse", &m_warehouse, content);
    form->addWidget(new PanelResponsiveFields({connection, account, m_externalId}, 700, 12, content));
    form->addWidget(new PanelResponsiveFields({m_orderNo, payment, warehouse}, 700, 12, content));

    InvoiceLineList::Options lines;
    lines.heading = QStringLiteral("Sipariş Satırları");
    lines.headingName = QStringLiteral("marketplaceImportLinesHeading");
    lines.addName = QStringLiteral("marketplaceImportAddLine");
    lines.shape = importLineShape();
    // This also places the list in the form's layout, so calling it here puts the lines between
    // the header fields and the total card.
    addLineList(std::move(lines), {&marketplaceNewLine, &marketplaceLineWithProduct});

    auto *totalCard = new PanelCard(nullptr, {16, 14, 16, 14}, 14, content);
    totalCard->setObjectName(QStringLiteral("marketplaceImportTotalCard"));
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(moduleText(QStringLiteral("Sipariş Toplamı"), 13, QFont::DemiBold, true, totalCard), 1);
    // Empty until startLines() calls refreshTotals(), which writes the first amount.
    m_total = moduleText(QString(), 18, QFont::Bold, false, totalCard);
    m_total->setObjectName(QStringLiteral("marketplaceImportTotal"));
    totalRow->addWidget(m_total);
    cardColumn(totalCard)->addLayout(totalRow);
    form->addWidget(totalCard);
    form->addStretch(1);

    // Preselects the first connection if the list is already there and that record has an id; a
    // first record without one leaves the choice empty, with no look at the second. A list that
    // arrives later fills the drop-down but does not repeat this step.
    const std::vector<Json> &connections = sales.marketplaceConnections.get();
    if (!connections.empty() && !edocRecordId(connections.front()).isEmpty())
        m_draft.connectionId = edocRecordId(connections.front());

    bindTexts(
        {{m_externalId, &MarketplaceImportInput::externalOrderId}, {m_orderNo, &MarketplaceImportInput::orderNo}});
    // A pick of nothing is accepted here and clears the choice, since needsValue stays false.
    chooseOnPick(m_connection, &MarketplaceImportInput::connectionId);
    chooseOnPick(m_account, &MarketplaceImportInput::accountId);
    // These two have handlers of their own below instead of chooseOnPick(), so they must be added
    // to the form's state by hand; otherwise changing them would not show in formState().
    keepInState(&MarketplaceImportInput::warehouseId);
    keepInState(&MarketplaceImportInput::paymentStatus);
    // QComboBox::activated fires on a user's pick and not on a selection made in code, so the
    // refill that follows a pick does not call the handler again.
    connect(m_warehouse, &QComboBox::activated, this, [this] { chooseWarehouse(formComboValue(m_warehouse)); });
    // The payment status is a plain text without an empty choice, so a pick without a value
    // becomes "PAID".
    connect(m_paymentStatus, &QComboBox::activated, this,
            [this] { choosePaymentStatus(formComboValue(m_paymentStatus).value_or(QStringLiteral("PAID"))); });
    // Must stay last: it calls fillChoices() and refreshTotals(), which use the drop-downs, the
    // line list and m_total made above, and it shows the connection preselected in the draft.
    startLines({&sales.marketplaceConnections, &core.accounts, &core.warehouses, &core.products});
}

MarketplaceImportOrderDialog::~MarketplaceImportOrderDialog() = default;

void MarketplaceImportOrderDialog::chooseConnection(const std::optional<QString> &id)
{
    choose(&MarketplaceImportInput::connectionId, id);
}

void MarketplaceImportOrderDialog::chooseAccount(const std::optional<QString> &id)
{
    choose(&MarketplaceImportInput::accountId, id);
}

void MarketplaceImportOrderDialog::chooseWarehouse(const std::optional<QString> &id)
{
    // The rule gets the warehouse list and returns a whole draft that replaces the old one. Typed
    // texts and lines survive this because input() takes them from the widgets: an order number
    // typed before the pick is still read from its field afterwards.
    m_draft = marketplaceWithWarehouse(m_draft, id, core().warehouses.get());
    fillChoices();
}

void MarketplaceImportOrderDialog::choosePaymentStatus(const QString &status)
{
    choose(&MarketplaceImportInput::paymentStatus, status);
}

void MarketplaceImportOrderDialog::fillChoices()
{
    // "this->" is needed because the local variable hides the method of the same name from its own
    // declaration on.
    const WorkspaceCore &core = this->core();
    const SalesFamily &sales = m_sales;
    // Each drop-down is refilled from its current list and set by the draft's value. Nothing is
    // written to the draft, so this can run at opening, after a pick and whenever a watched list
    // changes.
    edocShowChoices(m_connection, marketplaceConnectionChoices(sales.marketplaceConnections.get()),
                    m_draft.connectionId);
    edocShowChoices(m_account, marketplaceAccountChoices(core.accounts.rows()), m_draft.accountId);
    edocShowChoices(m_paymentStatus, marketplacePaymentStatusChoices(), m_draft.paymentStatus);
    edocShowChoices(m_warehouse, marketplaceWarehouseChoices(core.warehouses.get()), m_draft.warehouseId);
    // The products belong to the lines' own drop-downs, so a changed product list has to be passed
    // on to the line list.
    lineList()->setProducts(core.products.get());
}

void MarketplaceImportOrderDialog::refreshTotals()
{
    // The total depends on the lines alone, so they are read straight from the list without
    // building a draft through input().
    m_total->setText(panelMoney(Json(marketplaceOrderGrand(lineList()->lines()))));
}

std::optional<FormProblem> MarketplaceImportOrderDialog::formProblem() const
{
    // The rule names the fault by an enum value, knowing no widgets; the function passed along
    // turns that into the widget to point at.
    return formRuleProblem(marketplaceImportProblem(input()),
                           [this](const MarketplaceImportProblem &problem) -> QWidget * {
                               switch (problem.field) {
                               case MarketplaceImportField::Connection:
                                   return m_connection;
                               case MarketplaceImportField::Account:
                                   return m_account;
                               case MarketplaceImportField::ExternalId:
                                   return m_externalId;
                               case MarketplaceImportField::Line:
                                   // A fault in a line needs two parts to find its widget: which
                                   // line it is and which field of that line.
                                   return lineList()->fieldFor(problem.line, problem.lineField);
                               }
                               // Reached only by a value outside the cases above. With no default
                               // in the switch, compilers can warn when the enum gains a value
                               // that is not handled.
                               return nullptr;
                           });
}

QCoro::Task<bool> MarketplaceImportOrderDialog::send()
{
    SalesFamily &sales = m_sales;
    // input() joins the draft's choices with the texts and lines as they stand at this moment, and
    // the answer of the call is returned unchanged as the form's result.
    co_return co_await sales.importMarketplaceOrder(marketplaceImportBody(input()));
}

} // namespace korvane
