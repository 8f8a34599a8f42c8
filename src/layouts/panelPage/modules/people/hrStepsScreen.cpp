/*
 * Runs a screen of tabs whose record cards carry step buttons, driven by the spec handed to the
 * constructor. A tab's index ties together its spec entry, create button and record list, so these
 * must stay in the same order. Choosing a tab or refreshing starts that tab's load, and the lists
 * are rebuilt when the rights or the employees change. A pressed step goes from the card through
 * an optional question to the people family, while a set of running keys keeps the record's card
 * off, even if the card is made again meanwhile.
 */
#include "layouts/panelPage/modules/people/hrStepsScreen.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"
#include "layouts/panelPage/modules/people/hrPieces.h"
#include "layouts/panelPage/modules/people/hrRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kEmployeeRead = QStringLiteral("hr.employee.read");

} // namespace

// The base is initialised before m_spec, so it reads the object name before the spec is moved
// from; the body must use m_spec, not spec. The spec needs at least one tab, because the first one
// supplies the primary button.
HrStepsScreen::HrStepsScreen(WorkspaceCore &core, PeopleFamily &people, HrScreenSpec spec, QWidget *parent)
    : ModuleTabsScreen(core, spec.objectName, false, parent), m_people(people), m_spec(std::move(spec)),
      m_prompts(std::make_unique<DialogReasonPrompter>(this))
{
    // The kit's refresh and primary action; each tab has its own create button beside it.
    const HrScreenTab &first = m_spec.tabs.front();
    const QIcon boxAdd = workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white);
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("hrRefresh"), first.createText, boxAdd, first.createName, [this] { openCreate(); },
        [this] { refresh(); });
    // The kit's primary action is the first tab's button and the loop adds the others, so
    // m_create[i] belongs to tab i.
    m_create.push_back(actions.primary);
    for (std::size_t i = 1; i < m_spec.tabs.size(); ++i)
        m_create.push_back(addPrimary(
            m_spec.tabs[i].createText, [this] { openCreate(); }, boxAdd, m_spec.tabs[i].createName));
    addHeader(moduleHeaderSpec({m_spec.moduleKey}, m_spec.title, m_spec.text, m_spec.glyph,
                               m_spec.objectName + QStringLiteral("Header")));

    // Without the employee list there is nobody to choose.
    std::vector<ModuleTabPage> pages;
    for (std::size_t i = 0; i < m_spec.tabs.size(); ++i) {
        const HrScreenTab &tab = m_spec.tabs[i];
        // The index is captured, and the tab is looked up in m_spec when the page is made. Each
        // list is appended to m_lists, which the rest of the class reads by tab index, so pages
        // must be made in tab order.
        const auto make = [this, i, &core, &people] {
            const HrScreenTab &shown = m_spec.tabs[i];
            auto *list = new HrRecordList(
                core, people, *shown.list,
                hrListOptions(shown.listName, m_spec.glyph, shown.emptyTitle, shown.emptyMessage, m_spec.loadingTitle,
                              m_spec.loadingMessage),
                [this, i](const Json &record, QWidget *parent) { return makeCard(int(i), record, parent); }, this);
            m_lists.push_back(list);
            return list;
        };
        pages.push_back({tab.key, tab.chip, make, m_create[i], {m_spec.manageRight, kEmployeeRead}});
    }
    // The kit reports a chip by its key; the rest of the class works with the index, so it is
    // looked up here.
    addTabs(first.key, std::move(pages), [this](const QString &key) {
        for (std::size_t i = 0; i < m_spec.tabs.size(); ++i) {
            if (m_spec.tabs[i].key == key)
                choose(int(i));
        }
    });

    watch({&people.hrLoading}, [this] { showLoading(); });
    // Whoever may manage sees the steps and the create button: both follow the rights. The cards
    // name their employees from the employee list, which may come after the records.
    watch({&core.permissions, &people.hrEmployees}, [this] {
        showTab();
        for (HrRecordList *list : m_lists)
            list->rebuild();
    });
    // The lists, the visible tab and the refresh button are brought in line with the present
    // values once here; this reads nothing from the server.
    for (HrRecordList *list : m_lists)
        list->rebuild();
    showTab();
    showLoading();
}

HrStepsScreen::~HrStepsScreen() = default;

bool HrStepsScreen::canManage() const { return core().hasPermission(m_spec.manageRight); }

// The tab is stored first because showTab() takes its key from m_tab. The load is started even
// when the tab was already active.
void HrStepsScreen::choose(int tab)
{
    m_tab = tab;
    showTab();
    m_spec.tabs.at(tab).load();
}

void HrStepsScreen::refresh() { m_spec.tabs.at(m_tab).load(); }

QWidget *HrStepsScreen::openCreate()
{
    const std::optional<HrFinanceKind> kind = m_spec.tabs.at(m_tab).kind;
    // The two dialogs are different classes, so one side is cast to give the conditional a common
    // type. The dialog is returned while still open; nothing here waits for its answer.
    FormDialog *dialog = kind ? static_cast<FormDialog *>(new HrFinanceCreateDialog(core(), m_people, *kind, this))
                              : new HrPerformanceDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

// Builds the card's texts from a copy completed with the employee, so the stored record stays as
// it came. Without the manage right the steps stay empty.
HrCardContent HrStepsScreen::cardContent(int tab, const Json &stored) const
{
    // A record just created names its employee by id: the card names the employee.
    const Json record = hrRecordWithEmployee(stored, m_people.hrEmployees.get());
    if (const std::optional<HrFinanceKind> kind = m_spec.tabs.at(tab).kind) {
        const HrFinanceCardTexts texts = hrFinanceCardTexts(*kind, record);
        HrCardContent content{texts.heading, texts.badge, texts.amount, {texts.dateLine, texts.note}, {}};
        if (canManage())
            content.steps = hrFinanceSteps(*kind, record);
        return content;
    }
    const HrPerformanceCardTexts texts = hrPerformanceCardTexts(record);
    HrCardContent content{texts.heading, texts.badge, QString(), {texts.line, texts.note}, {}};
    if (canManage())
        content.steps = hrPerformanceSteps(record);
    return content;
}

// The texts are taken by value because the coroutine outlives the caller's statement. What it
// needs of the screen is read before the wait and nothing of it after, so the screen may go
// meanwhile. A performance step carries only its id and name; method and reason go with the
// finance kinds alone.
QCoro::Task<bool> HrStepsScreen::sendStep(int tab, QString id, QString step, QString method, QString reason)
{
    PeopleFamily &people = m_people;
    const std::optional<HrFinanceKind> kind = m_spec.tabs.at(tab).kind;
    if (!kind)
        co_return co_await people.hrPerformanceAction(std::move(id), std::move(step));
    co_return co_await people.hrFinanceAction(*kind, std::move(id), std::move(step), std::move(method),
                                              std::move(reason));
}

void HrStepsScreen::showTab() { showKey(m_spec.tabs.at(m_tab).key); }

void HrStepsScreen::showLoading() { refreshButton()->setEnabled(!m_people.hrLoading.get()); }

HrRecordCard *HrStepsScreen::makeCard(int tab, const Json &record, QWidget *parent)
{
    auto *card = new HrRecordCard(record, cardContent(tab, record), parent);
    // A card made again while its step runs (another HR list was read) stays off.
    card->setBusy(m_running.contains(runningKey(tab, record)));
    // The card hands back its own stored record, not the completed copy it shows. runStep() takes
    // it by value, so a rebuild of the list during the step does no harm.
    connect(card, &HrRecordCard::stepRequested, this,
            [this, tab, card](const QString &step) { runStep(tab, card->record(), step); });
    return card;
}

// The tab key keeps equal ids of two lists apart: id 7 under the keys "a" and "b" gives "a:7" and
// "b:7".
QString HrStepsScreen::runningKey(int tab, const Json &record) const
{
    return m_spec.tabs.at(tab).key + u':' + toQString(jsonText(jsonMember(record, "id")));
}

bool HrStepsScreen::stepRunning(int tab, const Json &record) const
{
    return m_running.contains(runningKey(tab, record));
}

// The set is changed before the cards, as makeCard() reads it for cards made later. Cards are
// found by key rather than by a kept pointer, because the one that started the step may have been
// replaced by a rebuild.
void HrStepsScreen::setRunning(int tab, const Json &record, bool running)
{
    const QString key = runningKey(tab, record);
    if (running)
        m_running.insert(key);
    else
        m_running.remove(key);
    for (HrRecordCard *card : m_lists.at(tab)->cards()) {
        if (runningKey(tab, card->record()) == key)
            card->setBusy(running);
    }
}

// Marks the record as running, asks for a reason or payment method if the step needs one, sends
// the step and releases the record. A second step on the same record, whichever it is, returns at
// once until then. The record and step are copies, since they are used after the waits.
QCoro::Task<void> HrStepsScreen::runStep(int tab, Json record, QString step)
{
    if (stepRunning(tab, record))
        co_return;
    const QPointer<HrStepsScreen> self(this);
    // Set before any question opens, so the card cannot start a second one while the first waits.
    setRunning(tab, record, true);
    std::optional<QString> reason;
    std::optional<QString> method;
    bool go = true;
    // A step with a reason question never reaches the payment question; a step with neither is
    // sent straight away with both texts empty. A cancelled question leaves its optional empty,
    // which turns `go` off.
    if (const std::optional<HrReasonQuestion> question = hrStepReasonQuestion(step)) {
        ReasonPrompt prompt;
        prompt.title = question->title;
        prompt.label = question->label;
        prompt.minimumLength = kHrReasonMinimum;
        reason = co_await askReason(m_prompts, core(), std::move(prompt));
        go = reason.has_value();
    } else if (const std::optional<HrFinanceKind> kind = m_spec.tabs.at(tab).kind;
               kind && step == QLatin1String("pay")) {
        // Only money is paid: a performance score has no payment step.
        method = co_await askHrPaymentMethod(this, hrPaymentQuestion(*kind));
        go = method.has_value();
    }
    // The screen may have been destroyed during the wait, so no member may be touched before this
    // check; the same holds after the sending.
    if (!self)
        co_return;
    if (go) {
        const QString id = toQString(jsonText(jsonMember(record, "id")));
        co_await sendStep(tab, id, step, method.value_or(QString()), reason.value_or(QString()));
        if (!self)
            co_return;
    }
    // Reached after a cancelled question and after a refused step as well; without it the card
    // would stay off.
    setRunning(tab, record, false);
}

} // namespace korvane
