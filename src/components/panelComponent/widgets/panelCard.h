#pragma once

#include <QMargins>
#include <QWidget>

class QTimer;

namespace korvane {

// The bordered surface that almost every block sits on: card colour, 1 px border, rounded.
class PanelCard : public QWidget
{
    Q_OBJECT
public:
    explicit PanelCard(QWidget *child = nullptr, QMargins padding = {20, 20, 20, 20}, qreal radius = 20,
                       QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    QMargins padding() const;
    qreal radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child = nullptr;
    qreal m_radius;
};

// Grey placeholder bars of shrinking width (0.92, 0.78, 0.62, … of the width).
class PanelSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit PanelSkeleton(int lines = 3, qreal lineHeight = 10, QWidget *parent = nullptr);

    // The share of the width the bar at `position` (from 0) takes.
    static qreal barWidthFactor(int position);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_lines;
    qreal m_lineHeight;
};

// A spinning arc for work in progress, in the accent colour unless told otherwise.
class PanelSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit PanelSpinner(int diameter, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_angle = 0;
    QColor m_color;
    QTimer *m_timer = nullptr;
};

} // namespace korvane
