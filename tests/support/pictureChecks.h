#pragma once

// What a picture of a screen is for, checked beside it: the one-line texts it shows are not cut,
// buttons side by side do not cover each other, and texts stand out from what they are drawn on.

#include "support/colorContrast.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace korvane::test {

namespace detail {

inline QString describe(const QWidget *widget, const QString &text)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return name + QStringLiteral(": ") + text;
}

} // namespace detail

// "name: text" of every visible one-line label or button under `root` (and `root` itself) whose
// text is wider than the widget showing it. Wrapped, rich and elided ("…") texts are left out.
inline QStringList cutTexts(const QWidget *root)
{
    QStringList cut;
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : widgets) {
        if (widget != root && !widget->isVisibleTo(root))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || label->wordWrap() || text.contains(u'\n') || text.endsWith(u'…')
                || Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText)
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            if (label->fontMetrics().horizontalAdvance(text) > room + 1)
                cut.append(detail::describe(label, text));
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            const QString text = button->text().remove(u'&');
            if (text.isEmpty() || text.contains(u'\n') || text.endsWith(u'…'))
                continue;
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
            if (button->fontMetrics().horizontalAdvance(text) + icon > button->width() + 1)
                cut.append(detail::describe(button, text));
        }
    }
    return cut;
}

// "first / second" for each pair of visible buttons with the same parent that overlap.
inline QStringList overlappingButtons(const QWidget *root)
{
    QStringList overlaps;
    QList<const QWidget *> parents{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        parents.append(child);
    for (const QWidget *parent : parents) {
        if (parent != root && !parent->isVisibleTo(root))
            continue;
        const QList<QAbstractButton *> buttons = parent->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < buttons.size(); ++i) {
            if (!buttons[i]->isVisibleTo(root))
                continue;
            for (int j = i + 1; j < buttons.size(); ++j) {
                if (buttons[j]->isVisibleTo(root) && buttons[i]->geometry().intersects(buttons[j]->geometry()))
                    overlaps.append(detail::describe(buttons[i], buttons[i]->text()) + QStringLiteral(" / ")
                                    + detail::describe(buttons[j], buttons[j]->text()));
            }
        }
    }
    return overlaps;
}

// "name: text (contrast)" of every visible label with a text under `root` that stands out from its
// background by less than `least` in `picture`, a grab of `root`. Read from the pixels as drawn:
// the background is the label's most common colour, the text its colour furthest from that.
inline QStringList faintTexts(const QWidget *root, const QImage &picture, double least = 3.0)
{
    QStringList faint;
    const qreal scale = picture.devicePixelRatio();
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->isVisibleTo(root) || label->text().trimmed().isEmpty())
            continue;
        // Only what is in sight: a label scrolled out of view is not in the picture.
        const QRect seen = label->visibleRegion().boundingRect();
        if (seen.height() < 6 || seen.width() < 6)
            continue;
        const QRect inRoot(label->mapTo(root, seen.topLeft()), seen.size());
        const QRect area = QRect((inRoot.topLeft() * scale), inRoot.size() * scale) & picture.rect();
        if (area.isEmpty())
            continue;
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[picture.pixel(x, y) | 0xFF000000u];
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                background = it.key();
                most = it.value();
            }
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
        if (best < least)
            faint.append(detail::describe(label, label->text()) + QStringLiteral(" (%1)").arg(best, 0, 'f', 2));
    }
    return faint;
}

} // namespace korvane::test
