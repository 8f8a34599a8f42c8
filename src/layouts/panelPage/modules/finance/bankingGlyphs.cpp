/*
 * Draws two line icons in the colour asked for; each function hands panelStrokeGlyphIcon a name, a
 * function that builds the outline, and the colour.
 */
#include "layouts/panelPage/modules/finance/bankingGlyphs.h"

#include "components/panelComponent/widgets/panelIcons.h"

#include <QPainterPath>

namespace korvane {

QIcon bankingLinkGlyph(const QColor &color)
{
    return panelStrokeGlyphIcon(
        QStringLiteral("BankingLinkGlyph"),
        [] {
            QPainterPath links;
            // A corner radius of 3.5 is half the height of 7, which makes each link a pill. The
            // two overlap from x 10.5 to 13.5.
            links.addRoundedRect(QRectF(2.5, 8.5, 11, 7), 3.5, 3.5);
            links.addRoundedRect(QRectF(10.5, 8.5, 11, 7), 3.5, 3.5);
            return panelStroked(links, 2);
        },
        color);
}

QIcon bankingLockGlyph(const QColor &color)
{
    return panelStrokeGlyphIcon(
        QStringLiteral("BankingLockGlyph"),
        [] {
            QPainterPath body;
            body.addRoundedRect(QRectF(5, 11, 14, 10), 2.5, 2.5);
            QPainterPath shackle;
            shackle.moveTo(8, 11);
            shackle.lineTo(8, 8);
            // The arc's box is centred on y 8, so the arc begins exactly where the left leg ends.
            shackle.arcTo(QRectF(8, 3.5, 8, 9), 180, -180);
            shackle.lineTo(16, 11);
            // United into one shape, because overlapping outlines can cancel out under Qt's
            // default odd-even fill where the shackle meets the body.
            return panelStroked(body, 2).united(panelStroked(shackle, 2));
        },
        color);
}

} // namespace korvane
