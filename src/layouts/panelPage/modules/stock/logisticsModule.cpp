#include "layouts/panelPage/modules/stock/logisticsModule.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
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

LogisticsModule::LogisticsModule(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, routeListOptions(), parent)
{
    const ModuleHeaderActions actions = moduleHeaderActions(
        QStringLiteral("routeRefresh"), QStringLiteral("Yenile"), QStringLiteral("Yeni Rota"),
        logisticsGlyph(LogisticsGlyph::AddRoute, Qt::white), QStringLiteral("routeCreate"), [this] { openCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &LogisticsModule::refresh);
    m_create = actions.primary;
    showWhenAllowed(m_create, [this] { return canManage(); });
    m_header = setHeader(moduleHeaderSpec({QStringLiteral("sevkiyat")}, QStringLiteral("Lojistik & Rota Planlama"),
                                          QStringLiteral("Teslimat ve ziyaret rotalarını planlayın, araç/sürücü "
                                                         "bilgisini kaydedin ve durak sonuçlarını sahadan takip edin."),
                                          WorkspaceGlyph::Truck, QStringLiteral("logisticsModuleHeader")),
                         actions.box);
    addTopBlock(buildFilter());

    connect(&controller.logisticsRoutes, &ObservableBase::changed, this, &LogisticsModule::rebuild);
    connect(&controller.logisticsLoading, &ObservableBase::changed, this, &LogisticsModule::rebuild);
    rebuild();
}

LogisticsModule::~LogisticsModule() = default;

QWidget *LogisticsModule::buildFilter()
{
    PanelCard *card = moduleFilterCard(QStringLiteral("routeFilterCard"), this);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QWidget *choice = formDropdown(QStringLiteral("Durum"), routeStatusFilterChoices(), &m_statusCombo, card);
    m_statusCombo->setObjectName(QStringLiteral("routeStatusFilter"));
    choice->setFixedWidth(260);
    row->addWidget(choice, 0, Qt::AlignBottom);
    m_filter = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white), QStringLiteral("routeFilterApply"),
                                  card);
    m_filter->setCursor(Qt::PointingHandCursor);
    m_filter->setIconSize(QSize(15, 15));
    m_filter->setMinimumHeight(44);
    row->addWidget(m_filter, 0, Qt::AlignBottom);
    row->addStretch(1);
    cardColumn(card)->addLayout(row);
    connect(m_statusCombo, &QComboBox::activated, this,
            [this] { chooseStatus(formComboValue(m_statusCombo)); });
    connect(m_filter, &QPushButton::clicked, this, &LogisticsModule::refresh);
    return card;
}

bool LogisticsModule::canManage() const { return controller().hasPermission(kManage); }

void LogisticsModule::chooseStatus(const std::optional<QString> &status) { m_status = status; }

void LogisticsModule::refresh() { controller().loadLogisticsRoutes(m_status.value_or(QString())); }

void LogisticsModule::rebuild()
{
    PanelController &panel = controller();
    const ModuleListRead read = readOf(panel.logisticsRoutes, &panel.logisticsLoading);
    m_refresh->setEnabled(!read.loading);
    showRecordCards(
        *this, read, panel.logisticsRoutes.get(), [this](const Json &row) { return new RouteCard(row, this); },
        [this](const QString &id) { openDetail(id); });
}

RouteCreateDialog *LogisticsModule::openCreate()
{
    auto *dialog = new RouteCreateDialog(controller(), this);
    dialog->open();
    return dialog;
}

RouteDetailDialog *LogisticsModule::openDetail(const QString &routeId)
{
    if (routeId.trimmed().isEmpty())
        return nullptr;
    // The manage right as it is now: the detail follows it for as long as it is open.
    auto *dialog = new RouteDetailDialog(controller(), routeId, canManage(), this);
    dialog->open();
    return dialog;
}

} // namespace korvane
