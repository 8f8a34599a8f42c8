#pragma once

#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/widthBoundWidget.h"
#include "layouts/panelPage/professional/dashboardChartRules.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QVBoxLayout;

namespace korvane {

class PanelCard;

// The dashboard's texts and surfaces by role (QLabel[dashRole=…] and friends), in the colours
// of the theme in effect for `context`.
QString dashboardStyleSheet(const QWidget *context);

// The theme colour of a tone, asked for the widget being drawn.
QColor dashboardToneColor(professional::DashboardTone tone, const QWidget *context);

QLabel *dashboardLabel(const QString &text, const char *role, QWidget *parent, bool wrap = true);

// The dashTone property value a label carries for a tone; empty for the plain text colour.
QString dashboardToneName(professional::DashboardTone tone);

// A margin-less column filling a card's body, for the sections built on a panel card.
QVBoxLayout *dashboardCardColumn(PanelCard *card);

// A square tile in the accent blue at low opacity with the icon on it.
QWidget *dashboardIconTile(const QIcon &icon, int tileSize, int iconSize, int radius, qreal tileOpacity,
                           QWidget *parent);

// The heading of most sections: icon tile, title and text.
class DashboardSectionTitle : public QWidget
{
    Q_OBJECT
public:
    DashboardSectionTitle(const QIcon &icon, const QString &title, const QString &text, QWidget *parent = nullptr);
};

// The heading of the metrics: title and text, no icon.
class DashboardAreaLabel : public QWidget
{
    Q_OBJECT
public:
    DashboardAreaLabel(const QString &title, const QString &text, QWidget *parent = nullptr);
};

// A 7 px bar with rounded ends: the track in the border colour, filled to `fraction`.
class DashboardBar : public QWidget
{
    Q_OBJECT
public:
    DashboardBar(double fraction, professional::DashboardTone tone, qreal trackOpacity, QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    professional::DashboardTone m_tone;
    qreal m_trackOpacity;
};

// Children in rows with `gap` between them both ways. With a column rule every child gets the
// same width; without one each keeps its own width and the row wraps when it is full.
class DashboardFlow : public WidthBoundWidget
{
    Q_OBJECT
public:
    DashboardFlow(int gap, std::function<int(int)> columnsForWidth = {}, QWidget *parent = nullptr);

    void addItem(QWidget *item);
    int columns() const { return m_columns; }
    QList<QWidget *> items() const { return m_items; }

    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int place(int width, bool apply) const;

    int m_gap;
    std::function<int(int)> m_columnsForWidth;
    QList<QWidget *> m_items;
    mutable int m_columns = 1;
};

// Two children side by side (from `breakpoint` on, in the given stretch ratio, aligned to the
// top) or stacked, with 10 between them.
class DashboardPair : public QWidget
{
    Q_OBJECT
public:
    DashboardPair(QWidget *first, QWidget *second, int firstStretch, int secondStretch, QWidget *parent = nullptr);

    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_layout = nullptr;
    int m_firstStretch;
    int m_secondStretch;
};

} // namespace korvane
