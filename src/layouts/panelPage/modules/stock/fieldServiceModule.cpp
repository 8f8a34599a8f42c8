#include "layouts/panelPage/modules/stock/fieldServiceModule.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/stock/fieldServiceDetailDialog.h"
#include "layouts/panelPage/modules/stock/fieldServiceDialogs.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("field_service.manage");

QIcon jobGlyph() { return workspaceGlyph(WorkspaceGlyph::Headset, logisticsBlue()); }

ModuleListOptions jobListOptions()
{
    return recordListOptions({QStringLiteral("fieldServiceModule"), jobGlyph(),
                              QStringLiteral("Saha servis kaydı bulunamadı"),
                              QStringLiteral("Bakım, kurulum veya müşteri servis işleri burada takip edilir."),
                              QStringLiteral("fieldService"), QStringLiteral("Servis kayıtları yükleniyor"),
                              QStringLiteral("Müşteri, planlama ve saha durumları hazırlanıyor.")});
}

} // namespace

// ---- Card ----

FieldServiceCard::FieldServiceCard(const Json &job, QWidget *parent)
    : RecordCard(parent), m_texts(fieldServiceCardTexts(job))
{
    setObjectName(QStringLiteral("fieldServiceCard"));
    const ModuleCardLayout layout =
        moduleCardLayout(this, jobGlyph(), 30, logisticsBlue(), m_texts.title, QStringLiteral("fieldServiceCardTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    m_chip = new LogisticsStatusChip(m_texts.status, this);
    m_chip->setObjectName(QStringLiteral("fieldServiceCardStatus"));
    layout.head->addWidget(m_chip);
    layout.head->addStretch(1);
    layout.texts->addWidget(recordCardLine(m_texts.customer, "fieldServiceCardCustomer", this));
    layout.texts->addWidget(recordCardLine(m_texts.schedule, "fieldServiceCardSchedule", this));
    addDetailAction(layout.row, m_texts.id, logisticsGlyph(LogisticsGlyph::Open, logisticsBlue()), QStringLiteral("Detay"),
                    QStringLiteral("fieldServiceCardDetail"));
}

// ---- Screen ----

FieldServiceModule::FieldServiceModule(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, jobListOptions(), parent)
{
    const ModuleHeaderActions actions =
        moduleHeaderActions(QStringLiteral("fieldServiceRefresh"), QStringLiteral("Yenile"),
                            QStringLiteral("Yeni Servis Kaydı"), logisticsGlyph(LogisticsGlyph::CalendarCheck, Qt::white),
                            QStringLiteral("fieldServiceCreate"), [this] { openCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &FieldServiceModule::refresh);
    m_create = actions.primary;
    showWhenAllowed(m_create, [this] { return canManage(); });
    m_header = setHeader(moduleHeaderSpec({QStringLiteral("saha")}, QStringLiteral("Saha Servis & Bakım"),
                                          QStringLiteral("Müşteri servis işini planlayın, ekibin sahadaki aşamalarını, "
                                                         "görevleri ve kullanılan stok parçalarını tek kayıtta izleyin."),
                                          WorkspaceGlyph::Headset, QStringLiteral("fieldServiceModuleHeader")),
                         actions.box);
    addTopBlock(buildFilter());

    connect(&controller.fieldServiceJobs, &ObservableBase::changed, this, &FieldServiceModule::rebuild);
    connect(&controller.fieldServiceLoading, &ObservableBase::changed, this, &FieldServiceModule::rebuild);
    rebuild();
}

FieldServiceModule::~FieldServiceModule() = default;

QWidget *FieldServiceModule::buildFilter()
{
    PanelCard *card = moduleFilterCard(QStringLiteral("fieldServiceFilterCard"), this);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QWidget *status = formDropdown(QStringLiteral("Durum"), fieldServiceStatusChoices(), &m_statusCombo, card);
    m_statusCombo->setObjectName(QStringLiteral("fieldServiceStatusFilter"));
    status->setFixedWidth(240);
    row->addWidget(status, 0, Qt::AlignBottom);
    QWidget *priority =
        formDropdown(QStringLiteral("Öncelik"), fieldServicePriorityFilterChoices(), &m_priorityCombo, card);
    m_priorityCombo->setObjectName(QStringLiteral("fieldServicePriorityFilter"));
    priority->setFixedWidth(200);
    row->addWidget(priority, 0, Qt::AlignBottom);
    m_filter = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white),
                                  QStringLiteral("fieldServiceFilterApply"), card);
    m_filter->setCursor(Qt::PointingHandCursor);
    m_filter->setIconSize(QSize(15, 15));
    m_filter->setMinimumHeight(44);
    row->addWidget(m_filter, 0, Qt::AlignBottom);
    row->addStretch(1);
    cardColumn(card)->addLayout(row);
    // Choosing only records the choice; "Filtrele" reads.
    connect(m_statusCombo, &QComboBox::activated, this, [this] { m_status = formComboValue(m_statusCombo); });
    connect(m_priorityCombo, &QComboBox::activated, this,
            [this] { m_priority = formComboValue(m_priorityCombo); });
    connect(m_filter, &QPushButton::clicked, this, &FieldServiceModule::refresh);
    return card;
}

bool FieldServiceModule::canManage() const { return controller().hasPermission(kManage); }

void FieldServiceModule::refresh()
{
    controller().loadFieldServiceJobs(m_status.value_or(QString()), m_priority.value_or(QString()));
}

void FieldServiceModule::rebuild()
{
    PanelController &panel = controller();
    const ModuleListRead read = readOf(panel.fieldServiceJobs, &panel.fieldServiceLoading);
    m_refresh->setEnabled(!read.loading);
    showRecordCards(
        *this, read, panel.fieldServiceJobs.get(), [this](const Json &row) { return new FieldServiceCard(row, this); },
        [this](const QString &id) { openDetail(id); });
}

FieldServiceCreateDialog *FieldServiceModule::openCreate()
{
    auto *dialog = new FieldServiceCreateDialog(controller(), this);
    dialog->open();
    return dialog;
}

FieldServiceDetailDialog *FieldServiceModule::openDetail(const QString &jobId)
{
    if (jobId.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new FieldServiceDetailDialog(controller(), jobId, canManage(), this);
    dialog->open();
    return dialog;
}

} // namespace korvane
