/*
 * Shows one module screen at a time under a note about stored figures. A change of the active key
 * runs refresh, which turns the key into a screen identity and either keeps the present widget or
 * deletes it and builds another through the shell's factory, with the empty state as the fallback.
 * The note follows storedFigures on its own path and leaves the screen alone. watchActiveModule is
 * separate wiring that ties a body's redraw, banner and scroll position to the same core.
 */
#include "layouts/panelPage/panelActiveModule.h"

#include "cli/panelCli/moduleRecordRequests.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "layouts/panelPage/modules/kit/pieces/moduleEntryAware.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/panelShell.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvane {

PanelActiveModule::PanelActiveModule(PanelController &workspace, const PanelShell &shell, PanelFrameKind frame,
                                     QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_shell(shell), m_frame(frame)
{
    setObjectName(QStringLiteral("panelActiveModule"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_storedNote = new QLabel(this);
    m_storedNote->setObjectName(QStringLiteral("panelStoredFiguresNote"));
    m_storedNote->setTextFormat(Qt::PlainText);
    m_storedNote->setWordWrap(true);
    m_storedNote->setAttribute(Qt::WA_StyledBackground);
    m_storedNote->setStyleSheet(QStringLiteral("QLabel#panelStoredFiguresNote { color: %1; font-weight: 600; "
                                               "background-color: rgba(245,158,11,0.10); border: 1px solid "
                                               "rgba(245,158,11,0.45); border-radius: 10px; padding: 8px 14px; "
                                               "margin-bottom: 12px; }")
                                    .arg(QColor::fromRgba(tone::amber500).name()));
    m_layout->addWidget(m_storedNote);
    connect(&workspace.core().activeModuleKey, &ObservableBase::changed, this, &PanelActiveModule::refresh);
    connect(&workspace.core().storedFigures, &ObservableBase::changed, this, &PanelActiveModule::refreshStoredNote);
    // A record asked for from outside the module is opened by the module's own screen.
    connect(&ModuleRecordRequests::of(workspace.core()), &ModuleRecordRequests::recordAsked, this,
            [this](const QString &key, const QString &recordId) {
                // A request that names another module than the active one is dropped, not kept for
                // later.
                if (key != m_workspace.core().activeModuleKey.get())
                    return;
                // The cast is null when the widget shown does not implement PanelRecordOpening;
                // the request then has no effect.
                if (auto *opening = dynamic_cast<PanelRecordOpening *>(m_screen.data()))
                    opening->openRecordById(recordId);
            });
    // The connections report later changes only, so both parts are filled once by hand.
    refresh();
    refreshStoredNote();
}

void PanelActiveModule::refreshStoredNote()
{
    const StoredFigures &figures = m_workspace.core().storedFigures.get();
    const QString note = storedFiguresNote(figures.shown, figures.readAt);
    m_storedNote->setText(note);
    // An empty note hides the label, and a hidden widget takes no room in the layout.
    m_storedNote->setVisible(!note.isEmpty());
}

void PanelActiveModule::refresh()
{
    const QString key = m_workspace.core().activeModuleKey.get();
    const Json entry = m_workspace.core().activeModuleData();
    const QString identity = panelModuleScreenIdentity(key, m_frame);
    const PanelModuleScreenFactory *factory = identity.isEmpty() ? nullptr : m_shell.screens.factory(identity);

    // From "karzarar" to "nakit" the identity is equal, so the widget keeps its state and at most
    // receives the new entry. The empty state cannot match: it leaves m_identity empty, while a
    // factory is looked up only for a non-empty identity.
    if (factory && m_screen && identity == m_identity) {
        if (auto *aware = dynamic_cast<PanelModuleEntryAware *>(m_screen.data()))
            aware->setModuleEntry(entry);
        return;
    }

    if (m_screen) {
        m_layout->removeWidget(m_screen);
        delete m_screen;
    }
    // Stays empty unless a factory delivers a widget, so after a factory that returned null the
    // next refresh tries again.
    m_identity.clear();
    QWidget *screen = nullptr;
    if (factory) {
        screen = (*factory)(PanelModuleScreenContext{m_workspace, entry, m_frame, m_shell.chooserOpener()}, this);
        if (screen)
            m_identity = identity;
    }
    if (!screen) {
        QString title = toQString(jsonText(jsonMember(entry, "title")));
        if (title.isEmpty())
            title = QStringLiteral("Korvane");
        screen =
            new PanelEmpty(shellIcon(ShellIcon::Layers, Qt::black), title, moduleWithoutScreenText(), {}, {}, this);
    }
    m_screen = screen;
    m_layout->addWidget(screen);
    screen->show();
}

void watchActiveModule(QWidget *body, WorkspaceCore &core, QScrollArea *column, const std::function<void()> &refresh,
                       const std::function<void()> &banner)
{
    // With `body` as context, the connections end when it is destroyed.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.activeModuleKey, &core.moduleLoading, &core.currentCompany})
        QObject::connect(field, &ObservableBase::changed, body, refresh);
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.lastOperationTitle, &core.lastOperationText,
                                                 &core.lastOperationModule, &core.activeModuleKey})
        QObject::connect(field, &ObservableBase::changed, body, banner);
    // Runs after `refresh` and `banner` on a key change, since Qt calls slots in the order they
    // were connected. `column` is held as a bare pointer and has to live as long as `body`.
    QObject::connect(&core.activeModuleKey, &ObservableBase::changed, body,
                     [column] { column->verticalScrollBar()->setValue(0); });
}

} // namespace korvane
