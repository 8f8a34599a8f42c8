#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Firma Kullanıcıları & Yetkiler", the entry screen of "personel": the company's users, one card
// each with the status, roles and branch scope, and for whoever holds `company.member.manage`
// the new-user form and each card's menu (edit, suspend, reactivate, remove from the company).
// A user is never deleted: leaving is a status. The lists are the workspace's
// `members`, `roles` and `branches`; every change is online only.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/memberRules.h"

#include <QCoro/QCoroTask>

namespace korvane {

class MemberCreateDialog;
class MemberEditDialog;

class MemberCard : public PanelCard
{
    Q_OBJECT
public:
    MemberCard(const Json &member, const MemberCardTexts &texts, bool canManage, QWidget *parent = nullptr);

    const Json &member() const { return m_member; }
    const MemberCardTexts &texts() const { return m_texts; }
    QLabel *statusChip() const { return m_status; }
    QLabel *detailsLine() const { return m_details; }
    // Null without the right, and for a user without an id (nothing could be sent for it).
    QToolButton *menuButton() const { return m_menuButton; }
    // The menu's labels as it offers them now ("" for the divider).
    QStringList menuEntries() const;

Q_SIGNALS:
    // "edit" or the chosen status code.
    void entryChosen(const QString &value);

private:
    void fillMenu(QMenu *menu);

    Json m_member;
    MemberCardTexts m_texts;
    QLabel *m_status = nullptr;
    QLabel *m_details = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
};

class MemberModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit MemberModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    ~MemberModule() override;

    // "Kullanıcı Ekle": the form, or the warning "Rol Bulunamadı" and nothing when no role can
    // be given (null then).
    MemberCreateDialog *openCreate();
    // Null for a user without an id.
    MemberEditDialog *openEdit(const Json &member);
    // A menu entry of `member`'s card: the edit form, or the status step asked first.
    QCoro::Task<void> runEntry(Json member, QString value);

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; }
    PanelCard *infoCard() const { return m_info; }
    std::vector<MemberCard *> cards() const { return cardsOf<MemberCard>(); }

private:
    void rebuild();
    bool canManage() const;

    PeopleFamily &m_people;
    RecordListHeader m_top;
    PanelCard *m_info = nullptr;
};

} // namespace korvane
