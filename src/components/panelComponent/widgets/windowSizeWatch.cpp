/*
 * Hands a callback the size of whichever window holds a widget, following the widget between
 * windows through event filters.
 */
#include "components/panelComponent/widgets/windowSizeWatch.h"

#include <QEvent>
#include <QWidget>

namespace korvane {

WindowSizeWatch::WindowSizeWatch(QWidget *widget, std::function<void(QSize)> onSize)
    : QObject(widget), m_widget(widget), m_onSize(std::move(onSize))
{
    widget->installEventFilter(this);
    attach();
}

bool WindowSizeWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        attach();
    else if (watched == m_window && event->type() == QEvent::Resize)
        report();
    return false;
}

void WindowSizeWatch::attach()
{
    if (!m_widget)
        return;
    QWidget *window = m_widget->window();
    if (window != m_window) {
        // A widget that is its own window keeps the filter from the constructor; removing it would
        // end the news of later moves and shows.
        if (m_window && m_window != m_widget)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window != m_widget)
            m_window->installEventFilter(this);
    }
    report();
}

void WindowSizeWatch::report()
{
    if (!m_window)
        return;
    const QSize size = m_window->size();
    // Each Show reports again, so an unchanged size stops here; the first always passes, since
    // m_last starts at -1 by -1.
    if (size == m_last)
        return;
    m_last = size;
    m_onSize(size);
}

} // namespace korvane
