/*
 * Turns the icon names used by the dashboard's rules into drawn icons in a given colour, choosing
 * for each one among the dashboard glyphs, the workspace glyphs and the line icons.
 */
#include "layouts/panelPage/professional/dashboardIcons.h"

#include "components/iconComponent/lineIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"

namespace korvane {

// `iconName` is read for DashboardIcon::module alone; for the other icons its content makes no
// difference, so callers may pass an empty string.
QIcon dashboardIcon(professional::DashboardIcon icon, const QString &iconName, const QColor &color)
{
    using professional::DashboardIcon;
    switch (icon) {
    case DashboardIcon::rocket:
        return dashboardGlyph(DashboardGlyph::Rocket, color);
    case DashboardIcon::compass:
        return dashboardGlyph(DashboardGlyph::Compass, color);
    case DashboardIcon::pointOfSale:
        return dashboardGlyph(DashboardGlyph::PointOfSale, color);
    case DashboardIcon::wallet:
        return workspaceGlyph(WorkspaceGlyph::Wallet, color);
    case DashboardIcon::box:
        return workspaceGlyph(WorkspaceGlyph::Box, color);
    case DashboardIcon::badge:
        return workspaceGlyph(WorkspaceGlyph::Badge, color);
    case DashboardIcon::factory:
        return workspaceGlyph(WorkspaceGlyph::Factory, color);
    case DashboardIcon::analytics:
        return workspaceGlyph(WorkspaceGlyph::Chart, color);
    case DashboardIcon::document:
        return workspaceGlyph(WorkspaceGlyph::Document, color);
    case DashboardIcon::people:
        return workspaceGlyph(WorkspaceGlyph::People, color);
    case DashboardIcon::warehouse:
        return workspaceGlyph(WorkspaceGlyph::Warehouse, color);
    case DashboardIcon::bolt:
        return workspaceGlyph(WorkspaceGlyph::Bolt, color);
    // The one icon taken from the line set, whose function also wants a size, here 48.
    case DashboardIcon::eyeOff:
        return lineIcon(LineIcon::EyeOff, 48, color);
    case DashboardIcon::history:
        return workspaceGlyph(WorkspaceGlyph::Clock, color);
    case DashboardIcon::starOutline:
        return dashboardGlyph(DashboardGlyph::StarOutline, color);
    // The glyph is looked up by the catalogue's name at run time, so a new module icon needs no
    // new case here.
    case DashboardIcon::module:
        return workspaceGlyph(workspaceGlyphForName(iconName), color);
    }
    // A value without a case gets a null QIcon, which paints nothing. The switch has no default,
    // so compilers can warn about an enumerator that was left out.
    return {};
}

} // namespace korvane
