#pragma once

// A record's detail dialog whose buttons move the record on (status steps, reversals): one
// action at a time, each asked first where it needs a text or a yes, sent with the retry-safe
// key of its name, and followed by the record read again before the buttons come back, so the
// old status never offers the same step twice.

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace korvane {

class RecordActionDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }

    // The reason and note prompts' answers come from `prompter` (none: the dialog's own).
    void usePrompter(TextPrompter *prompter) { m_prompter.choose(prompter); }

    // Reads the record and shows it; clears `m_loading`.
    virtual QCoro::Task<void> load() = 0;

protected:
    RecordActionDialog(QWidget *context, Shape shape);

    // An action may begin when none runs and the record has been read: true, and the buttons wait
    // from here on.
    bool beginAction();
    // The answer to what an action asks before it is sent. None when it was left (the action ends
    // and the buttons are free again) or the dialog went away meanwhile: either way the caller
    // stops at once.
    QCoro::Task<std::optional<QString>> answerOrEnd(QCoro::Task<std::optional<QString>> question);
    QCoro::Task<bool> confirmedOrEnd(QCoro::Task<bool> question);
    // Waits for the action's request; after a success the record is read again before the buttons
    // come back.
    QCoro::Task<void> finishAction(QCoro::Task<bool> request);

    void setBusy(bool busy);
    // The buttons enabled or not for `busy` ("Kapat" stays: leaving while a request runs is safe,
    // and the controller still tells its outcome).
    virtual void showBusy(bool busy) = 0;

    bool m_loading = true;
    bool m_busy = false;
    SwitchablePrompter m_prompter;
    RetrySafeActionKeys keyFor; // the key of each action by name
};

} // namespace korvane
