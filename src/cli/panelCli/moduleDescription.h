#pragma once

// A module, described once in its area's list (financeModules.h, salesModules.h, stockModules.h,
// peopleModules.h, workspaceModules.h): its catalogue entry with its place in the sidebar and its
// screen's identity (ModuleDescriptor), its screen's class, its loader and, for a module that
// keeps its fields apart from its family's, its own state. Each area's list is one template
// that every reader walks with its own adder:
// - the area registers the entries into the catalogue at start (moduleRegistration.h),
// - the family puts the loaders into the core's table and makes the states (ModuleLoaderAdder),
// - the workspace's shell makes each screen through makeModuleScreen, which the screen's own
//   file defines (KORVANE_MODULE_SCREEN), so nothing but the area's list names a new module.
//
// Adding a module: its screen (and, with fields of its own, a ModuleState) in new files, a
// row in the area's list, the new files in the area's CMake list.

#include "cli/panelCli/panelCatalog.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/workspaceFamily.h"
#include "core/json.h"
#include "core/taskGroup.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;

namespace korvane {

class ObservableBase;

// The fields and loader of a module that keeps them apart from its family's, so that a module
// added later touches no family: named in its area's list (module<Screen, State>), made as a
// child of the family when the family is made, loaded when the module opens and emptied on every
// company switch after the family's own fields. Its screen finds it with moduleState<State>().
// Derive from ModuleStateOf<State>.
class ModuleState : public QObject
{
    Q_OBJECT
public:
    explicit ModuleState(WorkspaceFamily &family) : QObject(&family), m_family(family) {}

    WorkspaceFamily &family() const { return m_family; }
    WorkspaceCore &core() const { return m_family.core(); }
    // What opening the module reads.
    virtual QCoro::Task<void> load() = 0;
    // Every field that belongs to one company; a company switch puts each back.
    virtual std::vector<ObservableBase *> companyFields() = 0;
    // The object's own size, for the company-switch test that finds its fields.
    virtual std::size_t footprint() const = 0;

private:
    WorkspaceFamily &m_family;
};

template <typename State>
class ModuleStateOf : public ModuleState
{
public:
    using ModuleState::ModuleState;
    std::size_t footprint() const override { return sizeof(State); }
};

// The states of the modules of `family`'s list.
std::vector<ModuleState *> moduleStates(const WorkspaceFamily &family);
// Puts back every field of the states of `family`'s modules (the core runs it after the family's
// own clearCompanyData).
void clearModuleStates(const WorkspaceFamily &family);

// The state of one of the family's modules; null when no module of its list keeps one.
template <typename State>
State *moduleState(const WorkspaceFamily &family)
{
    for (ModuleState *state : moduleStates(family))
        if (auto *found = dynamic_cast<State *>(state))
            return found;
    return nullptr;
}

// What opening a module reads, for the object its loader stands on (a family, or the core).
template <typename Family>
using ModuleLoad = QCoro::Task<void> (*)(Family &);

// A module's usual read: its own reads, already under way in the order they were made, then the
// core records `which`, all awaited together.
inline QCoro::Task<void> readsWithCore(WorkspaceCore &core, std::vector<QCoro::Task<void>> own,
                                       std::initializer_list<WorkspaceCore::CoreRead> which)
{
    core.startCoreReads(own, which);
    return awaitTogether(std::move(own));
}
// The same for a module with one read of its own.
inline QCoro::Task<void> readsWithCore(WorkspaceCore &core, QCoro::Task<void> own,
                                       std::initializer_list<WorkspaceCore::CoreRead> which)
{
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(std::move(own));
    return readsWithCore(core, std::move(reads), which);
}

// The screen of a module for the workspace: defined by the screen's own file with
// KORVANE_MODULE_SCREEN, called by the shell with the core and the module's family (for the
// workspace's own screens, the core twice).
template <typename Screen, typename Family>
QWidget *makeModuleScreen(WorkspaceCore &core, Family &family, const Json &entry, QWidget *parent);

// A screen made from the core, its family (unless it stands on the core alone) and the catalogue
// entry where its constructor takes one.
template <typename Screen, typename Family>
Screen *newModuleScreen(WorkspaceCore &core, Family &family, const Json &entry, QWidget *parent)
{
    if constexpr (std::is_same_v<Family, WorkspaceCore>) {
        if constexpr (std::is_constructible_v<Screen, WorkspaceCore &, const Json &, QWidget *>)
            return new Screen(core, entry, parent);
        else
            return new Screen(core, parent);
    } else if constexpr (std::is_constructible_v<Screen, WorkspaceCore &, Family &, const Json &, QWidget *>) {
        return new Screen(core, family, entry, parent);
    } else {
        return new Screen(core, family, parent);
    }
}

// Puts each described module's loader into the core's table for `family` (a family, or the core
// for its own modules) and makes the modules' own states.
template <typename Family>
struct ModuleLoaderAdder
{
    Family &family;

    WorkspaceCore &coreOf() const
    {
        if constexpr (std::is_same_v<Family, WorkspaceCore>)
            return family;
        else
            return family.core();
    }

    template <typename Screen, typename State = void>
    void module(const ModuleDescriptor &entry, ModuleLoad<Family> load = nullptr)
    {
        const QString key = QString::fromLatin1(entry.key);
        WorkspaceCore &core = coreOf();
        if constexpr (!std::is_void_v<State>) {
            static_assert(!std::is_same_v<Family, WorkspaceCore>, "a state belongs to a family");
            // A child of the family: it goes with the family, and so does its loader.
            auto *state = new State(family);
            core.registerModuleLoader(
                key, [state] { return state->load(); }, state, entry.loadsWithoutCompany);
        } else if (load) {
            Family *owner = &family;
            core.registerModuleLoader(
                key, [owner, load] { return load(*owner); }, owner, entry.loadsWithoutCompany);
        }
    }
};

} // namespace korvane

// In the area's list, at namespace scope inside namespace korvane: the screen's class and that
// its file makes it (KORVANE_MODULE_SCREEN).
#define KORVANE_DECLARE_MODULE_SCREEN(Screen, Family)                                                   \
    class Screen;                                                                                       \
    template <>                                                                                         \
    QWidget *makeModuleScreen<Screen, Family>(WorkspaceCore & core, Family & family, const Json &entry, \
                                              QWidget *parent);

// In the screen's own file, inside namespace korvane: how the workspace makes the screen, for the
// family its area's list names.
#define KORVANE_MODULE_SCREEN(Screen, Family)                                                           \
    template <>                                                                                         \
    QWidget *makeModuleScreen<Screen, Family>(WorkspaceCore & core, Family & family, const Json &entry, \
                                              QWidget *parent)                                          \
    {                                                                                                   \
        return newModuleScreen<Screen, Family>(core, family, entry, parent);                            \
    }
