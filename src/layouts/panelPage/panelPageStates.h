#pragma once

#include "layouts/panelPage/panelShell.h"

#include <QStackedWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace korvane {

class PanelHomeUtilityBar;
class PanelReleaseCycle;

// The workspace page's frame: the header of the current UI mode, the divider, the home bar and
// the content. A change of mode swaps the header and the content; the divider and the bar stay.
class PanelPageFrame : public QWidget
{
    Q_OBJECT
public:
    PanelPageFrame(PanelReleaseCycle &cycle, std::function<void()> openSupport, QWidget *parent = nullptr);

    // The shown parts go first, then `make` builds the new ones into this frame.
    void rebuild(const std::function<PanelFrameParts(QWidget *frame)> &make, bool professional);
    // The home bar stands above the dashboard only.
    void setHomeBarShown(bool shown);

    bool isProfessional() const { return m_professional; }
    QWidget *header() const { return m_parts.header; }
    QWidget *content() const { return m_parts.content; }
    PanelHomeUtilityBar *homeBar() const { return m_homeBar; }

private:
    QVBoxLayout *m_column = nullptr;
    PanelHomeUtilityBar *m_homeBar = nullptr;
    PanelFrameParts m_parts;
    bool m_professional = false;
};

// What the page shows: a spinner while the session loads, the connection error with a retry,
// or the frame.
class PanelPageStates : public QStackedWidget
{
    Q_OBJECT
public:
    PanelPageStates(PanelReleaseCycle &cycle, std::function<void()> openSupport, QWidget *parent = nullptr);

    void showLoading();
    // A new error state in place of the last one.
    void showError(const QString &title, const QString &message, std::function<void()> retry);
    void showFrame();

    PanelPageFrame *frame() const { return m_frame; }

private:
    QWidget *m_loading = nullptr;
    QScrollArea *m_errorPage = nullptr;
    PanelPageFrame *m_frame = nullptr;
};

} // namespace korvane
