/*
 * Supplies the small visual parts shared by the production screens: the filter card, plain-text
 * labels, the step dot, the status badge and the icons. They take their accent from
 * productionBlue, so changing it there recolours the dot, the badge and whatever else asks for it.
 * Most are built once and left alone; the badge restyles itself when the palette or style changes,
 * because part of its colouring comes from the theme.
 */
#include "layouts/panelPage/modules/stock/productionPieces.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QEvent>
#include <QPainter>

namespace korvane {

ModuleSearchFilter productionSearchFilter(const QString &name, const QString &searchLabel, const QString &searchHint,
                                          std::vector<FormChoice> statuses, std::function<void()> onApply,
                                          QWidget *parent)
{
    ModuleSearchFilterSpec spec;
    // The object names grow from one prefix: "workOrder" gives "workOrderFilterCard",
    // "workOrderSearch", "workOrderStatusFilter" and "workOrderFilterApply". Code that finds
    // widgets by name depends on these endings.
    spec.cardName = name + QStringLiteral("FilterCard");
    spec.searchLabel = searchLabel;
    spec.searchHint = searchHint;
    spec.searchName = name + QStringLiteral("Search");
    spec.choiceLabel = QStringLiteral("Durum");
    spec.choices = std::move(statuses);
    spec.choiceName = name + QStringLiteral("StatusFilter");
    spec.applyName = name + QStringLiteral("FilterApply");
    return moduleSearchFilter(spec, std::move(onApply), parent);
}

// fromRgba reads the top byte as alpha, so 0xFF3B82F6 is an opaque colour with red 59, green 130
// and blue 246.
QColor productionBlue() { return QColor::fromRgba(0xFF3B82F6); }

QLabel *productionText(const QString &text, int size, int weight, bool secondary, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel *productionSequenceDot(const QString &text, const char *name, QWidget *parent)
{
    QLabel *dot = productionText(text, 11, QFont::Bold, false, name, parent);
    dot->setAlignment(Qt::AlignCenter);
    // The fixed 28 px side and the 14 px radius in the style sheet belong together: half the side
    // makes the square a circle.
    dot->setFixedSize(28, 28);
    const QColor blue = productionBlue();
    QColor tint = blue;
    tint.setAlphaF(0.12);
    // HexArgb keeps the alpha in the colour text; a plain name() would drop it and paint solid
    // blue behind blue text.
    dot->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 14px; }")
                           .arg(blue.name(), tint.name(QColor::HexArgb)));
    return dot;
}

ProductionBadge::ProductionBadge(const QString &text, bool muted, QWidget *parent)
    : QLabel(text, parent), m_muted(muted)
{
    setTextFormat(Qt::PlainText);
    restyle();
}

void ProductionBadge::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Colours are written into the style sheet as fixed values, so a theme change reaches the
    // badge only by building the sheet again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
}

void ProductionBadge::restyle()
{
    // setStyleSheet itself raises a StyleChange event, which comes back here through changeEvent.
    // The flag ends that inner call; without it the badge would restyle itself without end.
    if (m_restyling)
        return;
    m_restyling = true;
    const QColor blue = productionBlue();
    QColor tint = blue;
    tint.setAlphaF(0.10);
    // A muted badge takes text and fill from the theme, any other uses the blue and its tint. The
    // border follows the theme in both cases.
    const QColor ink = m_muted ? ThemaColor::textSecondary(this) : blue;
    const QString fill = m_muted ? ThemaColor::card(this).name() : tint.name(QColor::HexArgb);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                                 "padding: 3px 9px; font-size: 12pt; font-weight: 700; }")
                      .arg(ink.name(), fill, ThemaColor::border(this).name()));
    m_restyling = false;
}

QIcon productionGlyph(ProductionGlyph glyph, const QColor &color)
{
    switch (glyph) {
    case ProductionGlyph::Play:
        return panelGlyphIcon(
            QStringLiteral("productionPlay"),
            [](QPainter *painter, const QColor &ink) {
                // The points run from x 8 to 19 and y 5 to 19, with the tip at y 12, halfway down
                // the left edge.
                const QPainterPath triangle = panelPolygon({{8, 5}, {19, 12}, {8, 19}});
                painter->setPen(Qt::NoPen);
                painter->setBrush(ink);
                painter->drawPath(triangle);
            },
            color);
    case ProductionGlyph::Pause:
        return panelGlyphIcon(
            QStringLiteral("productionPause"),
            [](QPainter *painter, const QColor &ink) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(ink);
                // The bars span 6.5 to 10.5 and 13.5 to 17.5, which leaves a gap of 3 centred on x
                // 12, at the same height as the play triangle.
                painter->drawRoundedRect(QRectF(6.5, 5, 4, 14), 1, 1);
                painter->drawRoundedRect(QRectF(13.5, 5, 4, 14), 1, 1);
            },
            color);
    case ProductionGlyph::Check:
        return moduleGlyph(ModuleGlyph::CheckCircle, color);
    case ProductionGlyph::StockBox:
        return workspaceGlyph(WorkspaceGlyph::Box, color);
    case ProductionGlyph::Factory:
        return workspaceGlyph(WorkspaceGlyph::Factory, color);
    }
    // Reached only by a value outside the cases above, which gets a null icon.
    return {};
}

} // namespace korvane
