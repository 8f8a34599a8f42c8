#include "layouts/panelPage/modules/finance/accountingModule.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelStates.h"
#include "layouts/panelPage/modules/finance/accountingChartView.h"
#include "layouts/panelPage/modules/finance/accountingJournalView.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"

#include <QEvent>
#include <QHBoxLayout>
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

const TabEntry kTabs[3] = {{"chart", ModuleGlyph::AccountTree, "Hesap Planı"},
                          {"journals", ModuleGlyph::Book, "Yevmiye"},
                          {"periods", ModuleGlyph::DateRange, "Dönemler"}};

AccountingModule::PeriodViewFactory &periodViewFactory()
{
    static AccountingModule::PeriodViewFactory factory;
    return factory;
}

} // namespace

void AccountingModule::setPeriodViewFactory(PeriodViewFactory factory) { periodViewFactory() = std::move(factory); }

AccountingModule::AccountingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : QWidget(parent), m_core(core), m_finance(finance), m_prompts(std::make_unique<DialogReasonPrompter>(this))
{
    setObjectName(QStringLiteral("accountingModule"));
    setStyleSheet(moduleStyleSheet(this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    QToolButton *refresh = moduleRefreshButton(QStringLiteral("accountingRefresh"), "accountingAction",
                                               QStringLiteral("Yenile"), QColor::fromRgba(tone::blue500), nullptr);
    connect(refresh, &QToolButton::clicked, this, [this] { m_finance.loadAccountingCore(); });
    column->addWidget(new PanelModuleHeader(
        moduleGlyph(ModuleGlyph::AccountBalance, Qt::black), QStringLiteral("Muhasebe Merkezi"),
        QStringLiteral("Hesap planınızı, yevmiye kayıtlarınızı ve muhasebe dönemlerinizi tek ekrandan yönetin."), {},
        refresh, this));

    auto *strip = new PanelCard(nullptr, {12, 12, 12, 12}, 18, this);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(10);
    cardColumn(strip)->addLayout(tabs);
    for (int i = 0; i < 3; ++i) {
        const QString key = QString::fromLatin1(kTabs[i].key);
        m_tabs[i] = new ModuleTabButton(kTabs[i].glyph, QString::fromUtf8(kTabs[i].label), strip);
        m_tabs[i]->setObjectName(QStringLiteral("accountingTab_") + key);
        connect(m_tabs[i], &QPushButton::clicked, this, [this, key] { m_finance.accountingTab.set(key); });
        tabs->addWidget(m_tabs[i]);
    }
    tabs->addStretch(1);
    column->addWidget(strip);

    connect(&finance.accountingTab, &ObservableBase::changed, this, &AccountingModule::showTab);
    showTab();
}

AccountingModule::~AccountingModule() = default;

void AccountingModule::setReasonPrompter(TextPrompter *prompter) { m_prompts.choose(prompter); }

TextPrompter &AccountingModule::reasonPrompter() { return m_prompts.current(); }

ModuleTabButton *AccountingModule::tabButton(const QString &key) const
{
    for (int i = 0; i < 3; ++i) {
        if (key == QLatin1String(kTabs[i].key))
            return m_tabs[i];
    }
    return nullptr;
}

void AccountingModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    keepModuleLook(this, event);
}

void AccountingModule::showTab()
{
    const QString key = m_finance.accountingTab.get();
    for (int i = 0; i < 3; ++i)
        m_tabs[i]->setSelected(key == QLatin1String(kTabs[i].key));
    if (m_view && key == m_viewKey)
        return;
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
    TextPrompter &forwarder = m_prompts;
    QWidget *view = nullptr;
    if (key == QLatin1String("journals")) {
        view = new AccountingJournalView(m_core, m_finance, forwarder, this);
    } else if (key == QLatin1String("periods")) {
        if (periodViewFactory())
            view = periodViewFactory()(m_core, m_finance, forwarder, this);
        if (!view) {
            view = new PanelEmpty(moduleGlyph(ModuleGlyph::DateRange, Qt::black), QStringLiteral("Dönemler"),
                                  QStringLiteral("Muhasebe dönemleri bu ekranda henüz gösterilemiyor."), {}, {}, this);
        }
    } else {
        view = new AccountingChartView(m_core, m_finance, this);
    }
    m_view = view;
    m_viewKey = key;
    layout()->addWidget(view);
    view->show();
}

} // namespace korvane
