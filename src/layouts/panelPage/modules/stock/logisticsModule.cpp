/*
 * Shows the routes of the shared StockFamily as a filterable list of cards and opens the dialogs
 * that create a route or show one. Each card is made from a row after routeShown has combined it
 * with the warehouses, so a change of warehouses rebuilds the list. The chosen status is held in
 * m_status and goes into a read when refresh() runs. The StockFamily must outlive the screen,
 * which keeps a reference to it and hands pointers to its fields to the base class.
 */
#include "layouts/panelPage/modules/stock/logisticsModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/routeDetailDialog.h"
#include "layouts/panelPage/modules/stock/routeDialogs.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

RecordCardListSpec routeListSpec(const StockFamily &stock)
{
    // The braces fill the spec by position and many neighbours are plain strings, so two of them
    // swapped would still compile and show the wrong text. The last two entries are addresses of
    // the family's own list and loading state, not copies.
    return {{QStringLiteral("logisticsModule"), logisticsGlyph(LogisticsGlyph::Route, logisticsBlue()),
             QStringLiteral("Rota bulunamadı"),
             QStringLiteral("Teslimat veya saha ziyaretleri için ilk rotanızı oluşturabilirsiniz."),
             QStringLiteral("route"), QStringLiteral("Rotalar yükleniyor"),
             QStringLiteral("Durak ve teslimat durumları hazırlanıyor.")},
            {QStringLiteral("routeRefresh"), QStringLiteral("Yeni Rota"),
             logisticsGlyph(LogisticsGlyph::AddRoute, Qt::white), QStringLiteral("routeCreate"),
             moduleHeaderSpec({QStringLiteral("sevkiyat")}, QStringLiteral("Lojistik & Rota Planlama"),
                              QStringLiteral("Teslimat ve ziyaret rotalarını planlayın, araç/sürücü "
                                             "bilgisini kaydedin ve durak sonuçlarını sahadan takip edin."),
                              WorkspaceGlyph::Truck, QStringLiteral("logisticsModuleHeader"))},
            QStringLiteral("logistics.route.manage"),
            &stock.logisticsRoutes,
            &stock.logisticsLoading};
}

} // namespace

// ---- Card ----

RouteCard::RouteCard(const Json &route, QWidget *parent) : RecordCard(parent), m_texts(routeCardTexts(route))
{
    // The initialiser list has already filled m_texts, so its lines can be used here. The chip is
    // made in the callback because it needs the card widget as its parent; m_chip is null until
    // then.
    buildFace({QStringLiteral("routeCard"),
               logisticsGlyph(LogisticsGlyph::Route, logisticsBlue()),
               logisticsBlue(),
               m_texts.title,
               [this](QWidget *card) { return m_chip = new LogisticsStatusChip(m_texts.status, card); },
               {{{m_texts.schedule, "routeCardSchedule"}, {m_texts.stops, "routeCardStops"}}},
               m_texts.id,
               logisticsGlyph(LogisticsGlyph::Open, logisticsBlue())});
}

// ---- Screen ----

LogisticsModule::LogisticsModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : RecordCardListScreen(core, routeListSpec(stock), parent), m_stock(stock)
{
    // Built in the body, after the default initialisers of the members; they would otherwise set
    // m_statusCombo and m_filter back to null.
    addTopBlock(buildFilter());
    connect(&core.warehouses, &ObservableBase::changed, this, &LogisticsModule::rebuild); // the cards' warehouse
    // The first build belongs here and not in the base constructor, where a call to makeCard()
    // could not yet reach this class.
    rebuild();
}

LogisticsModule::~LogisticsModule() = default;

QWidget *LogisticsModule::buildFilter()
{
    const DropdownFilter filter = dropdownFilterCard(
        QStringLiteral("routeFilterCard"),
        {{QStringLiteral("Durum"), routeStatusFilterChoices(), QStringLiteral("routeStatusFilter"), 260, &m_status}},
        QStringLiteral("routeFilterApply"), [this] { refresh(); }, this);
    m_statusCombo = filter.combos[0];
    m_filter = filter.apply;
    return filter.card;
}

void LogisticsModule::chooseStatus(const std::optional<QString> &status) { m_status = status; }

// With no status chosen an empty text is passed; a chosen PLANNED goes as it is.
void LogisticsModule::refresh() { m_stock.loadLogisticsRoutes(m_status.value_or(QString())); }

RecordCard *LogisticsModule::makeCard(const Json &row)
{
    return new RouteCard(routeShown(row, core().warehouses.get()), this);
}

RouteCreateDialog *LogisticsModule::openCreate() { return opened(new RouteCreateDialog(core(), m_stock, this)); }

RouteDetailDialog *LogisticsModule::openDetail(const QString &routeId)
{
    // The manage right as it is now: the detail follows it for as long as it is open.
    return openedDetail<RouteDetailDialog>(routeId, m_stock);
}

KORVANE_MODULE_SCREEN(LogisticsModule, StockFamily)

} // namespace korvane
