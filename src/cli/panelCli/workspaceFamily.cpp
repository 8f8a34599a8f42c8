/*
 * Keeps each family listed in its core for exactly as long as the family lives, and forwards its
 * API access and module loaders to that core.
 */
#include "cli/panelCli/workspaceFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/workspaceCore.h"

#include <algorithm>
#include <utility>

namespace korvane {

// Listed before the derived part exists, so clearCompanyData must not be called through the list
// until construction ends.
WorkspaceFamily::WorkspaceFamily(WorkspaceCore &core) : m_core(core) { core.m_families.push_back(this); }

WorkspaceFamily::~WorkspaceFamily()
{
    // Reads the core through a reference, so the core's list must outlive every family.
    std::vector<WorkspaceFamily *> &families = m_core.m_families;
    families.erase(std::remove(families.begin(), families.end(), this), families.end());
}

ApiController &WorkspaceFamily::api() const { return m_core.api; }

void WorkspaceFamily::resetFields(std::initializer_list<ObservableBase *> fields)
{
    for (ObservableBase *field : fields)
        field->reset();
}

void WorkspaceFamily::addModuleLoader(const QString &moduleKey, std::function<QCoro::Task<void>()> loader,
                                      bool withoutCompany)
{
    m_core.registerModuleLoader(moduleKey, std::move(loader), this, withoutCompany);
}

} // namespace korvane
