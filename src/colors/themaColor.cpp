#include "colors/themaColor.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace korvane {

namespace {
QColor pick(const QWidget *context, QRgb dark, QRgb light)
{
    return QColor::fromRgba(ThemaColor::isDark(context) ? dark : light);
}
} // namespace

bool ThemaColor::isDark(const QWidget *context)
{
    // A see-through section shows what lies behind it, so its theme is that of its parents: a
    // stylesheet's "background: transparent" leaves no window brush or a transparent black one.
    for (const QWidget *widget = context; widget; widget = widget->parentWidget()) {
        const QBrush &window = widget->palette().brush(QPalette::Window);
        if (window.style() != Qt::NoBrush && window.color().alpha() == 255)
            return window.color().lightness() < 128;
    }
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor ThemaColor::background(const QWidget *context) { return pick(context, tone::gray950, tone::slate50); }

QColor ThemaColor::card(const QWidget *context) { return pick(context, tone::ink, tone::white); }

QColor ThemaColor::border(const QWidget *context) { return pick(context, tone::gray800, tone::slate200); }

QColor ThemaColor::textPrimary(const QWidget *context) { return pick(context, tone::slate100, tone::slate900); }

QColor ThemaColor::textSecondary(const QWidget *context) { return pick(context, tone::slate400, tone::slate500); }

QColor ThemaColor::error(const QWidget *) { return QColor::fromRgba(tone::rose500); }

QColor ThemaColor::success(const QWidget *) { return QColor::fromRgba(tone::emerald500); }

QColor ThemaColor::warning(const QWidget *) { return QColor::fromRgba(tone::amber500); }

} // namespace korvane
