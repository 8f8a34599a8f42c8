/*
 * Joins a header and record cards to a controller's list: any change of the rows or the loading
 * flag runs rebuild, which reads both afresh and shows the cards again. Pressing a button or a
 * card's action ends in a virtual the subclass supplies.
 */
#include "layouts/panelPage/modules/kit/lists/recordCardList.h"

#include "cli/panelCli/workspaceCore.h"

#include <QToolButton>

namespace korvane {

RecordCardListScreen::RecordCardListScreen(WorkspaceCore &core, const RecordCardListSpec &spec, QWidget *parent)
    : ModuleListScreen(core, recordListOptions(spec.texts), parent), m_manageRight(spec.manageRight), m_rows(spec.rows),
      m_loading(spec.loading)
{
    m_top = setRecordListHeader(
        *this, spec.top, [this] { refresh(); }, [this] { startCreate(); }, [this] { return canManage(); });
    // The constructor only connects: makeCard is pure virtual and has no subclass version to call
    // yet.
    connect(m_rows, &ObservableBase::changed, this, &RecordCardListScreen::rebuild);
    connect(m_loading, &ObservableBase::changed, this, &RecordCardListScreen::rebuild);
}

RecordCardListScreen::~RecordCardListScreen() = default;

bool RecordCardListScreen::canManage() const { return core().hasPermission(m_manageRight); }

void RecordCardListScreen::rebuild()
{
    const ModuleListRead read = readOf(*m_rows, m_loading);
    m_top.refresh->setEnabled(!read.loading);
    showRecordCards(
        *this, read, m_rows->get(), [this](const Json &row) { return makeCard(row); },
        [this](const QString &id) { startDetail(id); });
}

} // namespace korvane
