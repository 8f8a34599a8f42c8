#include "layouts/panelPage/modules/sales/posModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/posDialogs.h"
#include "layouts/panelPage/modules/sales/posSaleDialog.h"
#include "layouts/panelPage/modules/sales/salesRecordLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("pos.manage");
const QString kSalesTab = QStringLiteral("sales");
const QString kTerminalsTab = QStringLiteral("terminals");

// The POS tiles' blue.
QColor accent() { return QColor(0xFF3B82F6); }

ModuleListOptions salesListOptions()
{
    return recordListOptions(
        {QStringLiteral("posSaleList"), workspaceGlyph(WorkspaceGlyph::Receipt, accent()),
         QStringLiteral("POS satışı bulunamadı"),
         QStringLiteral("Aktif terminal oluşturduktan sonra ilk perakende satışınızı kaydedebilirsiniz."),
         QStringLiteral("posSale"), QStringLiteral("POS satışları hazırlanıyor"),
         QStringLiteral("Perakende satış kayıtları okunuyor.")});
}

ModuleListOptions terminalListOptions()
{
    return moduleCardListOptions(
        QStringLiteral("posTerminalList"), workspaceGlyph(WorkspaceGlyph::Payments, accent()),
        QStringLiteral("POS terminali bulunamadı"),
        QStringLiteral("Her terminal bir depo ile eşleşir. Satış yapmadan önce satış noktanızı oluşturun."));
}

EdocFilterBar::Options filterOptions()
{
    EdocFilterBar::Options filter;
    filter.objectName = QStringLiteral("posSaleFilterBar");
    filter.statusLabel = QStringLiteral("Satış Durumu");
    filter.statusChoices = posStatusFilterChoices();
    filter.kindLabel = QStringLiteral("Terminal");
    filter.kindChoices = posTerminalFilterChoices({});
    filter.clear = false;
    filter.breakpoint = 640;
    return filter;
}

} // namespace

// ---- Cards ----

PosTerminalCard::PosTerminalCard(const Json &terminal, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_texts(posTerminalCardTexts(terminal))
{
    setObjectName(QStringLiteral("posTerminalCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Payments, accent()), 24,
                                                     accent(), m_texts.title, QStringLiteral("posTerminalTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    layout.head->addStretch(1);
    m_warehouse = edocCardLine(m_texts.warehouse, "posTerminalWarehouse", true, this);
    layout.texts->addWidget(m_warehouse);
    m_badge = new PanelStatusBadge(m_texts.status, this);
    m_badge->setObjectName(QStringLiteral("posTerminalStatus"));
    layout.row->addWidget(m_badge, 0, Qt::AlignVCenter);
}

PosSaleCard::PosSaleCard(const Json &sale, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(posSaleCardTexts(sale))
{
    setObjectName(QStringLiteral("posSaleCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Receipt, accent()), 42,
                                                     accent(), m_texts.title, QStringLiteral("posSaleTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    m_badge = new PanelStatusBadge(m_texts.statusText, this);
    m_badge->setObjectName(QStringLiteral("posSaleStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_terminal = edocCardLine(m_texts.terminal, "posSaleTerminal", true, this);
    m_total = edocCardLine(m_texts.total, "posSaleTotal", false, this);
    layout.texts->addWidget(m_terminal);
    layout.texts->addWidget(m_total);
    if (posVoidOffered(sale, canManage)) {
        m_void = moduleCardAction(moduleGlyph(ModuleGlyph::Undo, accent()), QStringLiteral("Satışı Geri Al"),
                                  QStringLiteral("posSaleVoid"), this);
        connect(m_void, &QToolButton::clicked, this, [this] { Q_EMIT voidRequested(m_texts.id); });
        layout.row->addWidget(m_void, 0, Qt::AlignTop);
    }
}

// ---- Screen ----

PosModule::PosModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : ModuleTabsScreen(core, QStringLiteral("posModule"), false, parent), m_sales(sales)
{
    ModuleHeaderAction terminal{QStringLiteral("Yeni Terminal"), workspaceGlyph(WorkspaceGlyph::Payments, accent()),
                                QStringLiteral("posTerminalCreate"), [this] { openTerminal(); }};
    ModuleHeaderAction sale{QStringLiteral("Yeni Satış"), workspaceGlyph(WorkspaceGlyph::Receipt, Qt::white),
                            QStringLiteral("posSaleCreate"), [this] { openSale(); }};
    const ModuleHeaderPair actions = moduleHeaderPair(terminal, sale);
    m_newTerminal = actions.outlined;
    m_newSale = actions.primary;
    // The screen's own description, not the catalogue's shorter one.
    addHeader(moduleHeaderSpec({QStringLiteral("pos")}, QStringLiteral("POS & Perakende Satış"),
                               QStringLiteral("Mağaza veya satış noktanızdaki perakende satışları stok, "
                                              "tahsilat ve muhasebe etkileriyle birlikte yönetin."),
                               WorkspaceGlyph::Payments, QStringLiteral("posModuleHeader")),
              actions.box);

    // Both header buttons stand for the whole screen, not for one tab.
    addTabs(kSalesTab,
            {{kSalesTab, QStringLiteral("Satışlar"), [this] { return buildSales(); }},
             {kTerminalsTab, QStringLiteral("Terminaller"),
              [this] { return m_terminals = new ModuleListScreen(this->core(), terminalListOptions(), this); }}},
            [this](const QString &key) { choose(key == kTerminalsTab ? Tab::Terminals : Tab::Sales); });
    tabs()->setObjectName(QStringLiteral("posTabs"));

    watch({&sales.posSales, &sales.posLoading}, [this] { rebuildSales(); });
    // A sale names its terminal, a terminal its warehouse, from their lists.
    watch({&sales.posTerminals}, [this] {
        rebuildTerminals();
        rebuildSales();
        showHeaderActions();
    });
    watch({&core.warehouses}, [this] { rebuildTerminals(); });
    watch({&core.permissions}, [this] {
        rebuildSales();
        showHeaderActions();
    });
    rebuildSales();
    rebuildTerminals();
    showHeaderActions();
    showTab();
}

PosModule::~PosModule() = default;

ModuleListScreen *PosModule::buildSales()
{
    m_saleList = new ModuleListScreen(core(), salesListOptions(), this);
    m_filter = new EdocFilterBar(filterOptions(), m_saleList);
    m_saleList->addTopBlock(m_filter);
    // A choice only waits for "Filtrele".
    connect(m_filter, &EdocFilterBar::statusChosen, this, [this](const QString &status) {
        m_status = status.isEmpty() ? std::nullopt : std::optional<QString>(status);
    });
    connect(m_filter, &EdocFilterBar::kindChosen, this, [this](const QString &terminal) {
        m_terminal = terminal.isEmpty() ? std::nullopt : std::optional<QString>(terminal);
    });
    connect(m_filter, &EdocFilterBar::applyRequested, this, &PosModule::refresh);
    return m_saleList;
}

bool PosModule::canManage() const { return core().hasPermission(kManage); }

void PosModule::choose(Tab tab)
{
    m_tab = tab;
    showTab();
}

void PosModule::refresh()
{
    if (m_tab == Tab::Terminals) {
        m_sales.loadPosTerminals();
        return;
    }
    if (m_sales.posLoading.get())
        return;
    m_sales.loadPosSales(m_status.value_or(QString()), m_terminal.value_or(QString()));
}

void PosModule::showTab() { showKey(m_tab == Tab::Sales ? kSalesTab : kTerminalsTab); }

void PosModule::showHeaderActions()
{
    const bool manage = canManage();
    m_newTerminal->setVisible(manage);
    m_newSale->setVisible(manage);
    m_newSale->setEnabled(!m_sales.posTerminals.get().empty());
}

void PosModule::rebuildSales()
{
    m_filter->filterButton()->setEnabled(!m_sales.posLoading.get());
    const bool manage = canManage();
    const QPointer<PosModule> self(this);
    m_saleList->showCards(m_saleList->readOf(m_sales.posSales, &m_sales.posLoading), m_sales.posSales.get(),
                          [&](const Json &row) -> QWidget * {
                              auto *card =
                                  new PosSaleCard(posSaleShown(row, m_sales.posTerminals.get()), manage, m_saleList);
                              connect(card, &PosSaleCard::voidRequested, this, [self](const QString &id) {
                                  if (self)
                                      self->openVoid(id);
                              });
                              return card;
                          });
}

void PosModule::rebuildTerminals()
{
    formRefillChoices(m_filter->kindCombo(), posTerminalFilterChoices(m_sales.posTerminals.get()), m_terminal);
    m_terminals->showCards(m_terminals->readOf(m_sales.posTerminals), m_sales.posTerminals.get(),
                           [this](const Json &row) {
                               return new PosTerminalCard(posTerminalShown(row, core().warehouses.get()), m_terminals);
                           });
}

PosTerminalDialog *PosModule::openTerminal()
{
    auto *dialog = new PosTerminalDialog(core(), m_sales, this);
    dialog->open();
    return dialog;
}

PosSaleDialog *PosModule::openSale()
{
    auto *dialog = new PosSaleDialog(core(), m_sales, this);
    dialog->open();
    return dialog;
}

PosVoidDialog *PosModule::openVoid(const QString &saleId)
{
    auto *dialog = new PosVoidDialog(core(), m_sales, saleId, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(PosModule, SalesFamily)

} // namespace korvane
