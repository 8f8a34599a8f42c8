#pragma once

#include <QLabel>

class QFont;

namespace korvane {

// `text` in at most `maxLines` lines of `width` in `font`, joined with "\n"; the last line ends
// in "…" when the text goes on. The text itself when the width is not known yet.
QString elidedLines(const QString &text, const QFont &font, int width, int maxLines);

// A label that keeps to its lines and cuts the rest with "…" at whatever width it is given;
// the whole text is its tooltip once it is cut.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, int maxLines = 1, QWidget *parent = nullptr);

    QString fullText() const { return m_full; }
    void setFullText(const QString &text);
    bool isCut() const { return text() != m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_full;
    int m_maxLines;
};

} // namespace korvane
