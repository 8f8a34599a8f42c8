#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QAbstractButton;
class QEvent;
class QWidget;

namespace korvane {

// The glyphs of the workspace shell (headers, menus, home screens, release dialogs), drawn as
// vectors so they stay sharp at every size and need no icon theme.
enum class ShellIcon {
    Play,
    Plus,
    Menu,
    House,
    Business,
    Cloud,
    Person,
    Help,
    Sun,
    Moon,
    DashboardCustomize,
    LockReset,
    Keyboard,
    Devices,
    Logout,
    CheckCircle,
    Close,
    ArrowBack,
    ArrowForward,
    Inbox,
    Info,
    Update,
    SupportAgent,
    Layers,
    TouchApp,
    CloudOff,
};

QIcon shellIcon(ShellIcon icon, const QColor &color);

// Gives `button` the icon in the colour `color` answers for it, and again whenever the theme
// changes, so a button's icon follows the dark/light switch like its text does.
void bindShellIcon(QAbstractButton *button, ShellIcon icon, std::function<QColor(const QWidget *)> color);

// The theme's text colours for an icon drawn on a see-through button. Asked of the button's
// window: a transparent background makes the button's own palette read as dark.
QColor shellTextPrimary(const QWidget *widget);
QColor shellTextSecondary(const QWidget *widget);

// For a widget whose icons are pixmaps in the secondary text colour `ink`: after a palette or
// stylesheet change, calls `redraw` once the change has settled and only if that colour moved.
// `queued` (a member of `widget`) folds a burst of change events into one redraw.
void shellRedrawOnInkChange(QWidget *widget, const QEvent *event, const QColor &ink, bool &queued,
                            std::function<void()> redraw);

// Draws the small icons `widget` places itself (a menu's item icons, a line edit's leading
// action) at `size` pixels: both take the style's small-icon size, which no stylesheet changes.
void setShellSmallIconSize(QWidget *widget, int size);

} // namespace korvane
