/*
 * Filters the key events of the whole application and turns a few combinations into panel actions.
 * eventFilter passes each key press, and the shortcut override before it, to panelGlobalKeyAction.
 * A combination that yields none travels on untouched; any other is consumed, and only the press
 * itself calls the handler.
 */
#include "layouts/panelPage/panelGlobalKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace korvane {

PanelKeyAction panelGlobalKeyAction(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // The keypad flag says where the key sits, not what the user held.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_K) {
        if (!autoRepeat)
            return held & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier) ? PanelKeyAction::quickCommand
                                                                                     : PanelKeyAction::none;
        // Ctrl+Shift+K opens on the first press, where one matching modifier is enough, but its
        // repeats yield none because `held` then equals no single modifier.
        const bool exactlyOne = held == Qt::ControlModifier || held == Qt::MetaModifier || held == Qt::AltModifier;
        return exactlyOne ? PanelKeyAction::quickCommand : PanelKeyAction::none;
    }
    if (key == Qt::Key_N) {
        const bool plain = held == Qt::ControlModifier || held == Qt::MetaModifier;
        return plain && !autoRepeat ? PanelKeyAction::primaryAction : PanelKeyAction::none;
    }
    if (key == Qt::Key_F1) {
        // The first press counts with any modifiers; Shift+F1 held down gives help once.
        if (!autoRepeat || held == Qt::NoModifier)
            return PanelKeyAction::help;
    }
    return PanelKeyAction::none;
}

PanelGlobalKeys::PanelGlobalKeys(std::function<void(PanelKeyAction)> handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

PanelGlobalKeys::~PanelGlobalKeys()
{
    // The application object may already be gone at shutdown.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool PanelGlobalKeys::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const PanelKeyAction action = panelGlobalKeyAction(key->key(), key->modifiers(), key->isAutoRepeat());
    if (action == PanelKeyAction::none)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claims the keys for the key press that follows, so no shortcut takes them first.
        event->accept();
        return true;
    }
    m_handler(action);
    return true;
}

} // namespace korvane
