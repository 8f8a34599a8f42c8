#pragma once

#include "components/panelComponent/rules/panelStatusTexts.h"

#include <QWidget>

namespace korvane {

// A pill with a status text, coloured by the words of the text (green done, red failed or
// cancelled, orange waiting, blue anything else).
class PanelStatusBadge : public QWidget
{
    Q_OBJECT
public:
    explicit PanelStatusBadge(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    PanelBadgeTone tone() const { return m_tone; }
    QColor color() const;

    static QColor toneColor(PanelBadgeTone tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;

    QString m_text;
    PanelBadgeTone m_tone;
};

} // namespace korvane
