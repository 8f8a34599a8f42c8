#include "components/panelComponent/widgets/wheelGuard.h"

#include "components/panelComponent/widgets/applicationEventFilter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>

namespace korvane {

namespace {

bool wheelScrollsPageOverUnfocusedField(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !(qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)))
        return false;
    if (event->type() == QEvent::Polish) {
        // A wheel would otherwise give such a field the focus on its way in, and then change it.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (widget->hasFocus())
        return false;

    // The nearest scrolling page gets the wheel, as if the pointer were over its empty space.
    const auto *wheel = static_cast<QWheelEvent *>(event);
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent)) {
            QWidget *viewport = area->viewport();
            QWheelEvent handedOn(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                 wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                 wheel->phase(), wheel->inverted());
            QCoreApplication::sendEvent(viewport, &handedOn);
            break;
        }
    }
    return true;
}

} // namespace

void installWheelGuard(QObject &app) { installApplicationEventFilter(app, wheelScrollsPageOverUnfocusedField); }

} // namespace korvane
