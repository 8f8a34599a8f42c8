#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;

namespace korvane {

// Reports the size of the window that holds a widget: at once, whenever the widget moves into
// another window, and after every resize of that window. The breakpoints of the workspace are
// window sizes, whatever space the widget itself gets.
class WindowSizeWatch : public QObject
{
    Q_OBJECT
public:
    WindowSizeWatch(QWidget *widget, std::function<void(QSize)> onSize);

    QSize size() const { return m_last; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void report();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    std::function<void(QSize)> m_onSize;
    QSize m_last;
};

} // namespace korvane
