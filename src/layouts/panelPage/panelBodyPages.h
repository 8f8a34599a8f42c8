#pragma once

#include <QWidget>

class QScrollArea;
class QStackedWidget;

namespace korvane {

class PanelActiveModule;
class PanelController;
class WorkspaceCore;
class PanelLoadingState;

// What the bodies of both frames stand on: a stack of a first page of their own, the loading
// state while a module's data loads, and the scrolling column that holds the module switch.
class PanelBodyPages : public QWidget
{
    Q_OBJECT
public:
    // The page shown now.
    QWidget *shownPage() const;
    PanelLoadingState *loadingState() const { return m_loading; }
    QScrollArea *columnPage() const { return m_columnPage; }
    PanelActiveModule *activeModule() const { return m_switch; }

protected:
    PanelBodyPages(WorkspaceCore &core, const QString &name, QWidget *parent);

    // Stacks `first`, the loading state and `column`, in that order.
    void addPages(QScrollArea *first, QScrollArea *column);

    WorkspaceCore &m_core;
    QStackedWidget *m_pages = nullptr;
    PanelLoadingState *m_loading = nullptr;
    QScrollArea *m_columnPage = nullptr;
    PanelActiveModule *m_switch = nullptr; // made by the frame's body, in its column
};

} // namespace korvane
