#include "layouts/panelPage/modules/stock/logisticsModule.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/kit/recordListTop.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/routeDetailDialog.h"
#include "layouts/panelPage/modules/stock/routeDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("logistics.route.manage");

ModuleListOptions routeListOptions()
{
    return recordListOptions({QStringLiteral("logisticsModule"), logisticsGlyph(LogisticsGlyph::Route, logisticsBlue()),
                              QStringLiteral("Rota bulunamadı"),
                              QStringLiteral("Teslimat veya saha ziyaretleri için ilk rotanızı oluşturabilirsiniz."),
                              QStringLiteral("route"), QStringLiteral("Rotalar yükleniyor"),
                              QStringLiteral("Durak ve teslimat durumları hazırlanıyor.")});
}

} // namespace

// ---- Card ----

RouteCard::RouteCard(const Json &route, QWidget *parent)
    : RecordCard(parent), m_texts(routeCardTexts(route))
{
    setObjectName(QStringLiteral("routeCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, logisticsGlyph(LogisticsGlyph::Route, logisticsBlue()), 30,
                                                     logisticsBlue(), m_texts.title, QStringLiteral("routeCardTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    m_chip = new LogisticsStatusChip(m_texts.status, this);
    m_chip->setObjectName(QStringLiteral("routeCardStatus"));
    layout.head->addWidget(m_chip);
    layout.head->addStretch(1);
    layout.texts->addWidget(recordCardLine(m_texts.schedule, "routeCardSchedule", this));
    layout.texts->addWidget(recordCardLine(m_texts.stops, "routeCardStops", this));
    addDetailAction(layout.row, m_texts.id, logisticsGlyph(LogisticsGlyph::Open, logisticsBlue()), QStringLiteral("Detay"),
                    QStringLiteral("routeCardDetail"));
}

// ---- Screen ----

LogisticsModule::LogisticsModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core, routeListOptions(), parent), m_stock(stock)
{
    m_top = setRecordListHeader(
        *this,
        {QStringLiteral("routeRefresh"), QStringLiteral("Yeni Rota"), logisticsGlyph(LogisticsGlyph::AddRoute, Qt::white),
         QStringLiteral("routeCreate"),
         moduleHeaderSpec({QStringLiteral("sevkiyat")}, QStringLiteral("Lojistik & Rota Planlama"),
                          QStringLiteral("Teslimat ve ziyaret rotalarını planlayın, araç/sürücü "
                                         "bilgisini kaydedin ve durak sonuçlarını sahadan takip edin."),
                          WorkspaceGlyph::Truck, QStringLiteral("logisticsModuleHeader"))},
        [this] { refresh(); }, [this] { openCreate(); }, [this] { return canManage(); });
    addTopBlock(buildFilter());

    connect(&stock.logisticsRoutes, &ObservableBase::changed, this, &LogisticsModule::rebuild);
    connect(&stock.logisticsLoading, &ObservableBase::changed, this, &LogisticsModule::rebuild);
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

bool LogisticsModule::canManage() const { return core().hasPermission(kManage); }

void LogisticsModule::chooseStatus(const std::optional<QString> &status) { m_status = status; }

void LogisticsModule::refresh() { m_stock.loadLogisticsRoutes(m_status.value_or(QString())); }

void LogisticsModule::rebuild()
{
    StockFamily &stock = m_stock;
    const ModuleListRead read = readOf(stock.logisticsRoutes, &stock.logisticsLoading);
    m_top.refresh->setEnabled(!read.loading);
    showRecordCards(
        *this, read, stock.logisticsRoutes.get(), [this](const Json &row) { return new RouteCard(row, this); },
        [this](const QString &id) { openDetail(id); });
}

RouteCreateDialog *LogisticsModule::openCreate()
{
    auto *dialog = new RouteCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

RouteDetailDialog *LogisticsModule::openDetail(const QString &routeId)
{
    if (routeId.trimmed().isEmpty())
        return nullptr;
    // The manage right as it is now: the detail follows it for as long as it is open.
    auto *dialog = new RouteDetailDialog(core(), m_stock, routeId, canManage(), this);
    dialog->open();
    return dialog;
}

} // namespace korvane
