/*
 * Cuts a text to a number of lines and keeps a label's shown text in step with its width. The
 * label holds the full text apart from the shown one, and each new text, resize, font or style
 * change cuts again from the full text, so a wider label gets back what a narrow one lost.
 */
#include "components/panelComponent/widgets/elidedLabel.h"

#include "components/panelComponent/widgets/wrappedTextLines.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace korvane {

QString elidedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    const QString flat = text.simplified();
    if (width <= 0 || flat.isEmpty())
        return flat;
    const QFontMetrics metrics(font);
    if (maxLines <= 1)
        return metrics.elidedText(flat, Qt::ElideRight, width);
    // The last line shown takes everything left, cut to the width.
    const auto cutRest = [&metrics, width](const QString &rest) {
        return metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
    };
    return wrappedTextLines(flat, font, width, maxLines, cutRest).join(u'\n');
}

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent), m_full(text), m_maxLines(std::max(1, maxLines))
{
    // Markup in the text, such as "<b>", is shown as characters instead of being interpreted.
    setTextFormat(Qt::PlainText);
    setWordWrap(false); // the lines are laid out here, so the label never wraps on its own
    // Ignored lets the layout make the label narrower than its hint, which is what brings the
    // cutting about.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel::setText(text.simplified());
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    // The whole text on one line: what the label would take if it could.
    QSize hint = QLabel::sizeHint();
    // Measured on the full text, not the shown one; otherwise a label once cut would ask only for
    // its cut width.
    hint.setWidth(fontMetrics().horizontalAdvance(m_full.simplified()) + 2 * margin() + 2);
    return hint;
}

QSize ElidedLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    // At most three "…" wide, so a long text does not keep the window from shrinking.
    hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3));
    return hint;
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Either can change the width of the same text without any resize.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    const int width = contentsRect().width() - 2 * margin();
    const QString shown = elidedLines(m_full, font(), width, m_maxLines);
    if (shown != text())
        QLabel::setText(shown);
    const bool cut = shown.endsWith(QStringLiteral("…")) && !m_full.simplified().endsWith(QStringLiteral("…"));
    setToolTip(cut ? m_full : QString());
}

} // namespace korvane
