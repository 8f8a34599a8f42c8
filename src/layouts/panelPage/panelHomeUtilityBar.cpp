#include "layouts/panelPage/panelHomeUtilityBar.h"

#include "colors/panelStyleSheet.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelStates.h"
#include "layouts/panelPage/panelReleaseCycle.h"
#include "layouts/panelPage/shellIcons.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace korvane {

namespace {

QColor accent(const QWidget *) { return QColor::fromRgba(panelTone::accent); }

} // namespace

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

    m_actionGroup = new QWidget(m_box);
    auto *actions = new QHBoxLayout(m_actionGroup);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_check = new QPushButton(m_actionGroup);
    m_check->setObjectName(QStringLiteral("checkUpdates"));
    m_check->setProperty("panelButton", QStringLiteral("outlined"));
    m_check->setIconSize(QSize(18, 18));
    m_check->setCursor(Qt::PointingHandCursor);
    m_checkSpinner = new PanelSpinner(16, m_check);
    m_checkSpinner->hide();
    connect(m_check, &QPushButton::clicked, this, [this] { m_cycle.manualCheckWindowsRelease(); });
    actions->addWidget(m_check);

    m_support = new QPushButton(QStringLiteral("Destek Talebi"), m_actionGroup);
    m_support->setObjectName(QStringLiteral("openSupport"));
    m_support->setProperty("shellButton", QStringLiteral("tonal"));
    m_support->setIconSize(QSize(18, 18));
    m_support->setCursor(Qt::PointingHandCursor);
    bindShellIcon(m_support, ShellIcon::SupportAgent, &accent);
    connect(m_support, &QPushButton::clicked, this, [onSupport = std::move(onSupport)] {
        if (onSupport)
            onSupport();
    });
    actions->addWidget(m_support);

    m_groups->addWidget(m_versionGroup, 1);
    m_groups->addWidget(m_actionGroup, 0);

    connect(&cycle.versionLoading, &ObservableBase::changed, this, &PanelHomeUtilityBar::refreshVersion);
    connect(&cycle.checkingRelease, &ObservableBase::changed, this, &PanelHomeUtilityBar::refreshChecking);
    refreshVersion();
    refreshChecking();
    m_box->installEventFilter(this);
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
    if (watched == m_box && event->type() == QEvent::Resize)
        arrange(m_box->width() - 28);
    return QWidget::eventFilter(watched, event);
}

void PanelHomeUtilityBar::refreshVersion()
{
    m_version->setText(installedVersionText(m_cycle.versionLoading.get() ? std::nullopt : m_cycle.installedVersion()));
}

void PanelHomeUtilityBar::refreshChecking()
{
    const bool checking = m_cycle.checkingRelease.get();
    m_check->setEnabled(!checking);
    m_check->setText(checkButtonText(checking));
    if (checking) {
        // The icon keeps its room, drawn invisible, while the spinner stands in for it.
        bindShellIcon(m_check, ShellIcon::Update, [](const QWidget *) { return QColor(Qt::transparent); });
        // Where the icon would be: the button's left padding, centred down.
        m_checkSpinner->move(16, (m_check->height() - 16) / 2);
        m_checkSpinner->show();
    } else {
        m_checkSpinner->hide();
        bindShellIcon(m_check, ShellIcon::Update, &accent);
    }
}

void PanelHomeUtilityBar::arrange(int innerWidth)
{
    const bool stacked = innerWidth < kRowWidth;
    m_stacked = stacked;
    m_groups->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_groups->setSpacing(stacked ? 10 : 12);
    m_groups->setStretchFactor(m_versionGroup, stacked ? 0 : 1);
}

} // namespace korvane
