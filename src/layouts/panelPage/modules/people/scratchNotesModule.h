#pragma once

#include "layouts/panelPage/modules/kit/screenForward.h"

#include <QWidget>

class QLabel;

namespace korvane {
class PeopleFamily;
class WorkspaceCore;
} // namespace korvane

namespace korvane {

// "Notlar": how many notes the company keeps.
class ScratchNotesModule : public QWidget
{
    Q_OBJECT
public:
    ScratchNotesModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);

    QLabel *countLabel() const { return m_count; }

private:
    QLabel *m_count = nullptr;
};

} // namespace korvane
