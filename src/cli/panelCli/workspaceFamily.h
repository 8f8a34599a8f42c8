#pragma once

#include "cli/panelCli/workspaceParts.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

namespace korvane {

class ApiController;
class ObservableBase;

// What the four families of the workspace share: the core they stand on and their own part in a
// company switch. A family is made with the core and joins its company reset; it reaches the
// core and nothing of another family. Whatever two families need lives in the core, or is
// handed in.
class WorkspaceFamily : public QObject
{
    Q_OBJECT
public:
    WorkspaceCore &core() const { return m_core; }

    // Empties every field of this family that belongs to one company; the core runs it on every
    // company switch, after its own fields.
    virtual void clearCompanyData() = 0;

protected:
    explicit WorkspaceFamily(WorkspaceCore &core);
    ~WorkspaceFamily() override;

    // The REST client, for the family's own reads and operations; its screens never see it.
    ApiController &api() const;
    // Each field back to the value it was made with (a list: empty).
    static void resetFields(std::initializer_list<ObservableBase *> fields);
    // Puts the loader of one of this family's modules into the core's table; it goes with the
    // family. `withoutCompany`: it also reads while no company is chosen.
    void addModuleLoader(const QString &moduleKey, std::function<QCoro::Task<void>()> loader,
                         bool withoutCompany = false);

private:
    WorkspaceCore &m_core;
};

} // namespace korvane
