/*
 * Lays out the version text and two buttons above the dashboard and keeps them in step with the
 * release cycle. refreshVersion and refreshChecking read the cycle's present values, on each
 * change and once at construction. Clicks go the other way, to the cycle's manual check or to the
 * support callback. An event filter on the inner box feeds its width to arrange, which picks row
 * or stack.
 */
#include "layouts/panelPage/panelHomeUtilityBar.h"

#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "layouts/panelPage/panelReleaseCycle.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace korvane {

namespace {

// The widget parameter is there to fit the icon helpers' colour callback; the tone does not depend
// on it.
QColor accent(const QWidget *) { return QColor::fromRgba(panelTone::accent); }

} // namespace

// "Güncellemeleri Kontrol Et"; while a check runs, off, with the spinner where its icon was.
class UpdateCheckButton final : public QPushButton
{
public:
    explicit UpdateCheckButton(QWidget *parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("checkUpdates"));
        setProperty("panelButton", QStringLiteral("outlined"));
        setIconSize(QSize(18, 18));
        setCursor(Qt::PointingHandCursor);
        m_spinner = new PanelSpinner(16, this);
        m_spinner->hide();
    }

    void setChecking(bool checking)
    {
        // A disabled button sends no clicks, so a second check cannot be started from here while
        // one runs.
        setEnabled(!checking);
        setText(PanelHomeUtilityBar::checkButtonText(checking));
        if (checking) {
            // The icon keeps its room, drawn invisible, while the spinner stands in for it.
            bindShellIcon(this, ShellIcon::Update, [](const QWidget *) { return QColor(Qt::transparent); });
            // Where the icon would be: the button's left padding, centred down.
            m_spinner->move(16, (height() - 16) / 2);
            // At a button height of 40 the spinner sits 12 from the top, (40 - 16) / 2; the place
            // is worked out anew at each start of a check.
            m_spinner->show();
        } else {
            m_spinner->hide();
            bindShellIcon(this, ShellIcon::Update, &accent);
        }
    }

private:
    PanelSpinner *m_spinner = nullptr;
};

PanelHomeUtilityBar::PanelHomeUtilityBar(PanelReleaseCycle &cycle, bool wide, std::function<void()> onSupport,
                                         QWidget *parent)
    : QWidget(parent), m_cycle(cycle)
{
    setObjectName(QStringLiteral("homeUtilityBar"));
    auto *outer = new QVBoxLayout(this);
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("homeUtilityBox"));
    m_box->setProperty("shellRole", QStringLiteral("utilityBox"));
    outer->addWidget(m_box);
    // Needs `outer` in place, because setWide changes the margins of layout().
    setWide(wide);

    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(14, 10, 14, 10);
    m_groups = new QBoxLayout(QBoxLayout::LeftToRight);
    m_groups->setSpacing(12);
    boxLayout->addLayout(m_groups);

    m_versionGroup = new QWidget(m_box);
    auto *versionRow = new QHBoxLayout(m_versionGroup);
    versionRow->setContentsMargins(0, 0, 0, 0);
    versionRow->setSpacing(10);
    versionRow->addWidget(new PanelIconLabel(shellIcon(ShellIcon::Info, Qt::black), 20, &accent), 0, Qt::AlignVCenter);
    auto *versionTexts = new QVBoxLayout;
    versionTexts->setSpacing(2);
    versionTexts->addWidget(panelLabel(QStringLiteral("Uygulama sürümü"), "shellStrong", m_versionGroup));
    m_version = panelLabel(QString(), "shellSecondary", m_versionGroup);
    m_version->setObjectName(QStringLiteral("installedVersion"));
    versionTexts->addWidget(m_version);
    versionRow->addLayout(versionTexts, 1);

    auto *actionGroup = new QWidget(m_box);
    auto *actions = new QHBoxLayout(actionGroup);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_check = new UpdateCheckButton(actionGroup);
    connect(m_check, &QPushButton::clicked, this, [this] { m_cycle.manualCheckWindowsRelease(); });
    actions->addWidget(m_check);

    auto *support = new QPushButton(QStringLiteral("Destek Talebi"), actionGroup);
    support->setObjectName(QStringLiteral("openSupport"));
    support->setProperty("shellButton", QStringLiteral("tonal"));
    support->setIconSize(QSize(18, 18));
    support->setCursor(Qt::PointingHandCursor);
    bindShellIcon(support, ShellIcon::SupportAgent, &accent);
    // The callback is moved into the lambda and lives with the connection; an empty one leaves the
    // button without effect.
    connect(support, &QPushButton::clicked, this, [onSupport = std::move(onSupport)] {
        if (onSupport)
            onSupport();
    });
    actions->addWidget(support);

    m_groups->addWidget(m_versionGroup, 1);
    m_groups->addWidget(actionGroup, 0);

    connect(&cycle.versionLoading, &ObservableBase::changed, this, &PanelHomeUtilityBar::refreshVersion);
    connect(&cycle.checkingRelease, &ObservableBase::changed, this, &PanelHomeUtilityBar::refreshChecking);
    refreshVersion();
    refreshChecking();
    // Installed once the groups exist, since a resize leads to arrange, which uses m_groups and
    // m_versionGroup.
    m_box->installEventFilter(this);
    // 28 is the box layout's left and right margin, 14 each; a change of those margins has to be
    // repeated here and in eventFilter.
    arrange(m_box->width() - 28);
}

QString PanelHomeUtilityBar::checkButtonText(bool checking)
{
    return checking ? QStringLiteral("Kontrol ediliyor…") : QStringLiteral("Güncellemeleri Kontrol Et");
}

void PanelHomeUtilityBar::setWide(bool wide)
{
    const int side = wide ? 18 : 12;
    layout()->setContentsMargins(side, 10, side, 0);
}

bool PanelHomeUtilityBar::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only watched: the event goes on, so the box still handles it.
    if (watched == m_box && event->type() == QEvent::Resize)
        arrange(m_box->width() - 28);
    return QWidget::eventFilter(watched, event);
}

void PanelHomeUtilityBar::refreshVersion()
{
    // While the version loads, no value is passed, whatever installedVersion would give.
    m_version->setText(installedVersionText(m_cycle.versionLoading.get() ? std::nullopt : m_cycle.installedVersion()));
}

void PanelHomeUtilityBar::refreshChecking() { m_check->setChecking(m_cycle.checkingRelease.get()); }

void PanelHomeUtilityBar::arrange(int innerWidth)
{
    // A box 748 wide leaves 720 inside and keeps the row; 747 leaves 719 and stacks.
    const bool stacked = innerWidth < kRowWidth;
    m_stacked = stacked;
    m_groups->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_groups->setSpacing(stacked ? 10 : 12);
    // In a row the stretch gives the version group the spare width and keeps the buttons at the
    // far end; stacked, it would claim spare height instead.
    m_groups->setStretchFactor(m_versionGroup, stacked ? 0 : 1);
}

} // namespace korvane
