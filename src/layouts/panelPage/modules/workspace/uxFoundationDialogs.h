#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

class QAction;
class QTimer;

namespace korvane {

// The quick command palette: modules and everyday tasks matched locally as the user types,
// and from two characters on the company's records found by the workspace's
// search, 320 ms after the last keystroke. Choosing closes the palette and switches the
// workspace to the module that handles the choice.
class QuickCommandDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 320;

    QuickCommandDialog(WorkspaceCore &core, QWidget *context, const QString &initialQuery = {});
    ~QuickCommandDialog() override;

    QLineEdit *searchField() const { return m_search; }
    QAction *clearAction() const { return m_clear; }
    PanelSpinner *spinner() const { return m_spinner; }
    QWidget *results() const { return m_results; }
    // The result the arrow keys marked (Enter opens it); null when none is.
    QPushButton *markedResult() const;
    bool searchPending() const;

    // The record search now, without waiting for the pause.
    QCoro::Task<void> runEntitySearch();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeSpinner();
    void onTextChanged();
    void rebuild();
    void openEntry(const Json &entry);
    void openRecord(const Json &record);
    void openFirst();
    QList<QPushButton *> resultTiles() const;
    void markResult(int index);
    QWidget *tile(const QString &icon, const QString &title, const QString &subtitle, const QString &group,
                  std::function<void()> onOpen);

    QPointer<WorkspaceCore> m_core;
    QLineEdit *m_search = nullptr;
    QAction *m_clear = nullptr;
    PanelSpinner *m_spinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_results = nullptr;
    QTimer *m_debounce = nullptr;
    bool m_closing = false;
    int m_marked = -1; // the result the arrow keys marked; -1: none (Enter opens the best match)
};

// Shows the palette over `context` and completes when it has closed.
QCoro::Task<void> showQuickCommandDialog(WorkspaceCore &core, QWidget *context, QString initialQuery = {});

// The same, handing back the open palette (tests and callers that keep it).
QuickCommandDialog *openQuickCommandDialog(WorkspaceCore &core, QWidget *context, const QString &initialQuery = {});

} // namespace korvane
