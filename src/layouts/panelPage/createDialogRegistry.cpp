/*
 * Keeps one opener per dialog kind in a map and runs it on request. Registering a kind twice
 * replaces the first opener, and open reports false for a kind without one. opener() hands out the
 * same lookup as a plain function.
 */
#include "layouts/panelPage/createDialogRegistry.h"

namespace korvane {

void CreateDialogRegistry::registerDialog(CreateDialogKind kind, Opener opener)
{
    if (opener)
        m_openers[kind] = std::move(opener);
    else
        m_openers.erase(kind);
}

void CreateDialogRegistry::unregisterDialog(CreateDialogKind kind) { m_openers.erase(kind); }

bool CreateDialogRegistry::has(CreateDialogKind kind) const { return m_openers.count(kind) > 0; }

bool CreateDialogRegistry::open(CreateDialogKind kind, QWidget *context) const
{
    const auto it = m_openers.find(kind);
    if (it == m_openers.end())
        return false;
    // A copy: the opener may register or remove dialogs itself.
    const Opener opener = it->second;
    opener(context);
    return true;
}

OpenCreateDialog CreateDialogRegistry::opener() const
{
    // The lambda owns its copy of the map, so it may outlive this registry and sees no
    // registration made later.
    return [registry = *this](CreateDialogKind kind, QWidget *context) { return registry.open(kind, context); };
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
    // Reached only by a value outside the four kinds; gives a null string.
    return {};
}

} // namespace korvane
