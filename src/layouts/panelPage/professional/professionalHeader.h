#pragma once

#include "components/panelComponent/widgets/shellIcons.h"

#include <QColor>
#include <QFrame>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace korvane {

class PanelShell;
struct PanelFrameContext;
class WorkspaceCore;

namespace professional {

// The header bar: logo and word on the left; the mode switch, and on windows wider than 720 the
// synchronisation badge, the user block and the shortcuts button, then quick command, theme,
// help and the account menu on the right. Both breakpoints read the window's width.
class PanelHeader : public QFrame
{
    Q_OBJECT
public:
    PanelHeader(const PanelFrameContext &context, QWidget *parent = nullptr);

    QMenu *accountMenu() const { return m_accountMenu; }
    // Runs an account menu entry by its value ("profile", "password", "logout_all", "logout").
    void runAccountEntry(const QString &value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderInk(); // icons drawn in the theme's text colours

    WorkspaceCore &m_core;
    const PanelShell &m_shell;
    QMenu *m_accountMenu = nullptr;
    QToolButton *m_quick = nullptr;
    std::vector<std::pair<QAction *, ShellIcon>> m_accountIcons;
    QColor m_ink; // the secondary text colour the icons were last drawn in
};

} // namespace professional
} // namespace korvane
