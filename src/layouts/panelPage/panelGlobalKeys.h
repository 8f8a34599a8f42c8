#pragma once

#include <QObject>

#include <functional>

namespace korvane {

enum class PanelKeyAction { none, quickCommand, help, primaryAction };

// The workspace's global keys. K with Control, Meta or Alt (Shift does not matter) opens the
// quick command, F1 the help centre. A held key's repeats count only with exactly one of those
// modifiers (F1 with none), as the page's own shortcuts would take them. N with Control or Meta
// (nothing else held) presses the open screen's main action; a held key presses it only once.
PanelKeyAction panelGlobalKeyAction(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// Sees the key events of the whole application, ahead of any widget and any shortcut, and
// handles the global keys exactly once: the event is consumed where it is first seen, so
// neither a second receiver nor a shortcut of the same keys fires again.
class PanelGlobalKeys : public QObject
{
    Q_OBJECT
public:
    explicit PanelGlobalKeys(std::function<void(PanelKeyAction)> handler, QObject *parent = nullptr);
    ~PanelGlobalKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(PanelKeyAction)> m_handler;
};

} // namespace korvane
