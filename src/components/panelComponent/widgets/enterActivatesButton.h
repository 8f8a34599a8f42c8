#pragma once

// Enter presses the focused button, as Space does. Qt lets Enter reach only a dialog's default
// button, so a keyboard user who tabbed to "Yeni Cari", a card's action or a quick-command result
// had to know to press Space instead.

class QObject;

namespace korvane {

// Watches every widget of the application; the filter is owned by `app`.
void installEnterActivatesButton(QObject &app);

} // namespace korvane
