#pragma once

#include <QFont>
#include <QLabel>

namespace korvane {

// Which colour of the theme a text takes; the application stylesheet maps each to a colour,
// so a theme switch recolours the text without the widget knowing.
enum class TextTone {
    Primary,      // the theme's primary text
    Secondary,    // the theme's secondary text
    Accent,       // the accent blue, for links
    OnAccent,     // white on the accent gradient
    OnAccentSoft, // white at 80 % on the accent gradient
};

// The stylesheet hook value of a tone ("primary", "secondary", ...).
const char *textToneName(TextTone tone);

// Puts the tone on any label (the property the stylesheet reads).
void setTextTone(QLabel *label, TextTone tone);

// The sign-in pages' font: "Inter" where it is installed, the system's sans serif otherwise.
QFont signInFont(qreal pixelSize, QFont::Weight weight);

// A heading: at most two lines, cut with an ellipsis, aligned to the start.
class BigText : public QLabel
{
    Q_OBJECT
public:
    BigText(const QString &text, qreal pixelSize, QFont::Weight weight, TextTone tone, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayoutText();

    QString m_fullText;
};

// A secondary line of text: size 12, extra-light, wrapping.
class SmallText : public QLabel
{
    Q_OBJECT
public:
    explicit SmallText(const QString &text, TextTone tone = TextTone::Secondary, QWidget *parent = nullptr,
                       qreal pixelSize = 12, QFont::Weight weight = QFont::ExtraLight);
};

} // namespace korvane
