/*
 * Draws the warehouse list as cards and turns what the user picks on them into dialogs or calls on
 * the workspace core. Data comes in through the core's observable fields: a change in one of the
 * watched ones runs rebuild(), which makes a new card for each row. A card reads its record when
 * it is built and sends only signals; the screen answers them with runEntry() or openStock(),
 * passing the card's record along. Texts, colours, menu entries and the questions before a status
 * change come from the rules functions, so this code holds only widgets, rights and the order of
 * steps.
 */
#include "layouts/panelPage/modules/stock/warehouseModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/cardMenu.h"
#include "layouts/panelPage/modules/kit/details/confirmedController.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"
#include "layouts/panelPage/modules/stock/warehouseDialogs.h"
#include "layouts/panelPage/modules/stock/warehouseStockDialog.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr QRgb kBlue = 0xFF3B82F6;
// kStockRead opens the stock button and the item count, kStockManage the edit and status entries
// and the create button, kSync the sync entry alone.
const QString kStockRead = QStringLiteral("inventory.stock.read");
const QString kStockManage = QStringLiteral("inventory.stock.manage");
const QString kSync = QStringLiteral("inventory.warehouse.sync");

} // namespace

// ---- Card ----

WarehouseCard::WarehouseCard(WorkspaceCore &core, const Json &warehouse, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_core(core), m_warehouse(warehouse)
{
    setObjectName(QStringLiteral("warehouseCard"));
    const QString status = warehouseCardStatus(warehouse);
    const WarehouseStatusLook look = warehouseStatusLook(status);
    ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Warehouse, QColor::fromRgba(kBlue)),
                                               22, QColor::fromRgba(kBlue), warehouseCardName(warehouse),
                                               QStringLiteral("warehouseCardName"));
    // Colour 0 counts as false and means the theme's secondary text colour, which is what an
    // archived warehouse gets; a set value such as 0xFF10B981 is used as it is.
    const QColor chip = look.color ? QColor::fromRgba(look.color) : ThemaColor::textSecondary(this);
    layout.head->addWidget(moduleCardChip(look.label, chip, QStringLiteral("warehouseCardStatus"), this));
    layout.head->addStretch(1);
    // Asked once for both the item count in the detail line and the button below, so the two agree
    // on a card. A later change of this right reaches them when rebuild() replaces the card.
    const bool stockRead = core.hasPermission(kStockRead);
    QLabel *detail =
        moduleText(warehouseCardDetail(warehouse, core.stockBalances.get(), stockRead), 12, QFont::Normal, true, this);
    detail->setObjectName(QStringLiteral("warehouseCardDetail"));
    detail->setWordWrap(true);
    layout.texts->addWidget(detail);

    if (stockRead) {
        m_stock = new QPushButton(workspaceGlyph(WorkspaceGlyph::Box, QColor::fromRgba(kBlue)),
                                  QStringLiteral("Stokları Gör"), this);
        m_stock->setObjectName(QStringLiteral("warehouseCardStock"));
        m_stock->setProperty("panelButton", QStringLiteral("text"));
        m_stock->setAutoDefault(false);
        m_stock->setCursor(Qt::PointingHandCursor);
        connect(m_stock, &QPushButton::clicked, this, &WarehouseCard::stockRequested);
        layout.row->addWidget(m_stock, 0, Qt::AlignVCenter);
    }
    // One of the two rights is enough for a menu; fillMenu() then leaves out the entries of the
    // right that is missing.
    if (core.hasAnyPermission({kStockManage, kSync})) {
        m_menuButton = moduleCardAction(workspaceGlyph(WorkspaceGlyph::More, ThemaColor::textSecondary(this)),
                                        QStringLiteral("Depo İşlemleri"), QStringLiteral("warehouseCardMenu"), this);
        m_menu = new QMenu(m_menuButton);
        // Built as it opens: the rights and the status may have changed since the card was made.
        connect(m_menu, &QMenu::aboutToShow, this, &WarehouseCard::fillMenu);
        m_menuButton->setMenu(m_menu);
        // The button has no action of its own, so a press opens the menu at once instead of
        // waiting for a long press.
        m_menuButton->setPopupMode(QToolButton::InstantPopup);
        // The three dots say there is a menu; no arrow beside them.
        m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        layout.row->addWidget(m_menuButton, 0, Qt::AlignVCenter);
    }
    // The effect dims the card with everything on it but disables nothing: the stock button and
    // the menu of an archived warehouse still answer.
    if (look.faded) {
        m_faded = true;
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.62);
        setGraphicsEffect(effect);
    }
}

// The rights are asked anew at each opening, while the status is read from m_warehouse, which is
// set once in the constructor.
void WarehouseCard::fillMenu()
{
    fillCardMenu(m_menu,
                 warehouseMenuEntries(warehouseCardStatus(m_warehouse), m_core.hasPermission(kStockManage),
                                      m_core.hasPermission(kSync)),
                 QStringLiteral("warehouseMenu_"), this, [this](const QString &value) { Q_EMIT entryChosen(value); });
}

QStringList WarehouseCard::menuEntries() { return moduleCardMenuEntries(m_menu); }

// ---- Screen ----

WarehouseModule::WarehouseModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core,
                       moduleCardListOptions(QStringLiteral("warehouseModule"),
                                             workspaceGlyph(WorkspaceGlyph::Warehouse, Qt::black),
                                             QStringLiteral("Depo bulunamadı"),
                                             QStringLiteral("Stok takibi için ilk depo kartınızı oluşturabilirsiniz."),
                                             QStringLiteral("warehouseEmpty")),
                       parent),
      m_stock(stock)
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_refresh = moduleRefreshButton(QStringLiteral("warehouseRefresh"), "accountingAction", QStringLiteral("Yenile"),
                                    QColor::fromRgba(kBlue), actions);
    // Inside the constructor the parameter `core` hides the accessor of the same name, hence
    // `this->core()` in these lambdas.
    connect(m_refresh, &QToolButton::clicked, this, [this] { this->core().loadActiveModule(); });
    row->addWidget(m_refresh);
    m_transfer = new PanelPrimaryButton(
        QStringLiteral("Depo Transferi"), [this] { openTransfer(); },
        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white), QString(), actions);
    m_transfer->setObjectName(QStringLiteral("warehouseTransfer"));
    row->addWidget(m_transfer);
    m_create = new PanelPrimaryButton(
        QStringLiteral("Yeni Depo"), [this] { openCreate(); }, workspaceGlyph(WorkspaceGlyph::Warehouse, Qt::white),
        QString(), actions);
    m_create->setObjectName(QStringLiteral("warehouseCreate"));
    row->addWidget(m_create);
    // Both rights are needed; with just one of them the transfer is not offered.
    showWhenAllowed(m_transfer, [this] {
        return this->core().hasPermission(QStringLiteral("inventory.transfer.manage"))
               && this->core().hasPermission(QStringLiteral("inventory.product.read"));
    });
    showWhenAllowed(m_create, [this] { return this->core().hasPermission(kStockManage); });
    setHeader(moduleHeaderSpec({QStringLiteral("depo")}, QStringLiteral("Depolar"),
                               QStringLiteral("Depo kartları, şube kapsamı ve MYS AltYapı Sağlayıcı senkronizasyonu."),
                               WorkspaceGlyph::Warehouse, QStringLiteral("warehouseModuleHeader"), true),
              actions);

    // The cards depend on more than the warehouses: the balances feed the item count, and the
    // permissions decide the count, the stock button and whether there is a menu.
    onFieldsChanged(this, {&core.warehouses, &core.stockBalances, &core.products, &core.permissions},
                    [this] { rebuild(); });
    // First fill, so that rows the workspace already holds are shown without waiting for a change.
    rebuild();
}

WarehouseModule::~WarehouseModule() = default;

void WarehouseModule::rebuild()
{
    showCards(readOf(core().warehouses), core().warehouses.get(), [this](const Json &row) {
        auto *card = new WarehouseCard(core(), row, this);
        // Capturing the card is sound because it is also the sender: its connections end with it,
        // so neither lambda can run on a card that rebuild() has replaced.
        connect(card, &WarehouseCard::stockRequested, this, [this, card] { openStock(card->warehouse()); });
        connect(card, &WarehouseCard::entryChosen, this,
                [this, card](const QString &value) { runEntry(card->warehouse(), value); });
        return card;
    });
}

// A coroutine, so both arguments are taken by value: a reference into the card would dangle if the
// card were replaced during an await. The signal handler drops the task, which QCoro lets run on
// to its end.
QCoro::Task<void> WarehouseModule::runEntry(Json warehouse, QString value)
{
    const std::optional<QString> id = warehouseCardId(warehouse);
    if (!id)
        co_return;
    if (value == QLatin1String("edit")) {
        auto *dialog = new WarehouseEditDialog(core(), warehouse, this);
        dialog->open();
        co_return;
    }
    if (value == QLatin1String("sync")) {
        // The key is asked for under a name of its own for each warehouse: id 42 gives "sync/42",
        // so two warehouses do not share one.
        co_await core().syncWarehouse(*id, m_keyFor(QStringLiteral("sync/") + *id));
        co_return;
    }
    // What is left must be a status change; a value without a question ends here and nothing is
    // sent.
    const std::optional<WarehouseStatusQuestion> question =
        warehouseStatusQuestion(value, warehouseCardName(warehouse));
    if (!question)
        co_return;
    // A null core ends the change without a request. From here on only the returned core and this
    // coroutine's own locals are used, no member of the screen, since the screen may be gone once
    // the question is answered.
    if (WorkspaceCore *core = co_await confirmedController(this->core(), this->core(), question->title, question->text,
                                                           question->confirmLabel))
        co_await core->changeWarehouseStatus(*id, question->newStatus);
}

void WarehouseModule::openTransfer() { StockTransferDialog::openFor(core(), this); }

// open() returns at once and the dialog does its own sending; a new warehouse gets its card
// through the watched `warehouses` field.
void WarehouseModule::openCreate()
{
    auto *dialog = new WarehouseCreateDialog(core(), this);
    dialog->open();
}

// The dialog keeps a copy of the record, so replacing the cards while it is open does not affect
// it.
void WarehouseModule::openStock(const Json &warehouse)
{
    auto *dialog = new WarehouseStockDialog(core(), warehouse, this);
    dialog->open();
}

KORVANE_MODULE_SCREEN(WarehouseModule, StockFamily)

} // namespace korvane
