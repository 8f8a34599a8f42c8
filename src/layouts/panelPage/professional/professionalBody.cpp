#include "layouts/panelPage/professional/professionalBody.h"

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "layouts/panelPage/professional/professionalPieces.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace korvane::professional {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

QString textOf(const Json &entry, const char *name) { return toQString(jsonText(jsonMember(entry, name))); }

QScrollArea *scrollPage(QWidget *content, const char *name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QString::fromLatin1(name));
    // See-through without a stylesheet: a stylesheet background gives the page a palette that is
    // not the theme's, and the cards inside read their theme from the palette.
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so with the horizontal bar off its text has to wrap
    // rather than run out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the content's autoFillBackground on.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

// ---- Context banner ----

PanelContextHelpBanner::PanelContextHelpBanner(WorkspaceCore &core, bool folded, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("professionalContextBanner"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the tint and border on this frame; a bare rule would reach the labels
    // and buttons inside it too. Alpha runs to 255, so 15 is about 6 % and 41 about 16 %.
    setStyleSheet(QStringLiteral("#professionalContextBanner{background:rgba(59,130,246,15);"
                                 "border:1px solid rgba(59,130,246,41);border-radius:12px;}"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 10, 12, 10);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(7);

    m_info = new QWidget(this);
    auto *row = new QHBoxLayout(m_info);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    auto *icon = new QLabel(m_info);
    icon->setPixmap(panelIcon(PanelIconKind::InfoOutline, QColor::fromRgba(panelTone::accent)).pixmap(18, 18));
    icon->setFixedSize(18, 18);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(roleLabel(QStringLiteral("Bu ekran ne işe yarar?"), "bannerHeading", m_info));
    // What folds away once read: the description and the impact lines.
    m_details = new QWidget(m_info);
    m_details->setObjectName(QStringLiteral("professionalContextDetails"));
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(0);
    const QString desc = textOf(core.activeModuleData(), "desc");
    if (!desc.isEmpty()) {
        details->addSpacing(2);
        QLabel *text = roleLabel(desc, "bannerText", m_details);
        text->setObjectName(QStringLiteral("professionalContextDesc"));
        text->setWordWrap(true);
        details->addWidget(text);
    }
    // A module without impact lines gets neither the two impact widgets nor the size watch. Both
    // pointers then stay null, so code outside this branch must check them before use.
    const QStringList impact = contextImpactLines(core.activeModuleKey.get(), core.activeModuleImpactText());
    if (!impact.isEmpty()) {
        details->addSpacing(5);
        m_impactBlock = new QWidget(m_details);
        auto *block = new QVBoxLayout(m_impactBlock);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(0);
        QLabel *heading = roleLabel(QStringLiteral("İşlem öncesi etki özeti"), "bannerImpactHeading", m_impactBlock);
        heading->setObjectName(QStringLiteral("professionalImpactHeading"));
        block->addWidget(heading);
        block->addSpacing(3);
        for (const QString &line : impact) {
            QLabel *label = roleLabel(line, "bannerImpactLine", m_impactBlock);
            label->setObjectName(QStringLiteral("professionalImpactLine"));
            label->setWordWrap(true);
            block->addWidget(label);
            block->addSpacing(2);
        }
        details->addWidget(m_impactBlock);
        // In a short window the same lines run on after their heading.
        m_impactInline =
            roleLabel(QStringLiteral("İşlem öncesi etki özeti: ") + impact.join(u"  "), "bannerImpactLine", m_details);
        m_impactInline->setObjectName(QStringLiteral("professionalImpactInline"));
        m_impactInline->setWordWrap(true);
        m_impactInline->hide();
        details->addWidget(m_impactInline);
        // Both forms of the impact text exist from the start and the window size only decides
        // which one is visible. While the banner has no parent window, window() returns the banner
        // itself and its size says nothing about the real window, so the block form stays.
        new WindowSizeWatch(this, [this](QSize window) {
            const bool inLine = this->window() != this && moduleTopCompact(window);
            m_impactBlock->setVisible(!inLine);
            m_impactInline->setVisible(inLine);
            m_grid->setContentsMargins(inLine ? QMargins(12, 7, 12, 7) : QMargins(12, 10, 12, 10));
        });
    }
    lines->addWidget(m_details);
    row->addLayout(lines, 1);

    m_buttons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    m_explain = new QToolButton(m_buttons);
    m_explain->setObjectName(QStringLiteral("professionalContextExplain"));
    m_explain->setText(QStringLiteral("Açıkla"));
    m_explain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_explain->setIcon(shellIcon(ShellIcon::Help, QColor::fromRgba(panelTone::accent)));
    m_explain->setIconSize(QSize(15, 15));
    m_explain->setProperty("proButton", QStringLiteral("explain"));
    m_explain->setCursor(Qt::PointingHandCursor);
    connect(m_explain, &QToolButton::clicked, this, [this, &core] { showContextHelpDialog(core, this); });
    m_fold = new QToolButton(m_buttons);
    m_fold->setObjectName(QStringLiteral("professionalContextFold"));
    m_fold->setProperty("proButton", QStringLiteral("explain"));
    m_fold->setCursor(Qt::PointingHandCursor);
    // The signal is emitted here and not in setFolded(), so the constructor's own call is not
    // taken for a choice the user made.
    connect(m_fold, &QToolButton::clicked, this, [this] {
        setFolded(!m_folded);
        Q_EMIT foldChanged(m_folded);
    });
    buttons->addWidget(m_explain);
    buttons->addWidget(m_fold);
    // Both calls need the widgets above: setFolded() writes to m_details and m_fold, arrange()
    // places m_info and m_buttons. The width is provisional until the banner is laid out;
    // resizeEvent() then corrects the arrangement.
    setFolded(folded);
    arrange(width());
}

void PanelContextHelpBanner::setFolded(bool folded)
{
    m_folded = folded;
    // Folded, the banner is one line: the heading and its two buttons.
    m_details->setVisible(!folded);
    m_fold->setText(folded ? QStringLiteral("Göster") : QStringLiteral("Gizle"));
    m_fold->setToolTip(folded ? QStringLiteral("Açıklamayı göster") : QStringLiteral("Açıklamayı gizle"));
}

void PanelContextHelpBanner::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    arrange(event->size().width());
}

// Puts the buttons beside or under the text and touches the grid only when that answer changes.
// m_sideBySide starts at -1, which equals neither 0 nor 1, so the first call places both widgets
// whatever the width.
void PanelContextHelpBanner::arrange(int width)
{
    const int side = contextBannerSideBySide(width) ? 1 : 0;
    if (side == m_sideBySide)
        return;
    m_sideBySide = side;
    // removeWidget() only ends the grid's hold on them. The widgets keep their parent and state,
    // so a folded banner stays folded through the move.
    m_grid->removeWidget(m_info);
    m_grid->removeWidget(m_buttons);
    m_grid->addWidget(m_info, 0, 0, Qt::AlignTop);
    if (side) {
        m_grid->addWidget(m_buttons, 0, 1, Qt::AlignTop);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 0);
    } else {
        m_grid->addWidget(m_buttons, 1, 0, Qt::AlignLeft | Qt::AlignTop);
        m_grid->setColumnStretch(1, 0);
    }
}

// ---- Result banner ----

ResultBannerSwitcher::ResultBannerSwitcher(QWidget *parent) : WidthBoundWidget(parent)
{
    setObjectName(QStringLiteral("professionalResultBanners"));
    // The vertical policy is Fixed because the height is set by heightForWidth() and spare room in
    // the column belongs elsewhere. Hidden while empty, the switcher takes neither height nor
    // spacing there.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

ResultBannerSwitcher::~ResultBannerSwitcher()
{
    // The animation is a child object and would be destroyed only after this class's members.
    // Stopping it here keeps its handlers away from an m_items that is already gone.
    if (m_animation)
        m_animation->stop();
}

PanelOperationResultBanner *ResultBannerSwitcher::banner() const
{
    return m_items.empty() ? nullptr : m_items.back().banner;
}

bool ResultBannerSwitcher::animating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void ResultBannerSwitcher::showBanner(const QString &title, const QString &text, std::function<void()> onClose)
{
    const QString identity = title + QLatin1Char('|') + text;
    // The identity alone is not enough: with no banner on show, the same texts must produce a new
    // one.
    if (!m_items.empty() && identity == m_identity)
        return;
    m_identity = identity;
    // A swap still running is brought to its end first. That leaves one older banner at most, so
    // the animation below deals with exactly two items.
    finishAnimation();
    const bool replacing = !m_items.empty();

    Item item;
    item.clip = new QWidget(this);
    item.clip->setObjectName(QStringLiteral("professionalResultBannerClip"));
    item.banner = new PanelOperationResultBanner(title, text, std::move(onClose), item.clip);
    item.fade = new QGraphicsOpacityEffect(item.clip);
    item.clip->setGraphicsEffect(item.fade);
    // A first banner starts fully revealed with its opacity effect off. A replacement starts at 0
    // with the effect on, and the animation brings it in.
    item.reveal = replacing ? 0.0 : 1.0;
    item.fade->setEnabled(replacing);
    item.clip->show();
    m_items.push_back(item);
    show();
    place();
    if (!replacing)
        return;

    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // finishAnimation() has settled the old banner, so this holds 1.0 for it and 0.0 for the new
    // one. At t = 0.25 the old one gets min(1.0, 0.75) = 0.75 and the new one 0.25. The indices
    // stay valid because m_items changes only once the handlers are disconnected.
    std::vector<qreal> startReveals;
    for (const Item &shown : m_items)
        startReveals.push_back(shown.reveal);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, startReveals](const QVariant &value) {
        const qreal t = value.toReal();
        for (std::size_t i = 0; i + 1 < m_items.size(); ++i)
            m_items[i].reveal = std::min(startReveals[i], 1.0 - t);
        m_items.back().reveal = t;
        place();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] { finishAnimation(); });
    m_animation = animation;
    // The animation deletes itself once stopped. m_animation is a QPointer, so it turns null by
    // itself and needs no delete.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Serves both the natural end of a swap and an early cut by showBanner(); with nothing running it
// just settles the current banner.
void ResultBannerSwitcher::finishAnimation()
{
    if (m_animation) {
        // The pointer is cleared and the handlers are disconnected before stop(), so no signal
        // from the stopping animation can enter this method again or move a banner.
        QVariantAnimation *running = m_animation;
        m_animation = nullptr;
        running->disconnect(this);
        running->stop();
    }
    // Only the current banner outlives an animation, at full size.
    while (m_items.size() > 1) {
        m_items.front().clip->hide();
        m_items.front().clip->deleteLater();
        m_items.erase(m_items.begin());
    }
    if (!m_items.empty()) {
        m_items.back().reveal = 1.0;
        m_items.back().fade->setEnabled(false);
    }
    place();
}

void ResultBannerSwitcher::clearBanners()
{
    if (m_animation) {
        QVariantAnimation *running = m_animation;
        m_animation = nullptr;
        running->disconnect(this);
        running->stop();
    }
    // Later: the close button that asked for this is still on the stack.
    for (const Item &item : m_items) {
        item.clip->hide();
        item.clip->deleteLater();
    }
    m_items.clear();
    // Cleared together with the items, so the identity never describes a banner that is gone.
    m_identity.clear();
    hide();
    updateGeometry();
}

// Height of the banner when fully revealed. One whose height does not depend on its width is
// measured by its size hint instead.
int ResultBannerSwitcher::fullHeight(const Item &item, int width) const
{
    return item.banner->hasHeightForWidth() ? item.banner->heightForWidth(width) : item.banner->sizeHint().height();
}

// The banners overlap at the top edge, so the tallest visible part counts, not the sum. With full
// heights of 80 and 120, t = 0.25 gives max(60, 30) = 60 and t = 0.75 gives max(20, 90) = 90.
int ResultBannerSwitcher::heightForWidth(int width) const
{
    int height = 0;
    for (const Item &item : m_items)
        height = std::max(height, qRound(fullHeight(item, width) * item.reveal));
    return height;
}

void ResultBannerSwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ResultBannerSwitcher::place()
{
    const int w = width();
    for (const Item &item : m_items) {
        // The banner is laid out at its full height even while only part of it shows, so its text
        // does not reflow during a swap. At 120 high and a reveal of 0.25 the clip is 30 high.
        const int full = fullHeight(item, w);
        // Both held at the top: the clip cuts the banner from below.
        item.clip->setGeometry(0, 0, w, qRound(full * item.reveal));
        item.banner->setGeometry(0, 0, w, full);
        if (item.fade->isEnabled())
            item.fade->setOpacity(item.reveal);
    }
    // The reveal changes the height this widget wants. Without this call the column would keep its
    // old height while a swap runs.
    updateGeometry();
}

// ---- Body ----

PanelBody::PanelBody(PanelController &workspace, const PanelShell &shell, QWidget *parent)
    : PanelBodyPages(workspace.core(), QStringLiteral("professionalPanelBody"), parent), m_workspace(workspace),
      m_shell(shell)
{
    auto *guard = new QWidget;
    guard->setObjectName(QStringLiteral("professionalGuardColumn"));
    auto *guardLines = new QVBoxLayout(guard);
    guardLines->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in first; refresh() later inserts the dashboard at index 0, above it, which
    // keeps the dashboard at the top.
    guardLines->addStretch(1);
    m_guardPage = scrollPage(guard, "professionalGuard", m_pages);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("professionalBodyColumn"));
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    new WindowSizeWatch(column, [this](QSize window) { m_column->setSpacing(moduleTopCompact(window) ? 6 : 10); });
    m_banners = new ResultBannerSwitcher(column);
    m_column->addWidget(m_banners);
    m_switch = new PanelActiveModule(workspace, shell, PanelFrameKind::professional, column);
    m_column->addWidget(m_switch);
    m_column->addStretch(1);
    addPages(m_guardPage, scrollPage(column, "professionalBody", m_pages));

    watchActiveModule(
        this, m_core, m_columnPage, [this] { refresh(); }, [this] { queueBannerRefresh(); });
    // The first fill is made directly. Going through queueBannerRefresh() would leave an existing
    // result unseen until the event loop runs.
    refresh();
    refreshBanner();
}

void PanelBody::refresh()
{
    // Picks the page first and updates the context banner last, whichever page is in front, so the
    // column behind the others is already right when it returns.
    const QString key = m_core.activeModuleKey.get();
    const BodyCase shown = bodyCase(m_core.currentCompanyId(), key, m_core.moduleLoading.get());
    if (shown == BodyCase::dashboardGuard) {
        // The dashboard stands in without taking the key: choosing a company shows the module.
        if (!m_guardScreen) {
            const QString identity = panelModuleScreenIdentity(kDashboard, PanelFrameKind::professional);
            // Without a registered factory the guard page stays empty, and as m_guardScreen is
            // still null the next refresh() tries again.
            if (const PanelModuleScreenFactory *factory = m_shell.screens.factory(identity)) {
                // Stays an empty object when the catalogue has no dashboard entry. The loop runs
                // to the end, so with duplicate keys the last entry wins.
                Json entry = Json::object();
                for (const Json &candidate : m_core.moduleCatalog)
                    if (textOf(candidate, "key") == kDashboard)
                        entry = candidate;
                const PanelModuleScreenContext context{m_workspace, entry, PanelFrameKind::professional,
                                                       m_shell.chooserOpener()};
                m_guardScreen = (*factory)(context, m_guardPage->widget());
                // The cast holds because the constructor gave this widget a QVBoxLayout.
                static_cast<QVBoxLayout *>(m_guardPage->widget()->layout())->insertWidget(0, m_guardScreen);
            }
        }
        m_pages->setCurrentWidget(m_guardPage);
    } else {
        if (m_guardScreen) { // later: it may be what chose the company
            m_guardScreen->hide();
            m_guardScreen->deleteLater();
            m_guardScreen = nullptr;
        }
        m_pages->setCurrentWidget(shown == BodyCase::loading ? static_cast<QWidget *>(m_loading) : m_columnPage);
    }
    refreshContextBanner();
}

void PanelBody::refreshContextBanner()
{
    const QString key = m_core.activeModuleKey.get();
    const bool wanted = showsContextBanner(key);
    // One banner a module: it reads the entry and the impact once.
    if (m_contextBanner && wanted && key == m_contextKey)
        return;
    if (m_contextBanner) {
        m_contextBanner->hide();
        m_contextBanner->deleteLater();
        m_contextBanner = nullptr;
    }
    // A banner the user has had in front of them counts as read: it comes back folded.
    if (!m_contextKey.isEmpty())
        m_readBanners.insert(m_contextKey);
    m_contextKey = key;
    if (!wanted)
        return;
    m_contextBanner = new PanelContextHelpBanner(m_core, m_readBanners.contains(key), m_columnPage->widget());
    // The key is captured by value, since m_contextKey moves on with the next module. Unfolding
    // takes the key out of the set, but leaving the module puts it back, so the banner is folded
    // again on return.
    connect(m_contextBanner, &PanelContextHelpBanner::foldChanged, this, [this, key](bool folded) {
        if (folded)
            m_readBanners.insert(key);
        else
            m_readBanners.remove(key);
    });
    m_column->insertWidget(0, m_contextBanner);
}

void PanelBody::queueBannerRefresh()
{
    // A success sets title, text and module one after the other: the banner follows once all
    // three are in, so no mix of old and new texts ever shows.
    if (m_bannerQueued)
        return;
    m_bannerQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before the refresh, so a change that arrives while it runs can queue another one.
        m_bannerQueued = false;
        refreshBanner();
    });
}

void PanelBody::refreshBanner()
{
    const QString title = m_core.lastOperationTitle.get();
    const QString module = m_core.lastOperationModule.get();
    // A result belongs to the module it came from; under another module the banner is removed, not
    // carried along.
    if (title.isEmpty() || module != m_core.activeModuleKey.get()) {
        m_banners->clearBanners();
        return;
    }
    WorkspaceCore *core = &m_core;
    // The handler may run after the body is gone, so the body is held by a QPointer and checked
    // after the call to the core.
    const QPointer<PanelBody> self(this);
    m_banners->showBanner(title, m_core.lastOperationText.get(), [core, self] {
        core->clearLastOperationSummary();
        if (self)
            self->refreshBanner(); // gone at once, not a turn later
    });
}

} // namespace korvane::professional
