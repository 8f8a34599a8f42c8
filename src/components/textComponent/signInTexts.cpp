/*
 * Gives text labels their font and colour tone, and keeps headings to two lines. The tone travels
 * as the dynamic property textRole, which stylesheet rules can match. BigText keeps the whole text
 * beside the one QLabel shows, so each resize or setFullText() cuts afresh from the whole;
 * SmallText wraps without a line limit.
 */
#include "components/textComponent/signInTexts.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTextLayout>

namespace korvane {

const char *textToneName(TextTone tone)
{
    switch (tone) {
    case TextTone::Primary:
        return "primary";
    case TextTone::Secondary:
        return "secondary";
    case TextTone::Accent:
        return "accent";
    case TextTone::OnAccent:
        return "onAccent";
    case TextTone::OnAccentSoft:
        return "onAccentSoft";
    }
    return "primary";
}

void setTextTone(QLabel *label, TextTone tone)
{
    label->setProperty("textRole", QString::fromLatin1(textToneName(tone)));
    // A property change after polish needs a re-polish to reach the stylesheet.
    if (label->testAttribute(Qt::WA_WState_Polished)) {
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
}

QFont signInFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"),
                      QStringLiteral("DejaVu Sans")});
    // QFont takes pixel sizes as whole numbers, so 12.5 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

BigText::BigText(const QString &text, qreal pixelSize, QFont::Weight weight, TextTone tone, QWidget *parent)
    : QLabel(parent), m_fullText(text)
{
    setFont(signInFont(pixelSize, weight));
    setTextTone(this, tone);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
}

void BigText::setFullText(const QString &text)
{
    m_fullText = text;
    relayoutText();
}

void BigText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayoutText();
}

void BigText::relayoutText()
{
    // Two lines at most: lay the text out at the current width and cut the second line.
    const qreal width = contentsRect().width();
    // Without a width nothing can be measured; the whole text stands until a resize brings one.
    if (width <= 0) {
        setText(m_fullText);
        return;
    }
    QTextLayout layout(m_fullText, font());
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        consumed = line.textStart() + line.textLength();
        lines.append(m_fullText.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    QString shown = m_fullText;
    // Text is left over after two lines: with 30 characters and lines of 12 and 11, consumed is
    // 23, so the second line is rebuilt from character 12 to the end and elided.
    if (consumed < m_fullText.size() && lines.size() == 2) {
        const QFontMetricsF metrics(font());
        lines[1] = metrics.elidedText(m_fullText.mid(layout.lineAt(1).textStart()), Qt::ElideRight, width);
        // The line break pins the split found here; trimming drops the space the first line broke
        // at.
        shown = lines[0].trimmed() + QLatin1Char('\n') + lines[1];
    }
    // Setting a text can change the size hint and bring another resize, so an unchanged result is
    // left alone.
    if (text() != shown)
        setText(shown);
}

SmallText::SmallText(const QString &text, TextTone tone, QWidget *parent, qreal pixelSize, QFont::Weight weight)
    : QLabel(text, parent)
{
    setFont(signInFont(pixelSize, weight));
    setTextTone(this, tone);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

} // namespace korvane
