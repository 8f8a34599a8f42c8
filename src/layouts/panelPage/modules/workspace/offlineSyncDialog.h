#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

class QStackedWidget;

namespace korvane {

// Header badge: shown only when there is something to report; a click opens the centre.
class OfflineSyncBadge : public QWidget
{
    Q_OBJECT
public:
    explicit OfflineSyncBadge(WorkspaceCore &core, QWidget *parent = nullptr);
    QString text() const;
    // As wide as its whole text needs, up to its widest.
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void elide();

    WorkspaceCore &m_core;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QString m_fullText;
};

// The synchronisation centre: the connection, the counts, the newest outbox rows, and the
// actions "sync now" and "remove from the queue".
class OfflineSyncDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OfflineSyncDialog(WorkspaceCore &core, QWidget *parent = nullptr);

    bool loading() const { return m_loading; }
    bool syncingFromHere() const { return m_syncing; }
    const std::vector<Json> &rows() const { return m_rows; }

    QCoro::Task<void> load();
    QCoro::Task<void> syncNow();
    QCoro::Task<void> discard(QString mutationId);
    // Closes the centre and opens a conflicting change's record in its module (the module alone
    // for a change that made no record yet).
    void openRecord(const QString &moduleKey, const QString &recordId);

Q_SIGNALS:
    void rowsLoaded();

private:
    void refreshLive();
    void rebuildList();

    // The window may keep the centre open after the workspace has gone (a sign-out).
    QPointer<WorkspaceCore> m_core;
    bool m_loading = true;
    bool m_syncing = false;
    std::vector<Json> m_rows;

    QLabel *m_connection = nullptr;
    QLabel *m_pendingChip = nullptr;
    QLabel *m_problemChip = nullptr;
    QLabel *m_lastSyncChip = nullptr;
    QLabel *m_databasePath = nullptr;
    QLabel *m_unusableFiles = nullptr; // database files set aside or not opened
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QPushButton *m_syncButton = nullptr;
};

// Opens the centre over `parent`; a click outside closes it too.
void showOfflineSyncDialog(WorkspaceCore &core, QWidget *parent);

} // namespace korvane
