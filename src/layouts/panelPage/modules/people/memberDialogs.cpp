#include "layouts/panelPage/modules/people/memberDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "components/panelComponent/flowLayout.h"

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
    options.title = creating ? QStringLiteral("Firma Kullanıcısı Ekle") : QStringLiteral("Kullanıcı Yetkilerini Düzenle");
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
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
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
    const QString sheet = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                         "border-radius: 15px; padding: 6px 14px; min-height: 18px; font-weight: 600; }"
                                         "QPushButton:hover { border-color: %3; }"
                                         "QPushButton:checked { background: %4; color: %3; border-color: %3; "
                                         "font-weight: 700; }")
                              .arg(ThemaColor::textPrimary(this).name(), ThemaColor::border(this).name(), accent.name(),
                                   QColor(accent.red(), accent.green(), accent.blue(), 36).name(QColor::HexArgb));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    for (QPushButton *chip : m_chips)
        chip->setChecked(m_chosen.contains(chip->property("choiceValue").toString()));
}

// ---- Form ----

MemberFormDialog::MemberFormDialog(PanelController &controller, std::optional<Json> member, QWidget *context)
    : FormDialog(controller, memberOptions(!member), context), m_member(std::move(member)),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    const MemberDraft start = m_member ? memberEditDraft(*m_member) : memberCreateDraft(controller.roles.get());
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    if (creating()) {
        m_email = textField("memberEmail", QStringLiteral("E-posta"), QStringLiteral("kullanici@firma.com"), content,
                            PanelKeyboardType::email, true);
        form->addWidget(m_email);
    } else {
        m_emailText = moduleText(start.email, 15, QFont::DemiBold, false, content);
        m_emailText->setObjectName(QStringLiteral("memberEmailText"));
        form->addWidget(m_emailText);
    }
    m_title = textField("memberTitle", QStringLiteral("Ünvan / Görev"), QStringLiteral("Muhasebe"), content);
    m_title->setText(start.title);
    form->addWidget(m_title);

    form->addWidget(heading(QStringLiteral("Roller"), "memberRolesHeading", content));
    m_roles = new MemberChoiceChips(memberRoleChoices(controller.roles.get()), start.roleCodes,
                                    QStringLiteral("memberRoles"), content);
    form->addWidget(m_roles);

    m_allBranches = new QCheckBox(QStringLiteral("Tüm şubelere erişsin"), content);
    m_allBranches->setObjectName(QStringLiteral("memberAllBranches"));
    m_allBranches->setChecked(start.allBranches);
    form->addWidget(m_allBranches);

    // Hidden while every branch is open; the chips keep their choice for when it is turned off.
    m_branchSection = new QWidget(content);
    auto *branchColumn = new QVBoxLayout(m_branchSection);
    branchColumn->setContentsMargins(0, 0, 0, 0);
    branchColumn->setSpacing(10);
    branchColumn->addWidget(heading(QStringLiteral("Erişebileceği Şubeler"), "memberBranchesHeading", m_branchSection));
    const std::vector<FormChoice> branches = memberBranchChoices(controller.branches.get());
    m_branches = new MemberChoiceChips(branches, start.branchIds, QStringLiteral("memberBranches"), m_branchSection);
    branchColumn->addWidget(m_branches);
    if (branches.empty() && creating()) {
        m_noBranch = moduleText(QStringLiteral("Şube bulunamadı."), 13, QFont::Normal, true, m_branchSection);
        m_noBranch->setObjectName(QStringLiteral("memberNoBranch"));
        branchColumn->addWidget(m_noBranch);
    }
    form->addWidget(m_branchSection);
    form->addStretch(1);
    connect(m_allBranches, &QCheckBox::toggled, this, &MemberFormDialog::showBranches);
    showBranches();
    markClean();
}

MemberFormDialog::~MemberFormDialog() = default;

void MemberFormDialog::showBranches()
{
    m_branchSection->setVisible(!m_allBranches->isChecked());
    fitContent();
}

MemberDraft MemberFormDialog::draft() const
{
    MemberDraft draft;
    draft.email = m_email ? m_email->text() : m_emailText->text();
    draft.title = m_title->text();
    draft.roleCodes = m_roles->chosen();
    draft.allBranches = m_allBranches->isChecked();
    draft.branchIds = m_branches->chosen();
    return draft;
}

QStringList MemberFormDialog::formState() const
{
    const MemberDraft d = draft();
    return {d.email, d.title, d.roleCodes.join(u'\n'), d.allBranches ? QStringLiteral("1") : QStringLiteral("0"),
            d.branchIds.join(u'\n')};
}

// An edit goes to the user's id; a user without one is never sent (its path names the list).
bool MemberFormDialog::canSend() const { return creating() || !memberId(*m_member).isEmpty(); }

std::optional<FormProblem> MemberFormDialog::formProblem() const
{
    const MemberDraft current = draft();
    const std::optional<MemberRefusal> problem = memberDraftProblem(current, creating());
    if (!problem)
        return std::nullopt;
    QWidget *field = nullptr;
    if (m_email && current.email.trimmed().isEmpty())
        field = m_email;
    return FormProblem{problem->title, problem->message, field};
}

QCoro::Task<bool> MemberFormDialog::send()
{
    PanelController &panel = controller();
    const MemberDraft current = draft();
    if (creating())
        co_return co_await panel.createMember(memberCreateBody(current), m_key);
    co_return co_await panel.updateMember(memberId(*m_member), memberUpdateBody(current));
}

MemberCreateDialog::MemberCreateDialog(PanelController &controller, QWidget *context)
    : MemberFormDialog(controller, std::nullopt, context)
{
}

MemberEditDialog::MemberEditDialog(PanelController &controller, const Json &member, QWidget *context)
    : MemberFormDialog(controller, member, context)
{
}

} // namespace korvane
