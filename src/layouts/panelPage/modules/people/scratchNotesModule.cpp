/*
 * Shows the number of notes in the shared notes state as one line of text and rewrites it whenever
 * that state reports a change.
 */
#include "layouts/panelPage/modules/people/scratchNotesModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/scratchNotesState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

ScratchNotesModule::ScratchNotesModule(WorkspaceCore &, PeopleFamily &people, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scratchNotesModule"));
    auto *column = new QVBoxLayout(this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("scratchNotesCount"));
    column->addWidget(m_count);
    ScratchNotesState *state = moduleState<ScratchNotesState>(people);
    const auto show = [this, state] { m_count->setText(QStringLiteral("%1 not").arg(state->notes.get().size())); };
    // The signal covers later changes only, so the direct call after it fills the label for the
    // notes already held.
    connect(&state->notes, &ObservableBase::changed, this, show);
    show();
}

KORVANE_MODULE_SCREEN(ScratchNotesModule, PeopleFamily)

} // namespace korvane
