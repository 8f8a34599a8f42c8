#include "components/panelComponent/widgets/enterActivatesButton.h"

#include "components/panelComponent/widgets/applicationEventFilter.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

namespace {

bool enterPressesFocusedButton(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
        return false;
    // Ctrl+Enter and the like keep whatever meaning the screen gives them.
    if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    // Push and tool buttons only: a check box or a choice keeps Enter for the form around it.
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
        return false;
    if (!button->hasFocus() || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

} // namespace

void installEnterActivatesButton(QObject &app) { installApplicationEventFilter(app, enterPressesFocusedButton); }

} // namespace korvane
