#pragma once

#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/professional/panelSidebar.h"
#include "layouts/panelPage/professional/professionalBody.h"
#include "layouts/panelPage/professional/professionalHeader.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QComboBox;

namespace korvane {

class WorkspaceCore;

namespace professional {

// Stands in for the sidebar below 930: a drop-down of the module menu and the quick command.
// The list is disabled while a module loads; its icons follow the theme.
class PanelMobileModuleBar : public QWidget
{
    Q_OBJECT
public:
    PanelMobileModuleBar(WorkspaceCore &core, std::function<void()> openQuickCommand, QWidget *parent = nullptr);

    QComboBox *choice() const { return m_choice; }
    // Item data: the clock icon (13 px) drawn after the title of a module that is not live yet.
    static constexpr int kClockRole = Qt::UserRole + 1;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    WorkspaceCore &m_core;
    QComboBox *m_choice = nullptr;
    QColor m_ink; // the colour the item icons were last drawn in
    bool m_rebuildQueued = false;
};

} // namespace professional

// Below the header: the sidebar or the module bar beside or above the body, chosen by the width
// this area gets.
class ProfessionalContent : public QWidget
{
    Q_OBJECT
public:
    ProfessionalContent(const PanelFrameContext &context, QWidget *parent = nullptr);

    professional::PanelSidebar *sidebar() const { return m_sidebar; }
    professional::PanelMobileModuleBar *moduleBar() const { return m_moduleBar; }
    professional::PanelBody *body() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    professional::PanelSidebar *m_sidebar = nullptr;
    professional::PanelMobileModuleBar *m_moduleBar = nullptr;
    professional::PanelBody *m_body = nullptr;
    int m_lastWidth = -1;
};

// The header and the content area of the professional frame.
PanelFrameParts makeProfessionalFrame(const PanelFrameContext &context, QWidget *parent);

} // namespace korvane
