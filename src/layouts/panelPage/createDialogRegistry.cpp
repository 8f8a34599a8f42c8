#include "layouts/panelPage/createDialogRegistry.h"

#include <map>

namespace korvane {

namespace {

std::map<CreateDialogKind, CreateDialogRegistry::Opener> &openers()
{
    static std::map<CreateDialogKind, CreateDialogRegistry::Opener> registered;
    return registered;
}

} // namespace

void CreateDialogRegistry::registerDialog(CreateDialogKind kind, Opener opener)
{
    if (opener)
        openers()[kind] = std::move(opener);
    else
        openers().erase(kind);
}

void CreateDialogRegistry::unregisterDialog(CreateDialogKind kind) { openers().erase(kind); }

bool CreateDialogRegistry::has(CreateDialogKind kind) { return openers().count(kind) > 0; }

bool CreateDialogRegistry::open(CreateDialogKind kind, QWidget *context)
{
    const auto it = openers().find(kind);
    if (it == openers().end())
        return false;
    // A copy: the opener may register or remove dialogs itself.
    const Opener opener = it->second;
    opener(context);
    return true;
}

QString CreateDialogRegistry::dialogName(CreateDialogKind kind)
{
    switch (kind) {
    case CreateDialogKind::Invoice:
        return QStringLiteral("InvoiceCreateDialog");
    case CreateDialogKind::Account:
        return QStringLiteral("AccountCreateDialog");
    case CreateDialogKind::Product:
        return QStringLiteral("ProductCreateDialog");
    case CreateDialogKind::StockMovement:
        return QStringLiteral("StockMovementDialog");
    }
    return {};
}

} // namespace korvane
