#pragma once

// Enter presses the focused button, as Space does. Qt lets Enter reach only a dialog's default
// button, so a keyboard user who tabbed to "Yeni Cari", a card's action or a quick-command result
// had to know to press Space instead.

#include <QObject>

namespace korvane {

class EnterActivatesButton : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application; owned by `app`.
    static EnterActivatesButton *install(QObject &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace korvane
