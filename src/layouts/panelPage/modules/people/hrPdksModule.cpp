/*
 * Shows the employee table and the attendance cards as two tabs and opens the forms that change
 * them. Data moves one way: choosing a tab or refreshing only starts a load on PeopleFamily, and
 * the screen redraws when the observables it watches change. The constructor's order matters,
 * since the header buttons must exist before the tabs that name them, and the employee tab must
 * have built its list and table before the first draw uses them. Edit permission is asked for at
 * the moment it is needed and not stored.
 */
#include "layouts/panelPage/modules/people/hrPdksModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/lists/listTable.h"
#include "layouts/panelPage/modules/people/hrPdksDialogs.h"
#include "layouts/panelPage/modules/people/hrPieces.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Used twice: with the create button of the employee tab, and in canManageEmployees for editing a
// row.
const QString kEmployeeManage = QStringLiteral("hr.employee.manage");
const QString kAttendanceManage = QStringLiteral("hr.attendance.manage");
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
    // The heading contains the employee's name from the record. As plain text, a name with angle
    // brackets is shown as it is and not rendered as markup.
    layout.title->setTextFormat(Qt::PlainText);
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("hrAttendanceStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    layout.texts->addWidget(hrCardLine(m_texts.times, "hrAttendanceTimes", false, this));
    layout.texts->addWidget(hrCardLine(m_texts.duration, "hrAttendanceDuration", false, this));
}

HrAttendanceList::HrAttendanceList(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : ModuleListScreen(core,
                       hrListOptions(QStringLiteral("hrAttendanceList"), WorkspaceGlyph::Clock,
                                     QStringLiteral("PDKS kaydı bulunamadı"),
                                     QStringLiteral("İlk giriş/çıkış kaydı oluşturulduğunda burada görünecektir."),
                                     QStringLiteral("PDKS kayıtları yükleniyor"),
                                     QStringLiteral("Giriş, çıkış ve çalışma süreleri hazırlanıyor.")),
                       parent),
      m_people(people)
{
    // Records and loading flag change separately, and the view depends on both: the same empty
    // list means "loading" or "nothing found" according to the flag.
    connect(&people.hrAttendance, &ObservableBase::changed, this, &HrAttendanceList::rebuild);
    connect(&people.hrLoading, &ObservableBase::changed, this, &HrAttendanceList::rebuild);
    // The signals report later changes only, so what is already loaded has to be drawn once here.
    rebuild();
}

// Makes new cards from the whole list on each call. A card works out its texts once, in its
// constructor, so a changed record is shown by a new card and not by updating the old one.
void HrAttendanceList::rebuild()
{
    PeopleFamily &people = m_people;
    showCards(readOf(people.hrAttendance, &people.hrLoading), people.hrAttendance.get(),
              [this](const Json &row) { return new HrAttendanceCard(row, this); });
}

// ---- Screen ----

HrPdksModule::HrPdksModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : EnumTabsScreen(core, QStringLiteral("hrPdksModule"), false, parent,
                     {{View::Employees, QStringLiteral("employees")},
                      {View::Attendance, QStringLiteral("attendance")}}),
      m_people(people)
{
    // The kit's refresh and primary action, and the punch beside them for the attendance view.
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("hrRefresh"), QStringLiteral("Yeni Personel"),
        workspaceGlyph(WorkspaceGlyph::PersonAdd, Qt::white), QStringLiteral("hrEmployeeCreate"),
        [this] { openCreate(); }, [this] { refresh(); });
    // Both buttons are kept before addEnumTabs below, which takes their pointers by value;
    // assigned later, the tabs would receive null.
    m_create = actions.primary;
    m_punch = addPrimary(
        QStringLiteral("Giriş / Çıkış Kaydet"), [this] { openPunch(); },
        workspaceGlyph(WorkspaceGlyph::Clock, Qt::white), QStringLiteral("hrPunchCreate"));
    addHeader(moduleHeaderSpec({QStringLiteral("pdks")}, QStringLiteral("PDKS & Personel Devam Takibi"),
                               QStringLiteral("Çalışan kartlarını, günlük giriş/çıkış saatlerini, "
                                              "gerçekleşen çalışma süresini ve fazla mesai bilgisini "
                                              "tek yerden takip edin."),
                               WorkspaceGlyph::Clock, QStringLiteral("hrPdksHeader")));

    // Each entry ties a view to its key, its chip text, the function that builds it, the header
    // button that belongs to it and the permission for that button.
    addEnumTabs({{keyOf(View::Employees),
                  QStringLiteral("Personel Kartları"),
                  [this] { return buildEmployees(); },
                  m_create,
                  {kEmployeeManage}},
                 {keyOf(View::Attendance),
                  QStringLiteral("Giriş / Çıkış Kayıtları"),
                  [&] { return m_attendance = new HrAttendanceList(core, people, this); },
                  m_punch,
                  {kAttendanceManage}}});

    // A new card names its branch by id; the branch's name comes from the branches list.
    watch({&people.hrEmployees, &core.branches}, [this] {
        // The rows go into the table first, and rebuildEmployees then decides how the list
        // presents itself from the loading flag and the number of cards.
        showEmployeeRows();
        rebuildEmployees();
    });
    // The loading flag changes no row, so the table's rows are not computed again.
    watch({&people.hrLoading}, [this] { rebuildEmployees(); });
    watch({&core.permissions}, [this] { showKeptTab(); });
    // These three calls draw the state the workspace already holds. They need m_table and
    // m_employees, which buildEmployees sets, so they stay after addEnumTabs.
    showEmployeeRows();
    rebuildEmployees();
    showKeptTab();
}

ModuleListScreen *HrPdksModule::buildEmployees()
{
    SmartDataTableOptions table =
        listTableOptions(QStringLiteral("hr_employees"), hrEmployeeColumns(),
                         QStringLiteral("Personel tablosunda hızlı ara..."),
                         QStringLiteral("Personel kartı bulunamadı"),
                         QStringLiteral(
                             "İlk çalışanınızı ekleyerek PDKS ve İK süreçlerini kullanmaya başlayabilirsiniz."),
                         QStringLiteral("name"));
    // Opening a row goes through openRow, which also records it as recent. The edit action below
    // calls openEdit directly and leaves the recent records as they are.
    table.onOpen = [this](const Json &row) { openRow(row); };
    // Only for whoever may edit, and never for a card without the id its path needs.
    table.actions = {screenRowAction(QStringLiteral("Personeli Düzenle"), moduleGlyph(ModuleGlyph::Edit, accent()),
                                     this, &HrPdksModule::openEdit, [this](const Json &row) -> std::optional<bool> {
                                         return canManageEmployees() && !hrEmployeeId(row).isEmpty();
                                     })};
    const TableList made = tableList(
        core(),
        hrListOptions(QStringLiteral("hrEmployeeList"), WorkspaceGlyph::People,
                      QStringLiteral("Personel kartı bulunamadı"),
                      QStringLiteral("İlk çalışanınızı ekleyerek PDKS ve İK finans süreçlerini kullanmaya "
                                     "başlayabilirsiniz."),
                      QStringLiteral("Personeller yükleniyor"), QStringLiteral("Firma çalışan kartları hazırlanıyor.")),
        [this] { return buildFilters(); }, std::move(table), QStringLiteral("hrEmployeeTable"), this);
    // Both halves are kept because they are fed separately: showEmployeeRows gives rows to the
    // table, rebuildEmployees gives the read state to the list around it.
    m_employees = made.list;
    m_table = made.table;
    return m_employees;
}

void HrPdksModule::showEmployeeRows()
{
    const WorkspaceCore &core = this->core();
    const PeopleFamily &people = m_people;
    // The branch name is filled into a copy of each card, so the workspace's own list keeps what
    // it had. When the branches arrive after the employees, the watch on core.branches runs this
    // again and the names appear.
    m_table->setRows(chosenLabelRows(people.hrEmployees.get(), [&core, &people](const Json &card) {
        return hrEmployeeWithChosenLabels(card, core.branches.get());
    }));
}

QWidget *HrPdksModule::buildFilters()
{
    // The card's apply callback is the same refresh() as the header button's. That method reads
    // the search field and the combo from m_filters, so this must have run before it.
    m_filters = moduleSearchFilter(
        {QStringLiteral("hrFilterCard"), QStringLiteral("Personel Ara"), QStringLiteral("Ad, soyad veya personel no"),
         QStringLiteral("hrSearchField"), QStringLiteral("Durum"), hrStatusFilterChoices(),
         QStringLiteral("hrStatusFilter"), QStringLiteral("hrFilterApply"), kFilterWidth},
        [this] { refresh(); }, this);
    return m_filters.card;
}

bool HrPdksModule::canManageEmployees() const { return core().hasPermission(kEmployeeManage); }

void HrPdksModule::tabChosen()
{
    // The view is shown before its load starts, so the user sees what is already there in the
    // meantime.
    showKeptTab();
    // Started, not awaited: the lists and the loading flag tell the views how it went.
    if (tab() == View::Employees)
        m_people.loadHrEmployees();
    else
        m_people.loadHrAttendance();
}

void HrPdksModule::refresh()
{
    if (tab() == View::Attendance) {
        m_people.loadHrAttendance();
        return;
    }
    // A status choice without a value is passed as an empty string, and the search text goes as
    // typed, without trimming.
    m_people.loadHrEmployees(formComboValue(m_filters.choice).value_or(QString()), m_filters.search->text());
}

void HrPdksModule::rebuildEmployees()
{
    const ModuleListRead read = m_employees->readOf(m_people.hrEmployees, &m_people.hrLoading);
    // The flag is shared by both lists, so the refresh button is also disabled while attendance is
    // loading. This keeps a second click from starting another load on top of the first.
    refreshButton()->setEnabled(!read.loading);
    m_employees->showTable(read, m_people.hrEmployees.get().size());
}

void HrPdksModule::openRow(const Json &card)
{
    // Remembered whatever follows; not waited for.
    if (std::optional<Json> ref = hrEmployeeEntityRef(card))
        core().rememberRecentEntity(std::move(*ref));
    // The two id tests differ. A row with only "employeeId" is remembered above, because
    // hrEmployeeEntityRef accepts that key, but it does not open for editing, because hrEmployeeId
    // reads "id" alone.
    if (canManageEmployees() && !hrEmployeeId(card).isEmpty())
        openEdit(card);
}

HrEmployeeDialog *HrPdksModule::openCreate()
{
    // open() does not wait for the user, so the caller receives a dialog that is still on screen.
    // The same holds for the other two forms.
    auto *dialog = new HrEmployeeDialog(core(), m_people, std::nullopt, this);
    dialog->open();
    return dialog;
}

HrEmployeeDialog *HrPdksModule::openEdit(const Json &card)
{
    // The dialog takes its card by value, so a list that is reloaded during editing does not
    // change the form.
    auto *dialog = new HrEmployeeDialog(core(), m_people, card, this);
    dialog->open();
    return dialog;
}

HrPunchDialog *HrPdksModule::openPunch()
{
    auto *dialog = new HrPunchDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(HrPdksModule, PeopleFamily)

} // namespace korvane
