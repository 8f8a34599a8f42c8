#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The two company-user forms: a new user added by e-mail, and a user's title, roles and branch
// scope changed. Each checks its input in order, builds its body and calls one operation of the
// workspace; it closes when the server took the change and stays open with its input
// otherwise (nothing is kept offline). Roles and branches are chips that keep the order in which
// they were chosen.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/memberRules.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace korvane {

// Selectable chips, one a choice, wrapping when narrow. What is chosen is an ordered list that
// may hold values no chip stands for (a role the catalogue no longer lists): those stay chosen.
class MemberChoiceChips : public QWidget
{
    Q_OBJECT
public:
    MemberChoiceChips(const std::vector<FormChoice> &choices, QStringList chosen, const QString &objectName,
                      QWidget *parent = nullptr);

    const QStringList &chosen() const { return m_chosen; }
    const std::vector<QPushButton *> &chips() const { return m_chips; }
    // The chip standing for `value`; null when none does.
    QPushButton *chipFor(const QString &value) const;

Q_SIGNALS:
    void changed();

private:
    void restyle();

    QStringList m_chosen;
    std::vector<QPushButton *> m_chips;
};

class MemberFormDialog : public DraftFormDialog<MemberDraft>
{
    Q_OBJECT
protected:
    // No member: the new-user form.
    MemberFormDialog(WorkspaceCore &core, PeopleFamily &people, std::optional<Json> member, QWidget *context);
};

// "Firma Kullanıcısı Ekle": e-mail, title, roles (the first preselected) and every branch.
class MemberCreateDialog : public MemberFormDialog
{
    Q_OBJECT
public:
    MemberCreateDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

// "Kullanıcı Yetkilerini Düzenle": the user's e-mail shown, its title, roles and branch scope.
class MemberEditDialog : public MemberFormDialog
{
    Q_OBJECT
public:
    MemberEditDialog(WorkspaceCore &core, PeopleFamily &people, const Json &member, QWidget *context);
};

} // namespace korvane
