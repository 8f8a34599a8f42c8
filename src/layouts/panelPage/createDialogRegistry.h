#pragma once

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace korvane {

// The create dialogs that the one-question chooser opens in front of a module it has just
// opened. The workspace's shell holds them (panelShellFor); a kind with nothing registered
// leaves the user on the module's screen.
enum class CreateDialogKind { Invoice, Account, Product, StockMovement };

// Opens the create dialog of `kind` over `context`; false when there is none.
using OpenCreateDialog = std::function<bool(CreateDialogKind kind, QWidget *context)>;

class CreateDialogRegistry
{
public:
    // Shows the dialog over `context` and returns at once (the dialog is not awaited).
    using Opener = std::function<void(QWidget *context)>;

    // An empty opener removes the kind.
    void registerDialog(CreateDialogKind kind, Opener opener);
    void unregisterDialog(CreateDialogKind kind);
    bool has(CreateDialogKind kind) const;
    // False when nothing is registered for the kind.
    bool open(CreateDialogKind kind, QWidget *context) const;
    // Opens from a copy of what is registered now.
    OpenCreateDialog opener() const;

    // "InvoiceCreateDialog", "AccountCreateDialog", "ProductCreateDialog", "StockMovementDialog".
    static QString dialogName(CreateDialogKind kind);

private:
    std::map<CreateDialogKind, Opener> m_openers;
};

} // namespace korvane
