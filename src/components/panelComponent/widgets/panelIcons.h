#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPainterPath>

#include <functional>
#include <initializer_list>

class QPainter;

namespace korvane {

// The rounded glyphs the panel components and notices draw, as vector icons of any size.
enum class PanelIconKind {
    Add,
    Close,
    Refresh,
    CloudOff,
    Info,
    InfoOutline,
    OpenInNew,
    CheckCircle,
    ErrorCircle,
    Warning,
    Inbox,
    Clock,
    CloudUpload,
    Delete,
};

QIcon panelIcon(PanelIconKind kind, const QColor &color);

// Building blocks of the glyphs: a path's outline with round caps and joins, the open polyline
// through `points`, and the closed outline through them.
QPainterPath panelStroked(const QPainterPath &path, qreal width);
QPainterPath panelPolyline(std::initializer_list<QPointF> points);
QPainterPath panelPolygon(std::initializer_list<QPointF> points);

// The one engine behind every vector glyph set: `draw` paints on a 24 × 24 grid in the colour
// given (already faded for the disabled mode). `key` names the set.
using PanelGlyphDraw = std::function<void(QPainter *painter, const QColor &color)>;
QIcon panelGlyphIcon(const QString &key, PanelGlyphDraw draw, const QColor &color);

// A glyph built of united strokes: filled as one shape so overlapping strokes do not cancel out.
QIcon panelStrokeGlyphIcon(const QString &key, std::function<QPainterPath()> path, const QColor &color);

// A monochrome icon redrawn in one colour (a glyph icon given by a screen takes the colour
// the component wants).
QPixmap panelTintedPixmap(const QIcon &icon, const QColor &color, int size, qreal devicePixelRatio);

// An icon label whose colour follows the theme: the colour is asked again whenever the
// palette or stylesheet changes.
class PanelIconLabel : public QLabel
{
    Q_OBJECT
public:
    using ColorFn = std::function<QColor(const QWidget *)>;

    PanelIconLabel(QIcon icon, int size, ColorFn color, QWidget *parent = nullptr);

    void setIcon(const QIcon &icon);
    QIcon icon() const { return m_icon; }
    int iconSize() const { return m_size; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();

    QIcon m_icon;
    int m_size;
    ColorFn m_color;
};

} // namespace korvane
