/*
 * Runs one action at a time on a record dialog. beginAction() takes the busy flag, answerOrEnd()
 * and confirmedOrEnd() release it when the question is declined, and finishAction() releases it
 * after the request and any reload. The coroutines hold the dialog through a QPointer, since it
 * can be destroyed while they are suspended.
 */
#include "layouts/panelPage/modules/kit/details/recordActionDialog.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QPointer>

namespace korvane {

RecordActionDialog::RecordActionDialog(QWidget *context, Shape shape)
    : PanelOverlayDialog(context, shape), m_prompter(std::make_unique<DialogReasonPrompter>(this))
{}

bool RecordActionDialog::beginAction()
{
    // `m_loading` starts out true, so nothing can begin before the first read has cleared it.
    if (m_busy || m_loading)
        return false;
    setBusy(true);
    return true;
}

QCoro::Task<std::optional<QString>> RecordActionDialog::answerOrEnd(QCoro::Task<std::optional<QString>> question)
{
    const QPointer<RecordActionDialog> self(this);
    std::optional<QString> answer = co_await std::move(question);
    if (!self)
        co_return std::nullopt;
    if (!answer)
        setBusy(false);
    co_return answer;
}

QCoro::Task<bool> RecordActionDialog::confirmedOrEnd(QCoro::Task<bool> question)
{
    const QPointer<RecordActionDialog> self(this);
    const bool confirmed = co_await std::move(question);
    if (!self)
        co_return false;
    if (!confirmed)
        setBusy(false);
    co_return confirmed;
}

QCoro::Task<void> RecordActionDialog::finishAction(QCoro::Task<bool> request)
{
    const QPointer<RecordActionDialog> self(this);
    const bool done = co_await std::move(request);
    if (!self)
        co_return;
    if (done)
        co_await load();
    // Checked a second time because load() suspends too.
    if (self)
        setBusy(false);
}

void RecordActionDialog::setBusy(bool busy)
{
    m_busy = busy;
    showBusy(busy);
}

} // namespace korvane
