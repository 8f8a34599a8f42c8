#pragma once

// The top of a screen laid out by hand in the module look whose only header action is "Yenile".

#include "colors/themaColor.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <utility>

namespace korvane {

// `screen` named `objectName` with the module sheet (its header's refresh action is drawn by it,
// as on the list screens), and its column, `spacing` apart.
inline QVBoxLayout *moduleScreenColumn(QWidget *screen, const QString &objectName, int spacing)
{
    screen->setObjectName(objectName);
    screen->setStyleSheet(moduleStyleSheet(screen));
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

struct RefreshHeader
{
    PanelModuleHeader *header = nullptr;
    QToolButton *refresh = nullptr;
};

// The header of `spec` with the refresh button (`refreshName`) alone at its end; pressing it runs
// `onRefresh` while `screen` lives.
inline RefreshHeader refreshHeader(const WorkspaceCore &core, const ModuleHeaderSpec &spec, const QString &refreshName,
                                   QWidget *screen, std::function<void()> onRefresh)
{
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    RefreshHeader top;
    top.refresh = moduleRefreshButton(refreshName, "accountingAction", QStringLiteral("Yenile"),
                                      QColor::fromRgba(tone::blue500), actions);
    row->addWidget(top.refresh);
    QObject::connect(top.refresh, &QToolButton::clicked, screen, std::move(onRefresh));
    top.header = moduleHeader(core, spec, actions, screen);
    return top;
}

} // namespace korvane
