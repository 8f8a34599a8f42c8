/*
 * Keeps two child buttons, one labelled and one icon-only, and shows one of them at a time. A
 * click on either only asks the controller to toggle; the controller's changed signal then brings
 * refresh() to redraw texts, icons and visibility. The controller is held by reference, so it has
 * to outlive this widget.
 */
#include "layouts/panelPage/panelUiModeSwitch.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "layouts/panelPage/panelUiMode.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

PanelUiModeSwitch::PanelUiModeSwitch(PanelUiModeController &controller, bool showLabel, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_showLabel(showLabel)
{
    setObjectName(QStringLiteral("panelUiModeSwitch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_labelled = new QPushButton(this);
    m_labelled->setObjectName(QStringLiteral("uiModeSwitchLabelled"));
    m_labelled->setProperty("shellButton", QStringLiteral("modeSwitch"));
    m_labelled->setIconSize(QSize(19, 19));
    m_labelled->setMinimumHeight(42);
    m_labelled->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_labelled);

    m_iconOnly = new QToolButton(this);
    m_iconOnly->setObjectName(QStringLiteral("uiModeSwitchIcon"));
    m_iconOnly->setProperty("shellButton", QStringLiteral("icon"));
    m_iconOnly->setIconSize(QSize(24, 24));
    m_iconOnly->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_iconOnly);

    // The returned task is not awaited: setMode() sets the mode before it waits for the write, so
    // the button redraws without waiting for storage.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_labelled), static_cast<QAbstractButton *>(m_iconOnly)})
        connect(button, &QAbstractButton::clicked, this, [this] { m_controller.toggleMode(); });
    connect(&controller.mode, &ObservableBase::changed, this, &PanelUiModeSwitch::refresh);
    // The signal reports later changes only, so the first state is drawn by hand.
    refresh();
}

QString PanelUiModeSwitch::actionLabel(bool professional)
{
    return professional ? QStringLiteral("Basit görünüme geç") : QStringLiteral("Profesyonel görünüme geç");
}

QString PanelUiModeSwitch::buttonText(bool professional)
{
    return professional ? QStringLiteral("Basit Mod") : QStringLiteral("Profesyonel Mod");
}

void PanelUiModeSwitch::setShowLabel(bool showLabel)
{
    if (showLabel == m_showLabel)
        return;
    m_showLabel = showLabel;
    refresh();
}

QAbstractButton *PanelUiModeSwitch::button() const
{
    // The cast gives both branches the common base type; the two button pointers do not convert to
    // each other.
    return m_showLabel ? static_cast<QAbstractButton *>(m_labelled) : m_iconOnly;
}

void PanelUiModeSwitch::refresh()
{
    const bool professional = m_controller.isProfessional();
    // Like the texts, the icon stands for the mode a press leads to, not the current one.
    const ShellIcon icon = professional ? ShellIcon::TouchApp : ShellIcon::DashboardCustomize;
    const QString action = actionLabel(professional);

    m_labelled->setText(buttonText(professional));
    m_labelled->setAccessibleName(action);
    bindShellIcon(m_labelled, icon, [](const QWidget *) { return QColor::fromRgba(panelTone::accent); });

    m_iconOnly->setToolTip(action);
    m_iconOnly->setAccessibleName(action);
    bindShellIcon(m_iconOnly, icon, &shellTextSecondary);

    // The two conditions are opposites, so exactly one button is left unhidden.
    m_labelled->setVisible(m_showLabel);
    m_iconOnly->setVisible(!m_showLabel);
    // The other button changes this widget's size; without telling the header's row, a switch
    // made while the row was being laid out keeps the icon's width and clips the label.
    updateGeometry();
}

} // namespace korvane
