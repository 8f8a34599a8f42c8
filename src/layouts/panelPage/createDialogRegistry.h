#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace korvane {

// The create dialogs that the one-question chooser opens in front of a module it has just
// opened. Each belongs to the subsystem of its records and registers itself here; a kind with
// nothing registered leaves the user on the module's screen.
enum class CreateDialogKind { Invoice, Account, Product, StockMovement };

class CreateDialogRegistry
{
public:
    // Shows the dialog over `context` and returns at once (the dialog is not awaited).
    using Opener = std::function<void(QWidget *context)>;

    static void registerDialog(CreateDialogKind kind, Opener opener);
    // An empty opener removes the kind.
    static void unregisterDialog(CreateDialogKind kind);
    static bool has(CreateDialogKind kind);
    // False when nothing is registered for the kind.
    static bool open(CreateDialogKind kind, QWidget *context);

    // "InvoiceCreateDialog", "AccountCreateDialog", "ProductCreateDialog", "StockMovementDialog".
    static QString dialogName(CreateDialogKind kind);
};

} // namespace korvane
