#pragma once

// One route read fresh from the server with its stops. With the manage right it moves the route
// through its states (plan, start, complete, cancel with a reason, archive), adds stops while the
// route is prepared and records each stop's result while the route is on the road; what is offered
// follows the exact statuses of the last read. While a request runs every action and stop menu
// waits, so a second press cannot send it twice; afterwards the route is read again (the shown
// one stays until the new one arrives) and the dialog stays open until "Kapat".

#include "core/json.h"
#include "layouts/panelPage/modules/kit/recordActionDialog.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace korvane {

class PanelController;
class RouteStopDialog;

class RouteDetailDialog : public RecordActionDialog
{
    Q_OBJECT
public:
    // `routeId` as the card holds it: a blank one is never read (the dialog shows an empty route).
    RouteDetailDialog(PanelController &controller, QString routeId, bool canManage, QWidget *context);
    ~RouteDetailDialog() override;

    const std::optional<Json> &route() const { return m_route; }
    const RouteDetailTexts &texts() const { return m_texts; }

    QCoro::Task<void> load() override;
    // "plan", "start", "complete", "archive"; "cancel" asks its reason first.
    QCoro::Task<void> routeAction(QString verb);
    // A stop's result ("arrive", "complete", "skip", "fail") with the note asked first.
    QCoro::Task<void> stopAction(QString stopId, QString verb);
    // The stop form numbered after the shown stops; a stop it adds reads the route again.
    RouteStopDialog *openAddStop();

    QLabel *titleLabel() const { return m_title; }
    // The buttons shown now, by key ("addStop", "plan", "start", "complete", "cancel", "archive",
    // "close").
    QPushButton *button(const QString &key) const;
    QStringList buttonTexts() const;
    // The result menu of stop `index`, null when the stop offers none.
    QToolButton *stopMenuButton(int index) const;
    QMenu *stopMenu(int index) const;

Q_SIGNALS:
    void rendered();

private:
    void render();
    void showBusy(bool busy) override;
    QWidget *stopRow(const RouteStopLine &stop, int index, QWidget *parent);

    PanelController &m_controller;
    QString m_id;
    bool m_canManage;
    std::optional<Json> m_route;
    RouteDetailTexts m_texts;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    std::map<QString, QPushButton *> m_buttons;
    std::map<int, std::pair<QToolButton *, QMenu *>> m_stopMenus;
};

} // namespace korvane
