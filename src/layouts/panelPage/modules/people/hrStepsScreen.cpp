#include "layouts/panelPage/modules/people/hrStepsScreen.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/people/hrPieces.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kEmployeeRead = QStringLiteral("hr.employee.read");

} // namespace

HrStepsScreen::HrStepsScreen(PanelController &controller, HrScreenSpec spec, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_spec(std::move(spec)),
      m_prompts(std::make_unique<DialogReasonPrompter>(this))
{
    setObjectName(m_spec.objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The kit's refresh and primary action; each tab has its own create button beside it.
    const HrScreenTab &first = m_spec.tabs.front();
    const ModuleHeaderActions actions = moduleHeaderActions(
        QStringLiteral("hrRefresh"), QStringLiteral("Yenile"), first.createText,
        workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white), first.createName, [this] { openCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &HrStepsScreen::refresh);
    m_create.push_back(actions.primary);
    for (std::size_t i = 1; i < m_spec.tabs.size(); ++i) {
        auto *button = new PanelPrimaryButton(m_spec.tabs[i].createText, [this] { openCreate(); },
                                              workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white), {}, actions.box);
        button->setObjectName(m_spec.tabs[i].createName);
        actions.box->layout()->addWidget(button);
        m_create.push_back(button);
    }
    m_header = moduleHeader(controller,
                            moduleHeaderSpec({m_spec.moduleKey}, m_spec.title, m_spec.text, m_spec.glyph,
                                             m_spec.objectName + QStringLiteral("Header")),
                            actions.box, this);
    column->addWidget(m_header);

    ModuleTabList chips;
    for (const HrScreenTab &tab : m_spec.tabs)
        chips.emplace_back(tab.key, tab.chip);
    m_tabs = new ModuleTabStrip(first.key, chips,
                               [this](const QString &key) {
                                   for (std::size_t i = 0; i < m_spec.tabs.size(); ++i) {
                                       if (m_spec.tabs[i].key == key)
                                           choose(int(i));
                                   }
                               },
                               this);
    column->addWidget(m_tabs);

    for (std::size_t i = 0; i < m_spec.tabs.size(); ++i) {
        const HrScreenTab &tab = m_spec.tabs[i];
        auto *list = new HrRecordList(
            controller, *tab.list,
            hrListOptions(tab.listName, m_spec.glyph, tab.emptyTitle, tab.emptyMessage, m_spec.loadingTitle,
                          m_spec.loadingMessage),
            [this, i](const Json &record, QWidget *parent) { return makeCard(int(i), record, parent); }, this);
        column->addWidget(list);
        m_lists.push_back(list);
    }
    column->addStretch(1);

    connect(&controller.hrLoading, &ObservableBase::changed, this, &HrStepsScreen::showLoading);
    // Whoever may manage sees the steps and the create button: both follow the rights.
    connect(&controller.permissions, &ObservableBase::changed, this, [this] {
        showTab();
        for (HrRecordList *list : m_lists)
            list->rebuild();
    });
}

HrStepsScreen::~HrStepsScreen() = default;

void HrStepsScreen::start()
{
    for (HrRecordList *list : m_lists)
        list->rebuild();
    showTab();
    showLoading();
}

bool HrStepsScreen::canManage() const { return m_controller.hasPermission(m_spec.manageRight); }

void HrStepsScreen::choose(int tab)
{
    m_tab = tab;
    showTab();
    m_spec.tabs.at(tab).load();
}

void HrStepsScreen::refresh() { m_spec.tabs.at(m_tab).load(); }

QWidget *HrStepsScreen::openCreate() { return openCreateFor(m_tab); }

void HrStepsScreen::showTab()
{
    m_tabs->setSelectedKey(m_spec.tabs.at(m_tab).key);
    // Without the employee list there is nobody to choose.
    const bool creates = canManage() && m_controller.hasPermission(kEmployeeRead);
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        m_lists[i]->setVisible(int(i) == m_tab);
        m_create[i]->setVisible(creates && int(i) == m_tab);
    }
}

void HrStepsScreen::showLoading() { m_refresh->setEnabled(!m_controller.hrLoading.get()); }

HrRecordCard *HrStepsScreen::makeCard(int tab, const Json &record, QWidget *parent)
{
    auto *card = new HrRecordCard(record, cardContent(tab, record), parent);
    // A card made again while its step runs (another HR list was read) stays off.
    card->setBusy(m_running.contains(runningKey(tab, record)));
    connect(card, &HrRecordCard::stepRequested, this,
            [this, tab, card](const QString &step) { runStep(tab, card->record(), step); });
    return card;
}

QString HrStepsScreen::runningKey(int tab, const Json &record) const
{
    return m_spec.tabs.at(tab).key + u':' + toQString(jsonText(jsonMember(record, "id")));
}

bool HrStepsScreen::stepRunning(int tab, const Json &record) const
{
    return m_running.contains(runningKey(tab, record));
}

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

QCoro::Task<void> HrStepsScreen::runStep(int tab, Json record, QString step)
{
    if (stepRunning(tab, record))
        co_return;
    const QPointer<HrStepsScreen> self(this);
    setRunning(tab, record, true);
    std::optional<QString> reason;
    std::optional<QString> method;
    bool go = true;
    if (const std::optional<HrReasonQuestion> question = hrStepReasonQuestion(step)) {
        ReasonPrompt prompt;
        prompt.title = question->title;
        prompt.label = question->label;
        prompt.minimumLength = kHrReasonMinimum;
        reason = co_await askReason(m_prompts, m_controller, std::move(prompt));
        go = reason.has_value();
    } else if (step == QLatin1String("pay")) {
        method = co_await askHrPaymentMethod(this, paymentQuestion(tab));
        go = method.has_value();
    }
    if (!self)
        co_return;
    if (go) {
        const QString id = toQString(jsonText(jsonMember(record, "id")));
        co_await sendStep(tab, id, step, method.value_or(QString()), reason.value_or(QString()));
        if (!self)
            co_return;
    }
    setRunning(tab, record, false);
}

} // namespace korvane
