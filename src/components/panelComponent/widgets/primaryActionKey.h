#pragma once

// Ctrl+N (⌘N) presses the open screen's main action, the first filled button of its header
// ("Yeni Cari", "Yeni Fatura") unless the screen names another, and that button's tooltip says so.

#include <QString>

class QWidget;

namespace korvane {

class PanelModuleHeader;
class PanelPrimaryButton;

// The keys as the tooltip and the shortcuts list show them.
inline const QString kPrimaryActionKeys = QStringLiteral("Ctrl/⌘ + N");

// The tooltip of a header's main action: its own tooltip (or, without one, its label) followed by
// the keys, once.
QString primaryActionToolTip(const QString &toolTip, const QString &label);

// The first filled button among the actions of `header`, shown or not; null when it has none.
PanelPrimaryButton *headerPrimaryAction(const PanelModuleHeader *header);

// Gives the main action of `header` its keys in the tooltip (a header without one is left alone).
void markHeaderPrimaryAction(PanelModuleHeader *header);

// Names `button` its screen's main action where it does not sit in the header (a tab's own "Yeni
// Ürün"): while it is shown it takes the keys before the header's, and its tooltip says so.
void namePrimaryAction(PanelPrimaryButton *button);

// The main action of the screen shown under `root`: a named one on screen, else that of the first
// header on screen; only when shown and enabled; else null.
PanelPrimaryButton *shownPrimaryAction(const QWidget *root);

} // namespace korvane
