#include "layouts/panelPage/modules/people/hrPdksModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelStatusBadge.h"
#include "components/panelComponent/panelTextField.h"
#include "components/panelComponent/smartDataTable.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "components/panelComponent/flowLayout.h"
#include "layouts/panelPage/modules/kit/chosenLabels.h"
#include "layouts/panelPage/modules/people/hrPdksDialogs.h"
#include "layouts/panelPage/modules/people/hrPieces.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kEmployeeManage = QStringLiteral("hr.employee.manage");
const QString kAttendanceManage = QStringLiteral("hr.attendance.manage");
const QString kEmployeesTab = QStringLiteral("employees");
const QString kAttendanceTab = QStringLiteral("attendance");
constexpr int kFilterWidth = 240;

QColor accent() { return QColor::fromRgba(panelTone::accent); }

} // namespace

// ---- Attendance ----

HrAttendanceCard::HrAttendanceCard(const Json &record, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_texts(hrAttendanceTexts(record))
{
    setObjectName(QStringLiteral("hrAttendanceCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Clock, accent()), 22,
                                                     accent(), m_texts.heading, QStringLiteral("hrAttendanceHeading"));
    layout.title->setTextFormat(Qt::PlainText);
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("hrAttendanceStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    layout.texts->addWidget(hrCardLine(m_texts.times, "hrAttendanceTimes", false, this));
    layout.texts->addWidget(hrCardLine(m_texts.duration, "hrAttendanceDuration", false, this));
}

HrAttendanceList::HrAttendanceList(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller,
                       hrListOptions(QStringLiteral("hrAttendanceList"), WorkspaceGlyph::Clock,
                                     QStringLiteral("PDKS kaydı bulunamadı"),
                                     QStringLiteral("İlk giriş/çıkış kaydı oluşturulduğunda burada görünecektir."),
                                     QStringLiteral("PDKS kayıtları yükleniyor"),
                                     QStringLiteral("Giriş, çıkış ve çalışma süreleri hazırlanıyor.")),
                       parent)
{
    connect(&controller.hrAttendance, &ObservableBase::changed, this, &HrAttendanceList::rebuild);
    connect(&controller.hrLoading, &ObservableBase::changed, this, &HrAttendanceList::rebuild);
    rebuild();
}

void HrAttendanceList::rebuild()
{
    PanelController &panel = controller();
    showCards(readOf(panel.hrAttendance, &panel.hrLoading), panel.hrAttendance.get(),
              [this](const Json &row) { return new HrAttendanceCard(row, this); });
}

// ---- Screen ----

HrPdksModule::HrPdksModule(PanelController &controller, QWidget *parent)
    : ModuleTabsScreen(controller, QStringLiteral("hrPdksModule"), false, parent)
{
    // The kit's refresh and primary action, and the punch beside them for the attendance view.
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("hrRefresh"), QStringLiteral("Yeni Personel"),
        workspaceGlyph(WorkspaceGlyph::PersonAdd, Qt::white), QStringLiteral("hrEmployeeCreate"),
        [this] { openCreate(); }, [this] { refresh(); });
    m_create = actions.primary;
    m_punch = addPrimary(QStringLiteral("Giriş / Çıkış Kaydet"), [this] { openPunch(); },
                         workspaceGlyph(WorkspaceGlyph::Clock, Qt::white), QStringLiteral("hrPunchCreate"));
    addHeader(moduleHeaderSpec({QStringLiteral("pdks")}, QStringLiteral("PDKS & Personel Devam Takibi"),
                               QStringLiteral("Çalışan kartlarını, günlük giriş/çıkış saatlerini, "
                                              "gerçekleşen çalışma süresini ve fazla mesai bilgisini "
                                              "tek yerden takip edin."),
                               WorkspaceGlyph::Clock, QStringLiteral("hrPdksHeader")));

    addTabs(kEmployeesTab,
            {{kEmployeesTab, QStringLiteral("Personel Kartları"), [this] { return buildEmployees(); }, m_create,
              {kEmployeeManage}},
             {kAttendanceTab, QStringLiteral("Giriş / Çıkış Kayıtları"),
              [&] { return m_attendance = new HrAttendanceList(controller, this); }, m_punch, {kAttendanceManage}}},
            [this](const QString &key) { choose(key == kAttendanceTab ? View::Attendance : View::Employees); });

    // A new card names its branch by id; the branch's name comes from the branches list.
    watch({&controller.hrEmployees, &controller.branches}, [this] {
        showEmployeeRows();
        rebuildEmployees();
    });
    watch({&controller.hrLoading}, [this] { rebuildEmployees(); });
    watch({&controller.permissions}, [this] { showView(); });
    showEmployeeRows();
    rebuildEmployees();
    showView();
}

ModuleListScreen *HrPdksModule::buildEmployees()
{
    m_employees = new ModuleListScreen(
        controller(),
        hrListOptions(QStringLiteral("hrEmployeeList"), WorkspaceGlyph::People, QStringLiteral("Personel kartı bulunamadı"),
                      QStringLiteral("İlk çalışanınızı ekleyerek PDKS ve İK finans süreçlerini kullanmaya "
                                     "başlayabilirsiniz."),
                      QStringLiteral("Personeller yükleniyor"), QStringLiteral("Firma çalışan kartları hazırlanıyor.")),
        this);
    m_employees->addTopBlock(buildFilters());
    SmartDataTableOptions table;
    table.tableKey = QStringLiteral("hr_employees");
    table.columns = hrEmployeeColumns();
    table.searchHint = QStringLiteral("Personel tablosunda hızlı ara...");
    table.emptyTitle = QStringLiteral("Personel kartı bulunamadı");
    table.emptyMessage = QStringLiteral("İlk çalışanınızı ekleyerek PDKS ve İK süreçlerini kullanmaya başlayabilirsiniz.");
    table.lockedColumnKey = QStringLiteral("name");
    table.maxHeight = 560;
    table.onOpen = [this](const Json &row) { openRow(row); };
    SmartTableAction edit;
    edit.label = QStringLiteral("Personeli Düzenle");
    edit.icon = moduleGlyph(ModuleGlyph::Edit, accent());
    const QPointer<HrPdksModule> self(this);
    edit.onSelected = [self](Json row) -> QCoro::Task<void> {
        if (self)
            self->openEdit(row);
        co_return;
    };
    // Only for whoever may edit, and never for a card without the id its path needs.
    edit.visible = [this](const Json &row) -> std::optional<bool> {
        return canManageEmployees() && !hrEmployeeId(row).isEmpty();
    };
    table.actions.push_back(std::move(edit));
    m_table = new SmartDataTable(std::move(table), m_employees);
    m_table->setObjectName(QStringLiteral("hrEmployeeTable"));
    m_employees->setTable(m_table);
    return m_employees;
}

void HrPdksModule::showEmployeeRows()
{
    const PanelController &panel = controller();
    m_table->setRows(chosenLabelRows(panel.hrEmployees.get(), [&panel](const Json &card) {
        return hrEmployeeWithChosenLabels(card, panel.branches.get());
    }));
}

HrPdksModule::~HrPdksModule() = default;

QWidget *HrPdksModule::buildFilters()
{
    m_filterCard = moduleFilterCard(QStringLiteral("hrFilterCard"), this);
    auto *host = new QWidget(m_filterCard);
    cardColumn(m_filterCard)->addWidget(host);
    auto *flow = new FlowLayout(host, 12);
    flow->setContentsMargins(0, 0, 0, 0);

    PanelTextFieldOptions search;
    search.label = QStringLiteral("Personel Ara");
    search.hint = QStringLiteral("Ad, soyad veya personel no");
    search.textInputAction = PanelTextAction::done;
    search.onSubmitted = [this](const QString &) { refresh(); };
    m_search = namedTextField(QStringLiteral("hrSearchField"), search, host);
    m_search->setFixedWidth(kFilterWidth);
    flow->addWidget(m_search);

    QWidget *status = formDropdown(QStringLiteral("Durum"), hrStatusFilterChoices(), &m_statusCombo, host);
    m_statusCombo->setObjectName(QStringLiteral("hrStatusFilter"));
    status->setFixedWidth(kFilterWidth);
    flow->addWidget(status);

    // The button sits on the fields' input line, below their captions.
    auto *buttonBox = new QWidget(host);
    auto *buttonColumn = new QVBoxLayout(buttonBox);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->addStretch(1);
    m_filter = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white), QStringLiteral("hrFilterApply"),
                                  buttonBox);
    m_filter->setCursor(Qt::PointingHandCursor);
    m_filter->setIconSize(QSize(15, 15));
    connect(m_filter, &QPushButton::clicked, this, &HrPdksModule::refresh);
    buttonColumn->addWidget(m_filter);
    buttonBox->setFixedHeight(m_search->sizeHint().height());
    flow->addWidget(buttonBox);
    return m_filterCard;
}

bool HrPdksModule::canManageEmployees() const { return controller().hasPermission(kEmployeeManage); }

void HrPdksModule::choose(View view)
{
    m_view = view;
    showView();
    // Started, not awaited: the lists and the loading flag tell the views how it went.
    if (view == View::Employees)
        controller().loadHrEmployees();
    else
        controller().loadHrAttendance();
}

void HrPdksModule::refresh()
{
    if (m_view == View::Attendance) {
        controller().loadHrAttendance();
        return;
    }
    controller().loadHrEmployees(formComboValue(m_statusCombo).value_or(QString()), m_search->text());
}

void HrPdksModule::showView() { showKey(m_view == View::Employees ? kEmployeesTab : kAttendanceTab); }

void HrPdksModule::rebuildEmployees()
{
    const ModuleListRead read = m_employees->readOf(controller().hrEmployees, &controller().hrLoading);
    refreshButton()->setEnabled(!read.loading);
    m_employees->showTable(read, controller().hrEmployees.get().size());
}

void HrPdksModule::openRow(const Json &card)
{
    // Remembered whatever follows; not waited for.
    if (std::optional<Json> ref = hrEmployeeEntityRef(card))
        controller().rememberRecentEntity(std::move(*ref));
    if (canManageEmployees() && !hrEmployeeId(card).isEmpty())
        openEdit(card);
}

HrEmployeeDialog *HrPdksModule::openCreate()
{
    auto *dialog = new HrEmployeeDialog(controller(), std::nullopt, this);
    dialog->open();
    return dialog;
}

HrEmployeeDialog *HrPdksModule::openEdit(const Json &card)
{
    auto *dialog = new HrEmployeeDialog(controller(), card, this);
    dialog->open();
    return dialog;
}

HrPunchDialog *HrPdksModule::openPunch()
{
    auto *dialog = new HrPunchDialog(controller(), this);
    dialog->open();
    return dialog;
}

} // namespace korvane
