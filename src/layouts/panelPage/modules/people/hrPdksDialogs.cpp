/*
 * Puts the employee card form and the punch form together from the kit's form dialogs and hands
 * their input to the rule functions and PeopleFamily. The employee constructor turns the card into
 * a draft, fills the widgets from it and keeps branch and status in members of their own. From
 * then on draft() is the one way back: the form state, the check and both send methods start from
 * it. The punch form overrides nothing and instead gives its base four lambdas, where one builds
 * the draft and the other three receive it.
 */
#include "layouts/panelPage/modules/people/hrPdksDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/dateField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrPieces.h"
#include "layouts/panelPage/modules/people/hrRules.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

// ---- Employee ----

HrEmployeeDialog::HrEmployeeDialog(WorkspaceCore &core, PeopleFamily &people, std::optional<Json> card,
                                   QWidget *context)
    : RecordFormDialog(core,
                       hrFormOptions(QStringLiteral("hrEmployeeDialog"),
                                     card ? QStringLiteral("Personeli Düzenle") : QStringLiteral("Yeni Personel"), 640,
                                     QStringLiteral("hrEmployeeSave"), QStringLiteral("hrEmployeeCancel")),
                       card ? Mode::Edit : Mode::Create, card.value_or(Json::object()), context),
      m_people(people)
{
    const HrEmployeeDraft start = hrEmployeeDraftFrom(card);
    // Both members are set before the combos exist, because the combos select their entry from
    // them below. They, and not the combos, are what draft() returns. A card whose branch is no
    // longer active is not among hrBranchChoices, yet its id is still sent back as it was unless
    // the user picks another entry.
    m_branchId = start.branchId;
    m_status = start.status;
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // The personnel number is given once, at creation.
    m_personnelNo = hrTextField("hrPersonnelNo", QStringLiteral("Personel No"), content, {}, true, creating());
    m_firstName = hrTextField("hrFirstName", QStringLiteral("Ad"), content, {}, true);
    m_lastName = hrTextField("hrLastName", QStringLiteral("Soyad"), content, {}, true);
    m_firstRow = hrFieldRow({m_personnelNo, m_firstName, m_lastName}, content);
    m_firstRow->setObjectName(QStringLiteral("hrEmployeeFirstRow"));
    form->addWidget(m_firstRow);
    m_department = hrTextField("hrDepartment", QStringLiteral("Departman"), content);
    m_title = hrTextField("hrTitle", QStringLiteral("Unvan"), content);
    form->addWidget(hrFieldRow({m_department, m_title}, content));
    m_email = hrTextField("hrEmail", QStringLiteral("E-posta"), content);
    m_phone = hrTextField("hrPhone", QStringLiteral("Telefon"), content);
    form->addWidget(hrFieldRow({m_email, m_phone}, content));
    m_hireDate = new DateField({"hrHireDate", QStringLiteral("İşe Giriş")}, content);
    m_leaveDate = new DateField({"hrLeaveDate", QStringLiteral("Ayrılış")}, content);
    form->addWidget(hrFieldRow({m_hireDate, m_leaveDate}, content));

    QWidget *branch =
        formDropdown(QStringLiteral("Şube"), hrBranchChoices(core.branches.get()), &m_branchCombo, content);
    m_branchCombo->setObjectName(QStringLiteral("hrBranch"));
    formSelectValue(m_branchCombo, m_branchId);
    // Qt emits activated for the user's choices only, so selecting an entry from code leaves
    // m_branchId alone. The "Şube seçilmedi" entry has no value, and picking it clears the branch,
    // which the body then sends as null.
    connect(m_branchCombo, &QComboBox::activated, this, [this] { m_branchId = formComboValue(m_branchCombo); });
    QWidget *status = formDropdown(QStringLiteral("Durum"), hrEmployeeStatusChoices(), &m_statusCombo, content);
    m_statusCombo->setObjectName(QStringLiteral("hrStatus"));
    // A status outside the four stays as it came; the combo then shows none.
    m_statusCombo->setCurrentIndex(m_statusCombo->findData(m_status));
    connect(m_statusCombo, &QComboBox::activated, this,
            [this] { m_status = formComboValue(m_statusCombo).value_or(QStringLiteral("ACTIVE")); });
    form->addWidget(hrFieldRow({branch, status}, content));
    form->addStretch(1);

    m_personnelNo->setText(start.personnelNo);
    m_firstName->setText(start.firstName);
    m_lastName->setText(start.lastName);
    m_department->setText(start.department);
    m_title->setText(start.title);
    m_email->setText(start.email);
    m_phone->setText(start.phone);
    m_hireDate->setText(start.hireDate);
    m_leaveDate->setText(start.leaveDate);
    // Has to follow the setText calls, so that the card's own values count as the starting point
    // and not as changes.
    markClean();
}

HrEmployeeDialog::~HrEmployeeDialog() = default;

// Texts are taken exactly as typed. Trimming, nulls for blanks and the conversion of dates wait
// for hrEmployeeRequestBody.
HrEmployeeDraft HrEmployeeDialog::draft() const
{
    HrEmployeeDraft draft;
    draft.personnelNo = m_personnelNo->text();
    draft.firstName = m_firstName->text();
    draft.lastName = m_lastName->text();
    draft.title = m_title->text();
    draft.department = m_department->text();
    draft.email = m_email->text();
    draft.phone = m_phone->text();
    draft.hireDate = m_hireDate->text();
    draft.leaveDate = m_leaveDate->text();
    draft.branchId = m_branchId;
    draft.status = m_status;
    return draft;
}

// Flattens the draft to plain strings, with no branch as an empty one. A field added to
// HrEmployeeDraft needs an entry here too, or a change to it will not show in the form state.
QStringList HrEmployeeDialog::formState() const
{
    const HrEmployeeDraft d = draft();
    return {d.personnelNo, d.firstName, d.lastName, d.title,     d.department,
            d.email,       d.phone,     d.hireDate, d.leaveDate, d.branchId.value_or(QString()),
            d.status};
}

// An edit goes to the card's id; a card without one is never sent (its path names the list).
std::optional<QString> HrEmployeeDialog::editId() const
{
    const QString id = hrEmployeeId(record());
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

std::optional<FormProblem> HrEmployeeDialog::formProblem() const
{
    const std::optional<HrEmployeeField> missing = hrEmployeeDraftProblem(draft(), creating());
    if (!missing)
        return std::nullopt;
    // The last arm stands for LastName, and a new HrEmployeeField value would land on that field
    // too until it gets an arm of its own.
    PanelTextField *field = *missing == HrEmployeeField::PersonnelNo ? m_personnelNo
                            : *missing == HrEmployeeField::FirstName ? m_firstName
                                                                     : m_lastName;
    // The text is the same whichever field is missing, so the field passed along is what tells the
    // user where to look.
    return FormProblem{QStringLiteral("Eksik Bilgi"), hrEmployeeMissingText(), field, true};
}

QCoro::Task<bool> HrEmployeeDialog::sendCreate()
{
    PeopleFamily &people = m_people;
    // The body is built from the fields before the coroutine suspends, so a later change to the
    // widgets does not reach a request already started. The true argument puts the personnel
    // number in.
    co_return co_await people.createHrEmployee(hrEmployeeRequestBody(draft(), true));
}

QCoro::Task<bool> HrEmployeeDialog::sendEdit(QString id)
{
    PeopleFamily &people = m_people;
    // The false argument leaves the personnel number out of an edit. The id is a by-value
    // parameter, so it lives in the coroutine's frame until the awaited call has finished.
    co_return co_await people.updateHrEmployee(id, hrEmployeeRequestBody(draft(), false));
}

// ---- Punch ----

HrPunchDialog::HrPunchDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      hrFormOptions(QStringLiteral("hrPunchDialog"), QStringLiteral("Giriş / Çıkış Kaydı"), 480,
                                    QStringLiteral("hrPunchSave"), QStringLiteral("hrPunchCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    auto *employee = new HrEmployeePicker(core, people, content);
    form->addWidget(employee);
    // formDropdown sets this pointer through its third argument. The draft lambda below copies the
    // pointer, so it must be created after that call or it would hold null.
    QComboBox *event = nullptr;
    form->addWidget(formDropdown(QStringLiteral("İşlem"), hrPunchEventChoices(), &event, content));
    event->setObjectName(QStringLiteral("hrPunchEvent"));
    PanelTextField *note = hrTextField("hrPunchNote", QStringLiteral("Not"), content, {}, false, true, 2);
    form->addWidget(note);
    form->addStretch(1);

    // The widgets are captured as pointers and are children of the form's content, while people is
    // captured by reference and must outlive the dialog.
    setParts({.draft =
                  [=] {
                      // A combo without a value counts as a check-in, so the event type is never
                      // left empty.
                      return HrPunchDraft{employee->chosenId(),
                                          formComboValue(event).value_or(QStringLiteral("CHECK_IN")), note->text()};
                  },
              .state = [](const HrPunchDraft &d) -> QStringList {
                  return {d.employeeId.value_or(QString()), d.eventType, d.note};
              },
              .problem = [employee](const HrPunchDraft &d) -> std::optional<FormProblem> {
                  // This check guards more than the notice: send dereferences employeeId without
                  // testing it, so it may run only on a draft that passed here.
                  if (d.employeeId)
                      return std::nullopt;
                  return FormProblem{QStringLiteral("Personel Seçilmedi"),
                                     QStringLiteral("Giriş/çıkış kaydı için personel seçmelisiniz."), employee->combo(),
                                     true};
              },
              // The moment of saving: the user cannot enter another time.
              .send =
                  [&core, &people](const HrPunchDraft &d) {
                      return people.punchHrAttendance(
                          hrPunchRequestBody(*d.employeeId, d.eventType, d.note, Clock::instance().now()));
                  }});
}

} // namespace korvane
