#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Destek Talepleri", the entry screen of "destek": the user's tickets to the Korvane support
// team, a status filter, a new ticket and one ticket's thread. It works with or without a
// company; the list is the workspace's.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

namespace korvane {

class SupportTicketCreateDialog;
class SupportTicketDetailDialog;

class SupportTicketCard : public PanelCard
{
    Q_OBJECT
public:
    explicit SupportTicketCard(const Json &ticket, QWidget *parent = nullptr);

Q_SIGNALS:
    void opened();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class SupportTicketModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit SupportTicketModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);

    SupportTicketCreateDialog *openCreate();
    SupportTicketDetailDialog *openTicket(const Json &ticket);
    // Reads the list with the held filter ("Yenile", "Filtrele").
    void refresh();

private:
    void rebuild();

    PeopleFamily &m_people;
    QComboBox *m_filter = nullptr;
    QPushButton *m_filterButton = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_refresh = nullptr;
};

} // namespace korvane
