#pragma once

// A ring in the accent colour around the control that the keyboard moved to (Tab, Shift+Tab, the
// sidebar's arrows). The themes' own marks are a slightly darker border or none at all, which a
// keyboard user could not follow; a click shows no ring, as a mouse user knows where they are.

#include <QObject>
#include <QPointer>

class QWidget;

namespace korvane {

class KeyboardFocusRing : public QObject
{
public:
    // Watches every widget of the application; owned by `app`.
    static KeyboardFocusRing *install(QObject &app);

    // The control the ring is around now; none when no ring is shown.
    QWidget *ringed() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void ringAround(QWidget *widget);
    void hideRing();

    QPointer<QWidget> m_ring;
};

} // namespace korvane
