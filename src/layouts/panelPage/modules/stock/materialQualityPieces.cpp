/*
 * Draws the four line icons, builds the common part of a list screen with a type and a status
 * filter, and fills in the question put before a usage is reversed. A screen derived from the list
 * class hands over its texts and choices in a spec. The constructor then builds the header and the
 * filter card, and wires their buttons to virtual methods of the derived screen. Picking a filter
 * value only writes a member; the derived refresh() reads it later through typeFilter() and
 * statusFilter().
 */
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"

#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "core/textPrompter.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QToolButton>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvane {

namespace {

// Round caps matter because most shapes here are separate drawLine calls: two lines that share an
// end point have no join, and only their caps close the corner.
QPen strokePen(const QColor &color, qreal width = 2.0)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

// fromRgba() keeps the alpha stored in the tone, which the plain QColor(QRgb) constructor would
// ignore.
QColor materialScrapOrange() { return QColor::fromRgba(panelTone::orange); }

// Each case passes its own name and a painting function that gets its colour as `ink`, so no shape
// fixes a colour itself.
QIcon materialQualityGlyph(MaterialQualityGlyph glyph, const QColor &color)
{
    switch (glyph) {
    case MaterialQualityGlyph::Recycle:
        // Three arrows chasing each other round a triangle.
        return panelGlyphIcon(
            QStringLiteral("materialRecycle"),
            [](QPainter *painter, const QColor &ink) {
                painter->setPen(strokePen(ink));
                painter->setBrush(Qt::NoBrush);
                const QPointF corners[] = {{12, 4}, {20.5, 18.5}, {3.5, 18.5}};
                for (int i = 0; i < 3; ++i) {
                    // Each side is drawn from 18% to 72% of its length, which leaves a gap at both
                    // corners. The bottom side runs from x 20.5 to 3.5, so its line goes from
                    // 17.44 to 8.26.
                    const QPointF from = corners[i];
                    const QPointF to = corners[(i + 1) % 3];
                    const QPointF start = from + (to - from) * 0.18;
                    const QPointF end = from + (to - from) * 0.72;
                    painter->drawLine(start, end);
                    // Dividing by the length gives a unit vector, so the arrow barbs have the same
                    // size on sides of different length. On the bottom side dir is (-1, 0) and the
                    // barbs end at (11.46, 15.9) and (11.46, 21.1).
                    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
                    const QPointF normal(-dir.y(), dir.x());
                    painter->drawLine(end, end - dir * 3.2 + normal * 2.6);
                    painter->drawLine(end, end - dir * 3.2 - normal * 2.6);
                }
            },
            color);
    case MaterialQualityGlyph::Sweep:
        // A broom over a little heap.
        return panelGlyphIcon(
            QStringLiteral("materialSweep"),
            [](QPainter *painter, const QColor &ink) {
                painter->setPen(strokePen(ink));
                painter->drawLine(QPointF(15, 3), QPointF(10, 12));
                const QPainterPath head = panelPolygon({{6.5, 11}, {13.5, 14}, {11, 20}, {3.5, 17}});
                painter->setBrush(ink);
                painter->drawPath(head);
                // Without a pen the dots keep their exact radii; the 2.0 wide outline would add 1
                // to each.
                painter->setPen(Qt::NoPen);
                painter->drawEllipse(QPointF(17, 19), 1.6, 1.6);
                painter->drawEllipse(QPointF(20.5, 19.5), 1.3, 1.3);
                painter->drawEllipse(QPointF(18.8, 16.2), 1.2, 1.2);
            },
            color);
    case MaterialQualityGlyph::Tool:
        // A spanner.
        return panelGlyphIcon(
            QStringLiteral("materialTool"),
            [](QPainter *painter, const QColor &ink) {
                painter->setPen(strokePen(ink, 2.6));
                painter->drawLine(QPointF(6, 18), QPointF(13.5, 10.5));
                painter->setPen(strokePen(ink, 2.2));
                painter->setBrush(Qt::NoBrush);
                // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock. The arc starts at 200° and sweeps 270°, so the jaw's opening lies
                // between 110° and 200°, at the upper left.
                painter->drawArc(QRectF(12, 3.5, 9, 9), 200 * 16, 270 * 16);
            },
            color);
    case MaterialQualityGlyph::Verified:
        // A shield with a tick.
        return panelGlyphIcon(
            QStringLiteral("qualityVerified"),
            [](QPainter *painter, const QColor &ink) {
                QPainterPath shield;
                shield.moveTo(12, 3);
                shield.lineTo(19.5, 6);
                shield.cubicTo(19.5, 13, 16.5, 18, 12, 21);
                // The left curve mirrors the right one about x = 12, and closeSubpath() draws the
                // last edge from (4.5, 6) back to the top.
                shield.cubicTo(7.5, 18, 4.5, 13, 4.5, 6);
                shield.closeSubpath();
                painter->setPen(strokePen(ink));
                painter->setBrush(Qt::NoBrush);
                painter->drawPath(shield);
                painter->drawLine(QPointF(8.8, 12), QPointF(11, 14.3));
                painter->drawLine(QPointF(11, 14.3), QPointF(15.5, 9.5));
            },
            color);
    }
    // Reached only by a value outside the four enumerators; the result is then a null icon.
    return {};
}

TypeStatusListScreen::TypeStatusListScreen(WorkspaceCore &core, ModuleListOptions options,
                                           const TypeStatusListSpec &spec, QWidget *parent)
    : ModuleListScreen(core, std::move(options), parent), m_manageRight(spec.manageRight)
{
    // startCreate() and refresh() are pure virtual here, so they may only be called from the click
    // handlers, which run once the derived screen is fully built.
    const ModuleHeaderActions actions =
        moduleHeaderActions(spec.name + QStringLiteral("Refresh"), QStringLiteral("Yenile"), spec.createText,
                            moduleGlyph(ModuleGlyph::Add, Qt::white), spec.name + QStringLiteral("Create"),
                            [this] { startCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    m_create = actions.primary;
    // canManage() reads m_manageRight, which the initialiser list has already set.
    showWhenAllowed(m_create, [this] { return canManage(); });
    // The screen's own title and description, not the catalogue's shorter line.
    m_header = setHeader(moduleHeaderSpec({spec.headerKey}, spec.title, spec.subtitle, WorkspaceGlyph::Factory,
                                          spec.name + QStringLiteral("Header")),
                         actions.box);

    ModuleChoiceFilterSpec filter;
    filter.cardName = spec.name + QStringLiteral("FilterCard");
    // The order is fixed: type first, status second. The loop below and the typeCombo() and
    // statusCombo() accessors take them as choices 0 and 1. QComboBox::activated fires only on a
    // user's pick, so selecting an entry from code leaves m_type and m_status as they were.
    filter.fields = {{spec.typeLabel, spec.types, spec.name + QStringLiteral("TypeFilter")},
                     {QStringLiteral("Durum"), spec.statuses, spec.name + QStringLiteral("StatusFilter")}};
    filter.applyName = spec.name + QStringLiteral("FilterApply");
    m_filter = moduleChoiceFilter(
        filter, [this] { refresh(); }, this);
    addTopBlock(m_filter.card);
    // The list is read again only on "Filtrele" or "Yenile".
    for (auto [combo, value] :
         {std::pair{m_filter.choices.at(0), &m_type}, std::pair{m_filter.choices.at(1), &m_status}})
        connect(combo, &QComboBox::activated, this, [combo, value] { *value = formComboValue(combo); });
}

TypeStatusListScreen::~TypeStatusListScreen() = default;

// Asks the core anew on each call, so a changed permission counts from the next call on.
bool TypeStatusListScreen::canManage() const { return core().hasPermission(m_manageRight); }

TextPromptRequest materialUsageReversePrompt()
{
    TextPromptRequest request;
    request.title = QStringLiteral("Fire / Sarf Kaydını Geri Al");
    request.message = QStringLiteral("Bu işlem ilk kaydı silmez. Stok miktarı ters hareketle geri eklenir ve işlem "
                                     "geçmişi korunur.");
    request.label = QStringLiteral("Geri alma nedeni *");
    request.confirmText = QStringLiteral("Geri Al");
    // The prompt gives back whatever was written; a reason too short then sends nothing.
    request.minimumLength = 0;
    return request;
}

} // namespace korvane
