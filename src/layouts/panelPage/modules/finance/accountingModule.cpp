/*
 * Builds the accounting centre screen: a header with a refresh button above a strip of three tabs,
 * with the selected key held by the finance controller instead of the widget. The strip's callback
 * writes the chosen key to `accountingTab`, and a watch on that value shows the matching tab, so a
 * click and a change made elsewhere end at the same place. Each page carries a factory that calls
 * makeView with its key. The views that ask for a reason get the prompter this screen owns.
 */
#include "layouts/panelPage/modules/finance/accountingModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "layouts/panelPage/modules/finance/accountingChartView.h"
#include "layouts/panelPage/modules/finance/accountingJournalView.h"
#include "layouts/panelPage/modules/finance/accountingPeriodView.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

struct TabEntry
{
    const char *key;
    ModuleGlyph glyph;
    const char *label;
};

// The keys are compared again in makeView, so a key added or renamed only here would show the
// chart under its label. The first entry doubles as the fallback of shownTab, so the order is more
// than the order on screen.
const TabEntry kTabs[3] = {{"chart", ModuleGlyph::AccountTree, "Hesap Planı"},
                           {"journals", ModuleGlyph::Book, "Yevmiye"},
                           {"periods", ModuleGlyph::DateRange, "Dönemler"}};

// A tab the strip does not offer shows the chart, as the first tab.
QString shownTab(const QString &key)
{
    for (const TabEntry &tab : kTabs) {
        if (key == QLatin1String(tab.key))
            return key;
    }
    return QString::fromLatin1(kTabs[0].key);
}

} // namespace

AccountingModule::AccountingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : ModuleTabsScreen(core, QStringLiteral("accountingModule"), true, parent), m_finance(finance),
      m_prompts(std::make_unique<DialogReasonPrompter>(this))
{
    QToolButton *refresh = moduleRefreshButton(QStringLiteral("accountingRefresh"), "accountingAction",
                                               QStringLiteral("Yenile"), QColor::fromRgba(tone::blue500), nullptr);
    connect(refresh, &QToolButton::clicked, this, [this] { m_finance.loadAccountingCore(); });
    column()->addWidget(new PanelModuleHeader(
        moduleGlyph(ModuleGlyph::AccountBalance, Qt::black), QStringLiteral("Muhasebe Merkezi"),
        QStringLiteral("Hesap planınızı, yevmiye kayıtlarınızı ve muhasebe dönemlerinizi tek ekrandan yönetin."), {},
        refresh, this));

    std::vector<ModuleTabPage> pages;
    for (const TabEntry &tab : kTabs) {
        const QString key = QString::fromLatin1(tab.key);
        // The factory runs after this loop has ended, so it holds its own copy of `key`.
        ModuleTabPage page{key, QString::fromUtf8(tab.label), [this, key] { return makeView(key); }};
        page.glyph = [glyph = tab.glyph](const QColor &color) { return moduleGlyph(glyph, color); };
        pages.push_back(std::move(page));
    }
    useButtonTabs({QStringLiteral("accountingTabs"), QStringLiteral("accountingTab_"), {}, 16, false});
    // The view takes the room under the strip; the list inside it ends in its own stretch.
    makeViewsWhenShown(false);
    // The stored key goes through shownTab here and again in the watch below, because
    // `accountingTab` may hold a key that is not in kTabs.
    addTabs(shownTab(finance.accountingTab.get()), std::move(pages),
            [this](const QString &key) { m_finance.accountingTab.set(key); });
    watch({&finance.accountingTab}, [this] { showKey(shownTab(m_finance.accountingTab.get())); });
}

AccountingModule::~AccountingModule() = default;

void AccountingModule::setReasonPrompter(TextPrompter *prompter) { m_prompts.choose(prompter); }

TextPrompter &AccountingModule::reasonPrompter() { return m_prompts.current(); }

ModuleTabButton *AccountingModule::tabButton(const QString &key) const
{
    // Null when the strip's chip for `key` is missing or of another type, so callers must check.
    return qobject_cast<ModuleTabButton *>(tabs()->chip(key));
}

QWidget *AccountingModule::makeView(const QString &key)
{
    // Views receive the switch itself and not m_prompts.current(), so they are not tied to the
    // prompter that was chosen when they were built.
    TextPrompter &forwarder = m_prompts;
    if (key == QLatin1String("journals"))
        return new AccountingJournalView(core(), m_finance, forwarder, this);
    // Closing and reopening a period ask for a note through the screen's prompter.
    if (key == QLatin1String("periods"))
        return new AccountingPeriodView(core(), m_finance, forwarder, this);
    // The chart is what remains after the other two keys, in line with the fallback of shownTab.
    return new AccountingChartView(core(), m_finance, this);
}

KORVANE_MODULE_SCREEN(AccountingModule, FinanceFamily)

} // namespace korvane
