#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace korvane {

// The glyphs of the data table, the quick command and the chooser, drawn as vectors so they
// look the same on every computer. Named by what they show.
enum class WorkspaceGlyph {
    Search,
    SearchOff,
    List,
    Filter,
    FilterOff,
    More,
    TableRows,
    Copy,
    Open,
    Reset,
    DragHandle,
    Bolt,
    ChevronRight,
    ArrowBack,
    ArrowForward,
    Document,
    Quote,
    People,
    PersonAdd,
    Payments,
    Box,
    BoxAdd,
    Warehouse,
    Cart,
    Factory,
    Clock,
    Chart,
    School,
    Badge,
    Touch,
    Eye,
    Grid,
    Help,
    Headset,
    Globe,
    QrCode,
    Speed,
    Receipt,
    Rosette,    // a self-employment receipt
    DoubleTick, // a reconciliation
    SwapVertical,
    Wallet,
    Bank,
    Heart,
    Inbox,
    Truck,
    Module, // any module without a glyph of its own
};

QIcon workspaceGlyph(WorkspaceGlyph glyph, const QColor &color);

// The glyph for a Material icon name as the module catalogue and the palette entries carry it
// ("groups_outlined", "precision_manufacturing"); the style suffix is ignored.
WorkspaceGlyph workspaceGlyphForName(const QString &materialName);

} // namespace korvane
