#pragma once

#include "layouts/panelPage/panelModuleIdentity.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace korvane {

class PanelController;
class PanelShell;
class WorkspaceCore;

// The module switch: shows the entry screen of the active module key. The screen is kept
// while the key moves between keys of the same screen ("karzarar" and "nakit"); a key with
// another screen replaces it, and its state goes with it. A key without a screen shows the
// empty state titled with the active catalogue entry.
class PanelActiveModule : public QWidget
{
    Q_OBJECT
public:
    PanelActiveModule(PanelController &workspace, const PanelShell &shell, PanelFrameKind frame,
                      QWidget *parent = nullptr);

    QWidget *screen() const { return m_screen; }
    // The identity of the screen shown; empty while the empty state is shown.
    QString screenIdentity() const { return m_identity; }
    // Over every screen: when the figures it shows were read, while the store gave them.
    QLabel *storedNote() const { return m_storedNote; }

private:
    void refresh();
    void refreshStoredNote();

    PanelController &m_workspace;
    const PanelShell &m_shell;
    PanelFrameKind m_frame;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_storedNote = nullptr;
    QPointer<QWidget> m_screen;
    QString m_identity;
};

// The watches every frame's body keeps on the active module, owned by `body`: `refresh` when
// the module, its loading or the company changes; `banner` when an operation result arrives or
// the module changes. Another module starts at the top of `column`.
void watchActiveModule(QWidget *body, WorkspaceCore &core, QScrollArea *column, const std::function<void()> &refresh,
                       const std::function<void()> &banner);

} // namespace korvane
