/*
 * Builds a screen as one vertical column, where each add call appends below what is already there.
 * startHeaderActions makes the box of header buttons and keeps it in m_actions; addPrimary appends
 * to that box and addHeader places it, so it has to run before them. addRefreshHeader is the other
 * route: it sets m_refresh but leaves m_actions null. watch ties observable fields to a callback
 * for as long as the screen lives.
 */
#include "layouts/panelPage/modules/kit/lists/moduleListsScreen.h"

#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "core/observable.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/refreshHeader.h"

#include <QEvent>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

ModuleListOptions moduleCardListOptions(const QString &objectName, const QIcon &icon, const QString &title,
                                        const QString &text, const QString &emptyName)
{
    ModuleListOptions options = moduleListOptions(objectName, icon, title, text);
    options.styleSheet = moduleStyleSheet;
    // With objectName "users" and no emptyName the empty state is named "usersEmpty"; a given
    // emptyName is used unchanged.
    options.states.emptyName = emptyName.isEmpty() ? objectName + QStringLiteral("Empty") : emptyName;
    return options;
}

ModuleListsScreen::ModuleListsScreen(WorkspaceCore &core, const QString &objectName, bool themed, QWidget *parent)
    : QWidget(parent), m_core(core), m_themed(themed)
{
    setObjectName(objectName);
    // The header's refresh action is drawn by the screen's sheet, as on the list screens.
    if (themed)
        setStyleSheet(moduleStyleSheet(this));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
}

ModuleHeaderActions ModuleListsScreen::startHeaderActions(const QString &refreshName, const QString &primaryText,
                                                          const QIcon &primaryIcon, const QString &primaryName,
                                                          std::function<void()> onPrimary,
                                                          std::function<void()> onRefresh)
{
    const ModuleHeaderActions actions = moduleHeaderActions(refreshName, QStringLiteral("Yenile"), primaryText,
                                                            primaryIcon, primaryName, std::move(onPrimary));
    m_actions = actions.box;
    m_refresh = actions.refresh;
    // The screen is the connection's context, so onRefresh is no longer called once the screen is
    // destroyed.
    connect(m_refresh, &QToolButton::clicked, this, std::move(onRefresh));
    return actions;
}

PanelPrimaryButton *ModuleListsScreen::addPrimary(const QString &text, std::function<void()> onPressed,
                                                  const QIcon &icon, const QString &objectName)
{
    // The box is both parent and layout host, so m_actions must already be set. Buttons stand in
    // the order of the calls, after the one startHeaderActions made.
    auto *button = new PanelPrimaryButton(text, std::move(onPressed), icon, {}, m_actions);
    button->setObjectName(objectName);
    m_actions->layout()->addWidget(button);
    return button;
}

PanelModuleHeader *ModuleListsScreen::addHeader(const ModuleHeaderSpec &spec, QWidget *actions)
{
    // A box passed in wins over m_actions, which stays stored but is not placed by this call.
    PanelModuleHeader *header = moduleHeader(m_core, spec, actions ? actions : m_actions, this);
    m_column->addWidget(header);
    return header;
}

PanelModuleHeader *ModuleListsScreen::addRefreshHeader(const ModuleHeaderSpec &spec, const QString &refreshName,
                                                       std::function<void()> onRefresh)
{
    const RefreshHeader top = refreshHeader(m_core, spec, refreshName, this, std::move(onRefresh));
    m_refresh = top.refresh;
    m_column->addWidget(top.header);
    return top.header;
}

ModuleListScreen *ModuleListsScreen::addList(ModuleListOptions options)
{
    auto *list = new ModuleListScreen(m_core, std::move(options), this);
    m_column->addWidget(list);
    return list;
}

void ModuleListsScreen::watch(std::initializer_list<ObservableBase *> fields, std::function<void()> onChange)
{
    // onChange is copied into each connection; moving it would leave the second field with an
    // empty function. Nothing runs at the time of the call, and two fields that change one after
    // the other run it twice.
    for (ObservableBase *field : fields)
        connect(field, &ObservableBase::changed, this, onChange);
}

void ModuleListsScreen::changeEvent(QEvent *event)
{
    // The base class handles the event first. An unthemed screen set no sheet in its constructor,
    // so it has no look to keep.
    QWidget::changeEvent(event);
    if (m_themed)
        keepModuleLook(this, event);
}

} // namespace korvane
