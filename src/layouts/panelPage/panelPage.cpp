/*
 * Assembles the workspace page and steers it between loading, error and frame. The constructor
 * registers the controller and starts its session, then builds the shell, the release cycle, the
 * key filter and the page states, and connects the core's observables. refreshState picks the
 * state from the session values and has the frame built the first time a session is there; a
 * change of the UI mode builds it again. Key actions and the support button act on the workspace
 * through m_controller. The destructor takes the parts down in a set order, ahead of Qt's own
 * deletion of children.
 */
#include "layouts/panelPage/panelPage.h"

#include "cli/apiCli/apiController.h"
#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelTablePreferences.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/registry/controllerRegistry.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/primaryActionKey.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "core/processExit.h"
#include "layouts/panelPage/panelGlobalKeys.h"
#include "layouts/panelPage/panelPageStates.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/panelUiMode.h"
#include "layouts/panelPage/professionalPlaceholder.h"
#include "layouts/panelPage/simpleBody.h"
#include "layouts/panelPage/simpleHeader.h"
#include "layouts/panelPage/windowsUpdateDialog.h"
#include "services/desktopUrlOpener.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

// Ctrl+N belongs to what is in front: not behind a dialog, a menu or another window, and only
// while this page is on screen.
void pressShownPrimaryAction(const QWidget *page, const QWidget *frame)
{
    if (!page->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    // With no focused widget the press still goes through; a focus in another top-level window
    // stops it.
    if (const QWidget *focus = QApplication::focusWidget(); focus && focus->window() != page->window())
        return;
    if (PanelPrimaryButton *button = shownPrimaryAction(frame))
        button->click();
}

} // namespace

PanelPage::PanelPage(AppContext context, QWidget *parent) : PanelPage(context, PanelPageServices{}, parent) {}

PanelPage::PanelPage(AppContext context, PanelPageServices services, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("panelPage"));
    setAttribute(Qt::WA_StyledBackground);

    // One workspace per page: it leaves the registry with the page (or at sign-out),
    // and starts loading the session before the first frame.
    auto &panel =
        ControllerRegistry::instance().putForPage(std::make_unique<PanelController>(context.api, context.navigator,
                                                                                    context.notifier,
                                                                                    context.confirmer),
                                                  this);
    // Set before onInit, which starts the session.
    panel.core().setUrlOpener(desktopUrlOpener()); // digital tools open in the user's browser
    panel.onInit();
    // The registry owns the controller and may drop it at sign-out while the page still stands;
    // the QPointer turns null then.
    m_controller = &panel;
    m_shell = std::make_unique<PanelShell>(panelShellFor(panel));
    // The workspace's tables keep their layout in this controller's preferences while the page lives.
    TablePreferenceStore::setDefaultStore(new PanelTablePreferences(panel.core(), this));

    // The UI mode belongs to the computer and outlives every page: a later sign-in keeps it.
    auto &registry = ControllerRegistry::instance();
    // A page creates the controller and calls onInit only when the registry has none; otherwise it
    // takes the mode as it stands.
    m_uiMode = registry.find<PanelUiModeController>();
    if (!m_uiMode) {
        m_uiMode = &registry.putPermanent(std::make_unique<PanelUiModeController>(context.api.secureStorage()));
        m_uiMode->onInit();
    }

    // The release cycle.
    if (services.release) {
        m_releaseService = std::move(services.release);
    } else {
        // The default service asks the same API root as the page's API controller; a service
        // handed in replaces it entirely.
        WindowsReleaseServiceSetup setup;
        setup.apiRoot = context.api.apiRoot();
        m_releaseService = std::make_unique<WindowsReleaseServiceAdapter>(std::move(setup));
    }
    m_releaseDialogs = new PanelReleaseDialogs(this);
    // Works on the service and the dialogs, so both are made before it and outlive it in the
    // destructor.
    m_releaseCycle = new PanelReleaseCycle(*m_releaseService, *m_releaseDialogs,
                                           services.exit ? *services.exit : ProcessExit::application(),
                                           services.releaseTiming, this);

    // The global keys, one path for the whole application.
    m_keys = new PanelGlobalKeys(
        [this](PanelKeyAction action) {
            // m_states is read when a key arrives, not now: the page states are made further down.
            if (action == PanelKeyAction::quickCommand)
                openQuickCommand();
            else if (action == PanelKeyAction::help)
                openHelp();
            else if (action == PanelKeyAction::primaryAction)
                pressShownPrimaryAction(this, m_states->frame());
        },
        this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_states = new PanelPageStates(
        *m_releaseCycle, [this] { openSupportTicketsFromHome(); }, this);
    root->addWidget(m_states);

    WorkspaceCore &core = panel.core();
    connect(&core.sessionLoading, &ObservableBase::changed, this, &PanelPage::refreshState);
    connect(&core.sessionError, &ObservableBase::changed, this, &PanelPage::refreshState);
    connect(&core.activeModuleKey, &ObservableBase::changed, this, &PanelPage::refreshUtilityBar);
    // A mode change before the first frame needs no work here, as buildFrame reads the mode
    // itself.
    connect(&m_uiMode->mode, &ObservableBase::changed, this, [this] {
        if (m_frameBuilt && m_states)
            buildFrame();
    });
    connect(&core, &WorkspaceCore::nextVersionPopupRequested, this, &PanelPage::showNextVersionPopup);
    // Picks up whatever onInit changed before the connections stood.
    refreshState();

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_releaseCycle,
            &PanelReleaseCycle::applicationStateChanged);
    // The signal tells of changes only, so the cycle is given the present state before it starts.
    m_releaseCycle->applicationStateChanged(QGuiApplication::applicationState());
    m_releaseCycle->start();
}

PanelPage::~PanelPage()
{
    // The cycle goes first: no step of it may reach a dialog or the service once they are gone.
    delete m_releaseCycle;
    m_releaseCycle = nullptr;
    delete m_keys;
    m_keys = nullptr;
    // The frames go while the shell they were handed is still there.
    delete m_states;
    m_states = nullptr;
}

QString PanelPage::connectionErrorTitle() { return QStringLiteral("Korvane’ye bağlanılamadı"); }

QWidget *PanelPage::shownState() const { return m_states->currentWidget(); }
QWidget *PanelPage::frameState() const { return m_states->frame(); }
bool PanelPage::showsProfessionalFrame() const { return m_states->frame()->isProfessional(); }
QWidget *PanelPage::frameHeader() const { return m_states->frame()->header(); }
QWidget *PanelPage::frameContent() const { return m_states->frame()->content(); }
PanelHomeUtilityBar *PanelPage::homeUtilityBar() const { return m_states->frame()->homeBar(); }

void PanelPage::refreshState()
{
    if (!m_controller || !m_states)
        return;
    WorkspaceCore &core = m_controller->core();
    // Loading wins over an error text still set, so the spinner shows for as long as
    // sessionLoading holds.
    if (core.sessionLoading.get()) {
        m_states->showLoading();
        return;
    }
    if (!core.sessionError.get().isEmpty()) {
        // The retry may be clicked after the workspace has left the registry; the QPointer then
        // makes it do nothing.
        const QPointer<WorkspaceCore> alive(&core);
        m_states->showError(connectionErrorTitle(), core.sessionError.get(), [alive] {
            if (alive)
                alive->loadSession();
        });
        return;
    }
    // The frame is made once the session is there; it follows the UI mode from then on.
    if (!m_frameBuilt)
        buildFrame();
    // After a later reload the frame already built is brought back, not made again.
    m_states->showFrame();
}

void PanelPage::buildFrame()
{
    m_frameBuilt = true;
    // Read once, so the parts built and the flag passed to rebuild agree.
    const bool professional = m_uiMode->isProfessional();
    m_states->frame()->rebuild(
        [this, professional](QWidget *frame) {
            PanelFrameContext context{*m_controller,
                                      m_controller->core(),
                                      *m_uiMode,
                                      m_context.theme,
                                      *m_shell,
                                      [this] { openQuickCommand(); },
                                      [this] { openHelp(); }};
            if (professional) {
                // An empty hook falls back to the placeholder, which takes the same context and
                // parent.
                const auto &make = m_shell->hooks.professionalFrame;
                return make ? make(context, frame) : makeProfessionalPlaceholder(context, frame);
            }
            return PanelFrameParts{new simple::PanelHeader(m_controller->core(), m_context.theme, *m_uiMode, *m_shell,
                                                           frame),
                                   new simple::PanelContent(*m_controller, *m_shell, frame)};
        },
        professional);
    // A rebuild comes without a key change, so the bar is set for the present key by hand.
    refreshUtilityBar();
}

void PanelPage::refreshUtilityBar()
{
    if (m_controller && m_states)
        m_states->frame()->setHomeBarShown(m_controller->core().activeModuleKey.get() == kDashboard);
}

QCoro::Task<void> PanelPage::openQuickCommand()
{
    // The flag covers the whole wait, so a second Ctrl+K on this page while the dialog is up
    // returns at once.
    if (m_quickCommandOpen)
        co_return;
    // Copied into the coroutine, so the callable outlasts the shell if the page goes during the
    // wait.
    const auto open = m_shell->hooks.showQuickCommandDialog;
    if (!open)
        co_return;
    const QPointer<PanelPage> self(this);
    m_quickCommandOpen = true;
    co_await open(this);
    // The page may be deleted while the dialog is awaited; its flag is touched only if it still
    // stands.
    if (self)
        m_quickCommandOpen = false;
}

void PanelPage::openHelp()
{
    if (m_controller)
        m_controller->core().openModuleByKey(QStringLiteral("yardim"));
}

void PanelPage::openSupportTicketsFromHome()
{
    if (!m_controller)
        return;
    // Straight there: the support tickets are open to every user of the company.
    const QString key = QStringLiteral("destek");
    WorkspaceCore &core = m_controller->core();
    // Unlike openHelp, this bypasses openModuleByKey and sets the key itself. The new key also
    // takes the home bar away through refreshUtilityBar, as "destek" is not the dashboard.
    core.clearLastOperationSummary();
    core.activeModuleKey.set(key);
    core.rememberRecentModule(key);
    core.loadActiveModule();
}

void PanelPage::showNextVersionPopup(const QString &title, const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("nextVersionPopup"));
    box->addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, and the box deletes itself on closing. It is modal, so
    // pressShownPrimaryAction does nothing while it is up.
    box->open();
}

} // namespace korvane
