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
    ModuleListOptions options =
        moduleListOptions(QStringLiteral("logisticsModule"), logisticsGlyph(LogisticsGlyph::Route, logisticsBlue()),
                          QStringLiteral("Rota bulunamadı"),
                          QStringLiteral("Teslimat veya saha ziyaretleri için ilk rotanızı oluşturabilirsiniz."));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("routeEmpty");
    options.states.loadingTitle = QStringLiteral("Rotalar yükleniyor");
    options.states.loadingMessage = QStringLiteral("Durak ve teslimat durumları hazırlanıyor.");
    options.states.loadingName = QStringLiteral("routeLoading");
    options.policy.loadingHidesRows = true;
    return options;
}

QLabel *cardLine(const QString &text, const char *name, QWidget *parent)
{
    QLabel *line = moduleText(text, 12, QFont::Normal, true, parent);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

} // namespace

// ---- Card ----

RouteCard::RouteCard(const Json &route, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(routeCardTexts(route))
{
    setObjectName(QStringLiteral("routeCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, logisticsGlyph(LogisticsGlyph::Route, logisticsBlue()), 30,
                                                     logisticsBlue(), m_texts.title, QStringLiteral("routeCardTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    m_chip = new LogisticsStatusChip(m_texts.status, this);
    m_chip->setObjectName(QStringLiteral("routeCardStatus"));
    layout.head->addWidget(m_chip);
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.schedule, "routeCardSchedule", this));
    layout.texts->addWidget(cardLine(m_texts.stops, "routeCardStops", this));
    // A route without an id has no detail: its read would bring the whole list.
    if (!m_texts.id.isEmpty()) {
        m_detail = moduleCardAction(logisticsGlyph(LogisticsGlyph::Open, logisticsBlue()), QStringLiteral("Detay"),
                                    QStringLiteral("routeCardDetail"), this);
        connect(m_detail, &QToolButton::clicked, this, [this] { Q_EMIT detailRequested(m_texts.id); });
        layout.row->addWidget(m_detail, 0, Qt::AlignTop);
    }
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
    const QPointer<LogisticsModule> self(this);
    showCards(read, panel.logisticsRoutes.get(), [&](const Json &row) -> QWidget * {
        auto *card = new RouteCard(row, this);
        connect(card, &RouteCard::detailRequested, this, [self](const QString &id) {
            if (self)
                self->openDetail(id);
        });
        return card;
    });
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
