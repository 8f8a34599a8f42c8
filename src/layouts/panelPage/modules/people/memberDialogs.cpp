/*
 * Builds the form that adds a company user or edits one, and the toggle chips it uses for roles
 * and branches. One constructor serves both cases: a missing member means creating, which decides
 * the email widget, the check and the request. The widgets hold the state while the form is open;
 * the functions given to the base dialog read them into a draft, flatten it to texts, check it and
 * send it. Roles and branches are read once on opening, so a later change of those lists does not
 * reach an open form.
 */
#include "layouts/panelPage/modules/people/memberDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/bareColumn.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

PanelTextField *textField(const char *name, const QString &label, const QString &hint, QWidget *parent,
                          PanelKeyboardType keyboard = PanelKeyboardType::text, bool required = false)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    options.keyboardType = keyboard;
    options.required = required;
    return namedTextField(QString::fromLatin1(name), options, parent);
}

QLabel *heading(const QString &text, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(text, 14, QFont::Bold, false, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

FormDialogOptions memberOptions(bool creating)
{
    FormDialogOptions options;
    options.objectName = creating ? QStringLiteral("memberCreateDialog") : QStringLiteral("memberEditDialog");
    options.title = creating ? QStringLiteral("Firma Kullanıcısı Ekle")
                             : QStringLiteral("Kullanıcı Yetkilerini Düzenle");
    options.shape = formDialogShape(560, 760);
    options.contentMinWidth = 280;
    options.formRightMargin = 8;
    options.fitHeight = 620;
    options.saveText = creating ? QStringLiteral("Kullanıcıyı Ekle") : QStringLiteral("Kaydet");
    options.busyText = creating ? QStringLiteral("Ekleniyor...") : QStringLiteral("Kaydediliyor...");
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveName = QStringLiteral("memberSave");
    options.cancelName = QStringLiteral("memberCancel");
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    options.cancelAsks = false; // "Vazgeç" closes the form
    return options;
}

} // namespace

// ---- Chips ----

MemberChoiceChips::MemberChoiceChips(const std::vector<FormChoice> &choices, QStringList chosen,
                                     const QString &objectName, QWidget *parent)
    : QWidget(parent), m_chosen(std::move(chosen))
{
    setObjectName(objectName);
    auto *flow = new FlowLayout(this, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const FormChoice &choice : choices) {
        const QString value = choice.value.value_or(QString());
        auto *chip = new QPushButton(choice.label, this);
        chip->setObjectName(objectName + QStringLiteral("Chip"));
        chip->setProperty("choiceValue", value);
        chip->setCheckable(true);
        // Push buttons inside a dialog are auto-default in Qt, so Enter could otherwise press a
        // chip instead of saving.
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        // clicked comes from a press and not from setChecked(), so restyle() can set the checks
        // without running this again. The choice is updated before changed() goes out, so whoever
        // listens finds the new one.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            memberToggle(m_chosen, value);
            restyle();
            Q_EMIT changed();
        });
        flow->addWidget(chip);
        m_chips.push_back(chip);
    }
    restyle();
}

// Finds a chip by the value stored on it, not by its label; null when no chip stands for that
// value.
QPushButton *MemberChoiceChips::chipFor(const QString &value) const
{
    for (QPushButton *chip : m_chips) {
        if (chip->property("choiceValue").toString() == value)
            return chip;
    }
    return nullptr;
}

// The dialog keeps the theme it opened in, so the colours are taken once per change of choice.
void MemberChoiceChips::restyle()
{
    const QColor accent = QColor::fromRgba(panelTone::accent);
    // The checked background is the accent at alpha 36 of 255, written as #AARRGGBB and so
    // starting with 24 in hex; the plain name() used for the other colours carries no alpha.
    const QString sheet = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                         "border-radius: 15px; padding: 6px 14px; min-height: 18px; font-weight: 600; }"
                                         "QPushButton:hover { border-color: %3; }"
                                         "QPushButton:checked { background: %4; color: %3; border-color: %3; "
                                         "font-weight: 700; }")
                              .arg(ThemaColor::textPrimary(this).name(), ThemaColor::border(this).name(), accent.name(),
                                   QColor(accent.red(), accent.green(), accent.blue(), 36).name(QColor::HexArgb));
    // Setting a style sheet makes Qt style the widget and its children again, so an unchanged one
    // is not set a second time.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    // Qt has already flipped the pressed chip by itself; this puts every chip back in line with
    // m_chosen. A chosen value that has no chip stays in m_chosen untouched.
    for (QPushButton *chip : m_chips)
        chip->setChecked(m_chosen.contains(chip->property("choiceValue").toString()));
}

// ---- Form ----

MemberFormDialog::MemberFormDialog(WorkspaceCore &core, PeopleFamily &people, std::optional<Json> member,
                                   QWidget *context)
    : DraftFormDialog(core, memberOptions(!member), context)
{
    const bool creating = !member;
    // An edit goes to the user's id; a user without one is never sent (its path names the list).
    const QString id = member ? memberId(*member) : QString();
    if (!creating)
        setRecordId(id);
    // A new member's draft starts from the roles known at this moment, an existing one's from the
    // member itself.
    const MemberDraft start = member ? memberEditDraft(*member) : memberCreateDraft(people.roles.get());
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // Exactly one of these two is set: an input when creating, a fixed text when editing. Later
    // code uses `email` being null as the sign of an edit.
    PanelTextField *email = nullptr;
    QLabel *emailText = nullptr;
    if (creating) {
        email = textField("memberEmail", QStringLiteral("E-posta"), QStringLiteral("kullanici@firma.com"), content,
                          PanelKeyboardType::email, true);
        form->addWidget(email);
    } else {
        emailText = moduleText(start.email, 15, QFont::DemiBold, false, content);
        emailText->setObjectName(QStringLiteral("memberEmailText"));
        form->addWidget(emailText);
    }
    PanelTextField *title =
        textField("memberTitle", QStringLiteral("Ünvan / Görev"), QStringLiteral("Muhasebe"), content);
    title->setText(start.title);
    form->addWidget(title);

    form->addWidget(heading(QStringLiteral("Roller"), "memberRolesHeading", content));
    auto *roles = new MemberChoiceChips(memberRoleChoices(people.roles.get()), start.roleCodes,
                                        QStringLiteral("memberRoles"), content);
    form->addWidget(roles);

    auto *allBranches = new QCheckBox(QStringLiteral("Tüm şubelere erişsin"), content);
    allBranches->setObjectName(QStringLiteral("memberAllBranches"));
    allBranches->setChecked(start.allBranches);
    form->addWidget(allBranches);

    // Hidden while every branch is open; the chips keep their choice for when it is turned off.
    const BareColumn section = bareColumn(QStringLiteral("memberBranchSection"), 10, content);
    QWidget *branchSection = section.widget;
    QVBoxLayout *branchColumn = section.column;
    branchColumn->addWidget(heading(QStringLiteral("Erişebileceği Şubeler"), "memberBranchesHeading", branchSection));
    const std::vector<FormChoice> branchChoices = memberBranchChoices(core.branches.get());
    auto *branches =
        new MemberChoiceChips(branchChoices, start.branchIds, QStringLiteral("memberBranches"), branchSection);
    branchColumn->addWidget(branches);
    // Said only when creating; an edit without branches shows the heading with no chips under it.
    if (branchChoices.empty() && creating) {
        QLabel *noBranch = moduleText(QStringLiteral("Şube bulunamadı."), 13, QFont::Normal, true, branchSection);
        noBranch->setObjectName(QStringLiteral("memberNoBranch"));
        branchColumn->addWidget(noBranch);
    }
    form->addWidget(branchSection);
    form->addStretch(1);
    // The form is fitted again after each switch, because hiding or showing the section changes
    // its height.
    const auto showBranches = [this, allBranches, branchSection] {
        branchSection->setVisible(!allBranches->isChecked());
        fitContent();
    };
    connect(allBranches, &QCheckBox::toggled, this, showBranches);
    // Called once by hand: the box was set before the connection was made, and toggled only
    // reports changes.
    showBranches();

    // The pointers are captured by value, since these functions run long after the constructor's
    // locals are gone.
    setParts({.draft =
                  [=] {
                      MemberDraft draft;
                      draft.email = email ? email->text() : emailText->text();
                      draft.title = title->text();
                      draft.roleCodes = roles->chosen();
                      draft.allBranches = allBranches->isChecked();
                      // Read even while the section is hidden, so the draft carries both the ids
                      // and the all-branches flag, and the body builders receive both.
                      draft.branchIds = branches->chosen();
                      return draft;
                  },
              .state = [](const MemberDraft &d) -> QStringList {
                  // One text per part, with the lists joined by line breaks. Order counts: "a"
                  // then "b" gives a different text from "b" then "a".
                  return {d.email, d.title, d.roleCodes.join(u'\n'),
                          d.allBranches ? QStringLiteral("1") : QStringLiteral("0"), d.branchIds.join(u'\n')};
              },
              .problem = [creating, email](const MemberDraft &d) -> std::optional<FormProblem> {
                  const std::optional<MemberRefusal> problem = memberDraftProblem(d, creating);
                  if (!problem)
                      return std::nullopt;
                  // Only a blank email input is named as the field at fault. Other refusals, and
                  // every refusal of an edit, carry just their title and message.
                  QWidget *field = email && d.email.trimmed().isEmpty() ? email : nullptr;
                  return FormProblem{problem->title, problem->message, field};
              },
              // The invite's keys are kept across its retries: a press after a lost answer invites once.
              .send =
                  [&core, &people, creating, id, key = std::make_shared<RetrySafeActionKey>()](const MemberDraft &d) {
                      // The key is made once, when the parts are set, and shared by copies of this
                      // function, so each press passes the same object. An edit passes no key,
                      // only the id taken on opening.
                      return creating ? people.createMember(memberCreateBody(d), key)
                                      : people.updateMember(id, memberUpdateBody(d));
                  }});
}

// Passing no member is what turns the shared form into the create form.
MemberCreateDialog::MemberCreateDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : MemberFormDialog(core, people, std::nullopt, context)
{}

// The member is copied into the optional, so the caller's record need not outlive this call.
MemberEditDialog::MemberEditDialog(WorkspaceCore &core, PeopleFamily &people, const Json &member, QWidget *context)
    : MemberFormDialog(core, people, member, context)
{}

} // namespace korvane
