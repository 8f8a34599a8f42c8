/*
 * Shows the company's users as a list of cards and carries out what is started from them. A change
 * in a watched field leads to `rebuild`, which makes new cards from the current users, role
 * labels, branch names and the manage right, with the wording taken from the member rules. A
 * chosen menu entry travels from the card as a signal to `runEntry`, which opens the edit form or
 * asks before sending a new status. Cards hold a snapshot of their user, so what they show changes
 * only when they are made again.
 */
#include "layouts/panelPage/modules/people/memberModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/cardLine.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/cardMenu.h"
#include "layouts/panelPage/modules/kit/details/confirmedController.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/people/memberDialogs.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace korvane {

namespace {

// Decides both whether the cards get a menu and what the header's right check answers.
const QString kManage = QStringLiteral("company.member.manage");

QColor accent() { return QColor::fromRgba(panelTone::accent); }

QColor toneColor(MemberStatusTone tone, const QWidget *context)
{
    switch (tone) {
    case MemberStatusTone::Amber:
        return QColor::fromRgba(tone::amber500);
    case MemberStatusTone::Grey:
        return ThemaColor::textSecondary(context);
    case MemberStatusTone::Green:
        // Leaves the switch so that the final return covers Green and gives the function a value
        // on every path.
        break;
    }
    return QColor::fromRgba(tone::emerald500);
}

// A shield with a tick: what roles and branch scope guard.
QIcon shieldGlyph(const QColor &color)
{
    return panelStrokeGlyphIcon(
        QStringLiteral("memberShield"),
        [] {
            QPainterPath shield;
            shield.moveTo(12, 3);
            shield.lineTo(19, 6);
            shield.lineTo(19, 11);
            shield.cubicTo(19, 16, 16, 19.5, 12, 21);
            shield.cubicTo(8, 19.5, 5, 16, 5, 11);
            shield.lineTo(5, 6);
            shield.closeSubpath();
            // The tick is stroked at the same 1.8 width and united with the outline, so both are
            // drawn as one path in one colour.
            QPainterPath path = panelStroked(shield, 1.8);
            path = path.united(panelStroked(panelPolyline({{9, 12}, {11.2, 14.2}, {15.2, 10}}), 1.8));
            return path;
        },
        color);
}

ModuleListOptions memberListOptions()
{
    ModuleListOptions options =
        moduleListOptions(QStringLiteral("memberModule"), workspaceGlyph(WorkspaceGlyph::People, accent()),
                          QStringLiteral("Firma kullanıcısı bulunamadı"),
                          QStringLiteral("Yetkili kullanıcıları e-posta ve rol ile firmaya ekleyebilirsiniz."));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("memberEmpty");
    return options;
}

PanelCard *memberInfoCard(QWidget *parent)
{
    auto *card = new PanelCard(nullptr, {18, 16, 18, 16}, 20, parent);
    card->setObjectName(QStringLiteral("memberInfo"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // Kept at the top, since the text beside it wraps to several lines on a narrow screen and
    // would otherwise pull the icon to its middle.
    row->addWidget(new ModuleIconTile(shieldGlyph(accent()), card), 0, Qt::AlignTop);
    QLabel *text = moduleText(QStringLiteral("Roller kullanıcının hangi işlemleri yapabileceğini, şube erişimi ise "
                                             "hangi şubelerin verilerini görebileceğini belirler. Korvane arayüzü bu "
                                             "yetkilere göre menü ve işlem düğmelerini otomatik olarak sınırlar."),
                              13, QFont::Normal, true, card);
    text->setObjectName(QStringLiteral("memberInfoText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    cardColumn(card)->addLayout(row);
    return card;
}

} // namespace

// ---- Card ----

MemberCard::MemberCard(const Json &member, const MemberCardTexts &texts, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 20, parent), m_member(member), m_texts(texts)
{
    setObjectName(QStringLiteral("memberCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::People, accent()), 22,
                                                     accent(), m_texts.name, QStringLiteral("memberName"));
    // The name comes from user data; QLabel's automatic format would read one such as "<b>Ada</b>"
    // as markup instead of showing it as typed.
    layout.title->setTextFormat(Qt::PlainText);
    m_status = moduleCardChip(m_texts.statusText, toneColor(m_texts.tone, this), QStringLiteral("memberStatus"), this);
    layout.head->addWidget(m_status);
    // Takes up the spare width after the chip, so the status stays next to the name.
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.email, "memberEmail", true, this));
    m_details = cardLine(m_texts.details, "memberDetails", true, this);
    layout.texts->addWidget(m_details);

    // Both the right and an id are needed, because each entry ends in an operation on that id.
    // Otherwise `m_menuButton` and `m_menu` stay null.
    if (canManage && !memberId(member).isEmpty()) {
        m_menuButton = moduleCardMenu(
            QStringLiteral("Kullanıcı İşlemleri"), QStringLiteral("memberMenu"), this,
            [this](QMenu *menu) { fillMenu(menu); }, &m_menu);
        layout.row->addWidget(m_menuButton, 0, Qt::AlignTop);
    }
    // Only a user who has left is faded. The card keeps its menu, from which the user can be made
    // active again.
    if (m_texts.faded)
        moduleCardFade(this);
}

void MemberCard::fillMenu(QMenu *menu)
{
    // Built from the normalised status in `m_texts`, not the raw record, so a user without a
    // status is offered the same steps as an active one. The entry's value, not its label, goes
    // out with the signal.
    fillCardMenu(menu, memberMenuEntries(m_texts.status), QStringLiteral("memberMenu_"), this,
                 [this](const QString &value) { Q_EMIT entryChosen(value); });
}

QStringList MemberCard::menuEntries() const { return moduleCardMenuEntries(m_menu); }

// ---- Screen ----

MemberModule::MemberModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : ModuleListScreen(core, memberListOptions(), parent), m_people(people)
{
    // The callbacks say `this->core()` because the constructor's parameter `core` hides the
    // accessor of that name. The right is passed as a function, so it can be asked again later.
    m_top = setRecordListHeader(
        *this,
        {QStringLiteral("memberRefresh"), QStringLiteral("Kullanıcı Ekle"),
         workspaceGlyph(WorkspaceGlyph::PersonAdd, Qt::white), QStringLiteral("memberCreate"),
         moduleHeaderSpec({QStringLiteral("personel")}, QStringLiteral("Firma Kullanıcıları & Yetkiler"),
                          QStringLiteral("Korvane hesabına erişebilen kullanıcıları, rolleri ve erişim durumlarını "
                                         "yönetin."),
                          WorkspaceGlyph::People, QStringLiteral("memberHeader"))},
        [this] { this->core().loadActiveModule(); }, [this] { openCreate(); }, [this] { return canManage(); });
    m_info = memberInfoCard(this);
    addTopBlock(m_info);

    // The cards read the role labels and branch names as well as the users.
    onFieldsChanged(this, {&core.members, &people.roles, &core.branches, &core.permissions}, [this] { rebuild(); });
    // Fills the list from what the fields hold already, without waiting for a first change.
    rebuild();
}

MemberModule::~MemberModule() = default;

bool MemberModule::canManage() const { return core().hasPermission(kManage); }

void MemberModule::rebuild()
{
    WorkspaceCore &core = this->core();
    PeopleFamily &people = m_people;
    // Read once for the whole pass and fixed into each card, which is why `permissions` is among
    // the watched fields.
    const bool manage = canManage();
    const std::vector<Json> roles = people.roles.get();
    const std::vector<Json> branches = core.branches.get();
    // The card maker borrows the local lists by reference, so it may only run while this call
    // lasts. The connection below captures just the screen and the card, which outlive it.
    showCards(readOf(core.members), core.members.get(), [&, this](const Json &row) {
        auto *card = new MemberCard(row, memberCardTexts(row, roles, branches), manage, this);
        connect(card, &MemberCard::entryChosen, this,
                [this, card](const QString &value) { runEntry(card->member(), value); });
        return card;
    });
}

MemberCreateDialog *MemberModule::openCreate()
{
    // Stops before the form opens: `memberDraftProblem` refuses a draft without a role, so with an
    // empty catalogue the form could never be sent.
    if (m_people.roles.get().empty()) {
        core().showMessage(QStringLiteral("Rol Bulunamadı"),
                           QStringLiteral("Bu firma için atanabilir kullanıcı rolü bulunamadı."));
        return nullptr;
    }
    auto *dialog = new MemberCreateDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

MemberEditDialog *MemberModule::openEdit(const Json &member)
{
    if (memberId(member).isEmpty())
        return nullptr;
    auto *dialog = new MemberEditDialog(core(), m_people, member, this);
    dialog->open();
    return dialog;
}

// Both arguments are taken by value because the coroutine may pause at the question, and a rebuild
// meanwhile can replace the card they came from.
QCoro::Task<void> MemberModule::runEntry(Json member, QString value)
{
    const QString id = memberId(member);
    if (id.isEmpty())
        co_return;
    if (value == u"edit") {
        openEdit(member);
        co_return;
    }
    // Doubles as the check of the value: "SUSPENDED" gives a question, while a code without one
    // ends here with nothing sent.
    const std::optional<MemberStatusQuestion> question = memberStatusQuestion(value, memberDisplayName(member));
    if (!question)
        co_return;
    // After the wait the returned pointer is used rather than `m_people`; when it is null the
    // status is left as it was.
    if (PeopleFamily *people =
            co_await confirmedController(core(), m_people, question->title, question->text, question->confirmLabel))
        co_await people->changeMemberStatus(id, value);
}

KORVANE_MODULE_SCREEN(MemberModule, PeopleFamily)

} // namespace korvane
