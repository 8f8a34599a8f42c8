/*
 * Builds the marketplace screen: header buttons that open the two forms, and two tabs of cards
 * drawn from lists held by SalesFamily and the core. Data runs one way: a watched store changes,
 * the matching rebuild method hands its rows to showCards, and new cards are made from them. A
 * click on a card's action goes back as a signal with the order's id, which starts the conversion;
 * its outcome returns through the same watched stores. The constructor therefore has to create the
 * header and the tabs before the first rebuild, since the rebuild methods reach for both.
 */
#include "layouts/panelPage/modules/sales/marketplaceModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/marketplaceDialogs.h"
#include "layouts/panelPage/modules/sales/salesRecordLabels.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// This one permission decides both whether the header buttons are visible and whether order cards
// offer their conversion.
const QString kManage = QStringLiteral("marketplace.manage");
// The tab keys serve addTabs, listOf and showKey alike, so a tab is found again only under the
// exact key it was added with.
const QString kOrdersTab = QStringLiteral("orders");
const QString kConnectionsTab = QStringLiteral("connections");

QColor accent() { return QColor(0xFF3B82F6); }

ModuleListOptions listOptions(const QString &name, WorkspaceGlyph glyph, const QString &emptyTitle,
                              const QString &emptyMessage)
{
    return moduleCardListOptions(name, workspaceGlyph(glyph, accent()), emptyTitle, emptyMessage);
}

} // namespace

// ---- Cards ----

MarketplaceConnectionCard::MarketplaceConnectionCard(const Json &connection, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_texts(marketplaceConnectionCardTexts(connection))
{
    // The texts are worked out once, in the initialiser list, and the row itself is not kept. A
    // changed connection therefore needs a new card, which rebuildConnections makes.
    setObjectName(QStringLiteral("marketplaceConnectionCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Globe, accent()), 24,
                                                     accent(), m_texts.title,
                                                     QStringLiteral("marketplaceConnectionTitle"));
    // The title contains a name typed by a user. Left to its automatic format, a QLabel would
    // render something like "<b>Shop</b>" as markup instead of showing it as written.
    layout.title->setTextFormat(Qt::PlainText);
    layout.head->addStretch(1);
    m_merchant = edocCardLine(m_texts.merchant, "marketplaceConnectionMerchant", true, this);
    layout.texts->addWidget(m_merchant);
    m_badge = new PanelStatusBadge(m_texts.status, this);
    m_badge->setObjectName(QStringLiteral("marketplaceConnectionStatus"));
    layout.row->addWidget(m_badge, 0, Qt::AlignVCenter);
}

MarketplaceOrderCard::MarketplaceOrderCard(const Json &order, bool canManage, bool converting, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(marketplaceOrderCardTexts(order))
{
    setObjectName(QStringLiteral("marketplaceOrderCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Cart, accent()), 42, accent(),
                                                     m_texts.title, QStringLiteral("marketplaceOrderTitle"));
    // Order numbers are typed or external text, so they are shown literally, as on the connection
    // card.
    layout.title->setTextFormat(Qt::PlainText);
    m_badge = new PanelStatusBadge(m_texts.statusText, this);
    m_badge->setObjectName(QStringLiteral("marketplaceOrderStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_details = edocCardLine(m_texts.details, "marketplaceOrderDetails", true, this);
    m_total = edocCardLine(m_texts.total, "marketplaceOrderTotal", false, this);
    layout.texts->addWidget(m_details);
    layout.texts->addWidget(m_total);
    // A running conversion does not count against the offer here, so the action stays in place and
    // is only switched off below. When nothing is offered, m_convert stays null.
    if (marketplaceConversionOffered(order, canManage)) {
        m_convert = moduleCardAction(workspaceGlyph(WorkspaceGlyph::Receipt, accent()),
                                     QStringLiteral("Fatura Taslağına Dönüştür"),
                                     QStringLiteral("marketplaceOrderConvert"), this);
        // A conversion on its way is not asked for again.
        m_convert->setEnabled(!converting);
        // The id is read from the card's own texts at click time. With the card as context object,
        // the connection ends together with the card.
        connect(m_convert, &QToolButton::clicked, this, [this] { Q_EMIT convertRequested(m_texts.id); });
        layout.row->addWidget(m_convert, 0, Qt::AlignTop);
    }
}

// ---- Screen ----

MarketplaceModule::MarketplaceModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : ModuleTabsScreen(core, QStringLiteral("marketplaceModule"), false, parent), m_sales(sales)
{
    ModuleHeaderAction connection{QStringLiteral("Bağlantı Ekle"), workspaceGlyph(WorkspaceGlyph::Globe, accent()),
                                  QStringLiteral("marketplaceConnectionCreate"), [this] { openConnection(); }};
    ModuleHeaderAction import{QStringLiteral("Sipariş İçe Aktar"), workspaceGlyph(WorkspaceGlyph::Inbox, Qt::white),
                              QStringLiteral("marketplaceImport"), [this] { openImport(); }};
    const ModuleHeaderPair actions = moduleHeaderPair(connection, import);
    // Both buttons are kept because showHeaderActions changes their visibility, and the import
    // button's enabled state, long after the header is built.
    m_newConnection = actions.outlined;
    m_import = actions.primary;
    // The screen's own description, not the catalogue's shorter one.
    addHeader(moduleHeaderSpec({QStringLiteral("pazaryeri")}, QStringLiteral("Pazaryeri Yönetimi"),
                               QStringLiteral("Pazaryeri bağlantılarını tanımlayın, ürünlerinizi harici "
                                              "SKU’larla eşleştirin ve siparişleri Korvane satış faturası "
                                              "taslağına dönüştürün."),
                               WorkspaceGlyph::Cart, QStringLiteral("marketplaceModuleHeader")),
              actions.box);

    // Both header buttons stand for the whole screen, not for one tab.
    addTabs(kOrdersTab,
            {{kOrdersTab, QStringLiteral("Siparişler"), [this] { return buildOrders(); }},
             {kConnectionsTab, QStringLiteral("Bağlantılar"),
              [&] {
                  return new ModuleListScreen(core,
                                              listOptions(QStringLiteral("marketplaceConnectionList"),
                                                          WorkspaceGlyph::Globe,
                                                          QStringLiteral("Pazaryeri bağlantısı bulunamadı"),
                                                          QStringLiteral("Trendyol, Hepsiburada, N11 veya diğer satış "
                                                                         "kanallarınızı mantıksal bağlantı olarak "
                                                                         "tanımlayın.")),
                                              this);
              }}},
            [this](const QString &key) { showKey(key); });
    // Both lists have to be reachable through listOf from here on, including the one whose tab is
    // not showing, because the first rebuilds below fill both.
    tabs()->setObjectName(QStringLiteral("marketplaceTabs"));

    // The running list matters as much as the orders: it decides whether a card's conversion
    // action is enabled, so a conversion that starts or ends has to redraw the cards.
    watch({&sales.importedMarketplaceOrders, &sales.marketplaceConversionsRunning}, [this] { rebuildOrders(); });
    watch({&core.accounts}, [this] { rebuildOrders(); }); // the orders' account
    // Connections feed three places: the provider named on order cards, the connection cards
    // themselves, and the import button, which is enabled once the list is not empty.
    watch({&sales.marketplaceConnections}, [this] {
        rebuildOrders();
        rebuildConnections();
        showHeaderActions();
    });
    // Connection cards look the same with or without the permission, so only the order cards and
    // the header follow it.
    watch({&core.permissions}, [this] {
        rebuildOrders();
        showHeaderActions();
    });
    // First fill, from whatever the stores already hold; later changes come through the watches
    // above.
    rebuildOrders();
    rebuildConnections();
    showHeaderActions();
    showKey(kOrdersTab);
}

ModuleListScreen *MarketplaceModule::buildOrders()
{
    auto *orders = new ModuleListScreen(core(),
                                        listOptions(QStringLiteral("marketplaceOrderList"), WorkspaceGlyph::Cart,
                                                    QStringLiteral("Pazaryeri siparişi bulunamadı"),
                                                    QStringLiteral("Entegrasyondan gelen veya manuel içe aktarılan "
                                                                   "siparişler burada görünür.")),
                                        this);
    // The information card belongs to the list and is added as a top block, separate from the
    // order cards that rebuildOrders passes to showCards.
    auto *info = new PanelCard(nullptr, {16, 14, 16, 14}, 16, orders);
    info->setObjectName(QStringLiteral("marketplaceInfoCard"));
    QLabel *text = edocCardLine(QStringLiteral("Firmanızın pazaryeri siparişleri ve içe aktardığınız siparişler burada "
                                               "listelenir. Bir siparişi aynı ekrandan satış faturası taslağına "
                                               "dönüştürebilirsiniz."),
                                "marketplaceInfoText", true, info);
    cardColumn(info)->addWidget(text);
    orders->addTopBlock(info);
    return orders;
}

MarketplaceModule::~MarketplaceModule() = default;

// Asks the core afresh on each call and caches nothing, so after a permission change it is enough
// to run the methods that use it again.
bool MarketplaceModule::canManage() const { return core().hasPermission(kManage); }

ModuleListScreen *MarketplaceModule::orderList() const { return listOf(kOrdersTab); }

std::vector<MarketplaceConnectionCard *> MarketplaceModule::connectionCards() const
{
    return listOf(kConnectionsTab)->cardsOf<MarketplaceConnectionCard>();
}

// Without the permission both buttons are hidden. With it and no connection, both are visible but
// import is disabled, since marketplaceImportProblem refuses an order without a connection. The
// enabled state is set even while the button is hidden, so it is already right when the permission
// arrives.
void MarketplaceModule::showHeaderActions()
{
    const bool manage = canManage();
    m_newConnection->setVisible(manage);
    m_import->setVisible(manage);
    m_import->setEnabled(!m_sales.marketplaceConnections.get().empty());
}

// Makes the order cards anew from the current orders, connections, accounts, running conversions
// and permission. The card builder borrows local variables by reference, so it may be used only
// during this call.
void MarketplaceModule::rebuildOrders()
{
    const bool manage = canManage();
    const std::vector<QString> &running = m_sales.marketplaceConversionsRunning.get();
    // Copied by value into each card's click handler. It reads null once the screen is destroyed,
    // and the handler then does nothing.
    const QPointer<MarketplaceModule> self(this);
    ModuleListScreen *orders = orderList();
    orders->showCards(orders->readOf(m_sales.importedMarketplaceOrders), m_sales.importedMarketplaceOrders.get(),
                      [&](const Json &row) -> QWidget * {
                          // A card is matched to its conversion by record id. With "o7" in the
                          // running list, only the card of order "o7" gets a disabled action; the
                          // others keep theirs enabled.
                          const bool converting = std::find(running.cbegin(), running.cend(), edocRecordId(row))
                                                  != running.cend();
                          // The card receives the row as marketplaceOrderShown returns it for the
                          // current connections and accounts, which is why a change in either list
                          // has to rebuild the orders.
                          auto *card =
                              new MarketplaceOrderCard(marketplaceOrderShown(row, m_sales.marketplaceConnections.get(),
                                                                             core().accounts.rows()),
                                                       manage, converting, orders);
                          connect(card, &MarketplaceOrderCard::convertRequested, this, [self](const QString &id) {
                              if (self)
                                  self->convertOrder(id);
                          });
                          return card;
                      });
}

// Simpler than the orders: these cards depend on the connection row alone and have no action, so
// no permission or running state is passed in.
void MarketplaceModule::rebuildConnections()
{
    ModuleListScreen *connections = listOf(kConnectionsTab);
    connections->showCards(connections->readOf(m_sales.marketplaceConnections), m_sales.marketplaceConnections.get(),
                           [connections](const Json &row) { return new MarketplaceConnectionCard(row, connections); });
}

// Nothing is refreshed here after the form opens, because the lists and the header follow their
// watched stores. The returned pointer gives a caller the opened form; the header button ignores
// it.
MarketplaceConnectionDialog *MarketplaceModule::openConnection()
{
    auto *dialog = new MarketplaceConnectionDialog(core(), m_sales, this);
    dialog->open();
    return dialog;
}

MarketplaceImportOrderDialog *MarketplaceModule::openImport()
{
    auto *dialog = new MarketplaceImportOrderDialog(core(), m_sales, this);
    dialog->open();
    return dialog;
}

// Reached from a card's click with the id the card was built with. The button is not switched off
// here: that happens when the running list changes and rebuildOrders makes the card again.
void MarketplaceModule::convertOrder(const QString &orderId)
{
    // Started, not awaited: the running list and the orders tell the cards how it went.
    m_sales.convertMarketplaceOrderToInvoice(orderId);
}

KORVANE_MODULE_SCREEN(MarketplaceModule, SalesFamily)

} // namespace korvane
