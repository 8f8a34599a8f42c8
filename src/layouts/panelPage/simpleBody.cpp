/*
 * Shows the simple frame's content and keeps it in step with the workspace core. PanelBody builds
 * a home page and a scrolling column, then lets refresh() pick the visible page and
 * refreshBanner() decide on the result banner, both reading the core's current fields anew on each
 * call. The banner lives in a slot whose height and opacity are animated, so showing and hiding
 * must first stop whatever still runs there. PanelContent wraps the body, limiting its width by
 * the active module and its padding by the window's width.
 */
#include "layouts/panelPage/simpleBody.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/panelShell.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/simpleFrameRules.h"
#include "layouts/panelPage/simpleHome.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvane::simple {

namespace {

// Height and fade share this duration, so both end together and the group finishes once.
constexpr int kBannerMs = 220;

// setWidget() makes the scroll area the owner of `content`, which may therefore arrive without a
// parent. With the widget resizable and no horizontal bar, the content follows the width of the
// view.
QScrollArea *scrollPage(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setProperty("shellScroll", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Fades and grows (or shrinks) `slot` from its top edge.
QParallelAnimationGroup *bannerAnimation(QWidget *slot, bool showing)
{
    // The effect is kept between runs, so a hide that interrupts a show can read the opacity
    // reached so far and fade on from there.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(slot->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(slot);
        slot->setGraphicsEffect(effect);
    }
    // The full height comes from the slot's layout, so the banner has to be in the slot before
    // this is called.
    const int full = slot->sizeHint().height();
    auto *group = new QParallelAnimationGroup(slot);
    auto *height = new QPropertyAnimation(slot, "maximumHeight", group);
    height->setDuration(kBannerMs);
    // Hiding starts from the real height, not from maximumHeight, which may be Qt's huge "no
    // limit" value. A slot grown to 30 of 60 shrinks from 30 without a jump.
    height->setStartValue(showing ? 0 : qMin(slot->height(), full));
    height->setEndValue(showing ? full : 0);
    height->setEasingCurve(QEasingCurve::OutCubic);
    auto *fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(kBannerMs);
    fade->setStartValue(showing ? 0.0 : effect->opacity());
    fade->setEndValue(showing ? 1.0 : 0.0);
    group->addAnimation(height);
    group->addAnimation(fade);
    return group;
}

// Stopping a group before its end does not emit finished(), so the handlers set in showBanner()
// and hideBanner() do not run for it. Callers have to do that clean-up themselves.
void stopAnimations(QWidget *slot)
{
    for (auto *running : slot->findChildren<QParallelAnimationGroup *>(QString(), Qt::FindDirectChildrenOnly)) {
        running->stop();
        running->deleteLater();
    }
}

} // namespace

PanelBody::PanelBody(PanelController &workspace, const PanelShell &shell, QWidget *parent)
    : PanelBodyPages(workspace.core(), QStringLiteral("simplePanelBody"), parent)
{
    m_homePage = scrollPage(new DashboardModule(m_core, workspace.sales(), shell.chooserOpener()), m_pages);
    m_homePage->setObjectName(QStringLiteral("simpleHomeOnly"));

    // Created without a parent, since scrollPage() hands it to its scroll area further down.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("simpleBodyColumn"));
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    m_back = new QPushButton(QStringLiteral("ANA SAYFAYA DÖN"), column);
    m_back->setObjectName(QStringLiteral("simpleBackButton"));
    m_back->setProperty("shellButton", QStringLiteral("back"));
    m_back->setAccessibleName(QStringLiteral("Ana sayfaya dön"));
    m_back->setIconSize(QSize(22, 22));
    m_back->setMinimumHeight(50);
    m_back->setCursor(Qt::PointingHandCursor);
    bindShellIcon(m_back, ShellIcon::ArrowBack, [](const QWidget *) { return QColor::fromRgba(panelTone::accent); });
    connect(m_back, &QPushButton::clicked, this, [this] { m_core.openModuleByKey(QStringLiteral("dashboard")); });
    lines->addWidget(m_back, 0, Qt::AlignLeft);
    // The gap is a widget instead of layout spacing so that refresh() can hide it with the button;
    // otherwise 12 empty pixels would stay above the dashboard.
    m_backGap = new QWidget(column);
    m_backGap->setFixedHeight(12);
    lines->addWidget(m_backGap);

    m_bannerSlot = new QWidget(column);
    m_bannerSlot->setObjectName(QStringLiteral("simpleBannerSlot"));
    auto *bannerLayout = new QVBoxLayout(m_bannerSlot);
    // The space below the banner belongs to the slot, so it goes away when the slot is hidden.
    bannerLayout->setContentsMargins(0, 0, 0, 10);
    m_bannerSlot->hide();
    lines->addWidget(m_bannerSlot);

    m_switch = new PanelActiveModule(workspace, shell, PanelFrameKind::simple, column);
    lines->addWidget(m_switch);
    // Takes up spare height, so a short module stays at the top of the column.
    lines->addStretch(1);
    QScrollArea *columnPage = scrollPage(column, m_pages);
    columnPage->setObjectName(QStringLiteral("simpleColumn"));
    addPages(m_homePage, columnPage);

    watchActiveModule(
        this, m_core, m_columnPage, [this] { refresh(); }, [this] { refreshBanner(); });
    // The first state is set by hand. Both calls need the pages, the back button and the banner
    // slot, so they come after all of these are built.
    refresh();
    refreshBanner();
}

void PanelBody::refresh()
{
    const QString key = m_core.activeModuleKey.get();
    switch (bodyCase(m_core.currentCompanyId(), key, m_core.moduleLoading.get())) {
    case BodyCase::home:
        m_pages->setCurrentWidget(m_homePage);
        break;
    case BodyCase::loading:
        m_pages->setCurrentWidget(m_loading);
        break;
    case BodyCase::column:
        m_pages->setCurrentWidget(m_columnPage);
        break;
    }
    // Set whichever page is showing: the button sits in the column, so it is already right when
    // the column returns after loading.
    const bool back = showsBackButton(key);
    m_back->setVisible(back);
    m_backGap->setVisible(back);
}

void PanelBody::refreshBanner()
{
    const QString title = m_core.lastOperationTitle.get();
    const QString text = m_core.lastOperationText.get();
    if (showsResultBanner(title, m_core.lastOperationModule.get(), m_core.activeModuleKey.get())) {
        const QString identity = title + QLatin1Char('|') + text;
        // The same result is already on show. Without this return, each refresh would rebuild the
        // banner and play its animation again.
        if (identity == m_bannerIdentity && m_banner)
            return;
        m_bannerIdentity = identity;
        showBanner(title, text);
    } else if (!m_bannerIdentity.isEmpty()) {
        // Clearing the identity makes later calls do nothing until a banner is due again. It also
        // lets the same result reappear when the user leaves its module and comes back while the
        // core still holds it.
        m_bannerIdentity.clear();
        hideBanner();
    }
}

void PanelBody::showBanner(const QString &title, const QString &text)
{
    // Must come first: a group still running would go on changing the slot's height and opacity
    // under the new banner.
    stopAnimations(m_bannerSlot);
    // Also one still shrinking away: the new banner takes the slot at once.
    for (auto *old : m_bannerSlot->findChildren<PanelOperationResultBanner *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    // The callback holds only the core and clears its summary; it does not remove the banner
    // itself.
    WorkspaceCore *core = &m_core;
    m_banner = new PanelOperationResultBanner(
        title, text, [core] { core->clearLastOperationSummary(); }, m_bannerSlot);
    m_bannerSlot->layout()->addWidget(m_banner);
    // Zero before show(), so the slot does not flash at full height. The size hint ignores this
    // limit, so the animation still finds its target.
    m_bannerSlot->setMaximumHeight(0);
    m_bannerSlot->show();
    QParallelAnimationGroup *grow = bannerAnimation(m_bannerSlot, true);
    // Once grown, the limit is lifted; a fixed maximum would cut the banner off if it later needed
    // more height, for example in a narrower window.
    connect(grow, &QAbstractAnimation::finished, m_bannerSlot,
            [slot = m_bannerSlot] { slot->setMaximumHeight(QWIDGETSIZE_MAX); });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanelBody::hideBanner()
{
    stopAnimations(m_bannerSlot);
    // m_banner is cleared at once, so banner() returns null while the old one shrinks. The
    // animation keeps its own QPointer, which turns null if the old banner is deleted earlier.
    QPointer<PanelOperationResultBanner> leaving = m_banner;
    m_banner = nullptr;
    QParallelAnimationGroup *shrink = bannerAnimation(m_bannerSlot, false);
    connect(shrink, &QAbstractAnimation::finished, m_bannerSlot, [this, leaving] {
        delete leaving.data();
        // The slot stays visible if a new banner has taken it in the meantime.
        if (!m_banner)
            m_bannerSlot->hide();
    });
    shrink->start(QAbstractAnimation::DeleteWhenStopped);
}

PanelContent::PanelContent(PanelController &workspace, const PanelShell &shell, QWidget *parent)
    : QWidget(parent), m_core(workspace.core())
{
    setObjectName(QStringLiteral("simplePanelContent"));
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_body = new PanelBody(workspace, shell, this);
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The body takes the width up to its limit; what is left goes to both sides alike.
    m_layout->addStretch(1);
    // On the dashboard with 1400 available, the body stops at 1040 and each side gets 180.
    m_layout->addWidget(m_body, 1000);
    m_layout->addStretch(1);
    connect(&m_core.activeModuleKey, &ObservableBase::changed, this, &PanelContent::refreshWidth);
    refreshWidth();
    // Padding follows the window's width, whereas the body's maximum width follows only the active
    // module; hence two separate triggers.
    new WindowSizeWatch(this, [this](QSize size) {
        const int padding = contentPadding(size.width());
        m_layout->setContentsMargins(padding, padding, padding, padding);
    });
}

// All four margins are set to the same value, so the left one stands for them all.
int PanelContent::padding() const { return m_layout->contentsMargins().left(); }

void PanelContent::refreshWidth() { m_body->setMaximumWidth(contentMaxWidth(m_core.activeModuleKey.get())); }

} // namespace korvane::simple
