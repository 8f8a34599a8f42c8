#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// One field-service job read fresh from the server with its tasks and parts. With the manage
// right it moves the job through its states (plan, send the crew, arrive, start, pause, resume,
// complete with a resolution, cancel with a reason, archive), records each pending task's result
// while the crew is on site, uses stock parts while the work runs and reverses any active part
// with a reason; what is offered follows the exact statuses of the last read. While a request
// runs every action waits, so a second press cannot send it twice; afterwards the job is read
// again (the shown one stays until the new one arrives) and the dialog stays open until "Kapat".

#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"
#include "layouts/panelPage/modules/kit/details/rowMenus.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/fieldServiceRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>

class QDialog;

namespace korvane {

class FieldServicePartDialog;
class FieldServiceScheduleDialog;

class FieldServiceDetailDialog : public RecordDetailDialog
{
    Q_OBJECT
public:
    // `jobId` as the card holds it: a blank one is never read (the dialog shows an empty job).
    FieldServiceDetailDialog(WorkspaceCore &core, StockFamily &stock, QString jobId, bool canManage, QWidget *context);
    ~FieldServiceDetailDialog() override;

    const std::optional<Json> &job() const { return m_record; }
    const FieldServiceDetailTexts &texts() const { return m_texts; }

    // "dispatch", "arrive", "start", "pause", "resume", "archive" at once; "complete" and "cancel"
    // ask their text first.
    QCoro::Task<void> jobAction(QString verb);
    QCoro::Task<void> taskResult(QString taskId, QString status);
    QCoro::Task<void> reversePart(QString partId);
    // The forms; what they send reads the job again.
    FieldServiceScheduleDialog *openSchedule();
    FieldServicePartDialog *openPartUse();

    QLabel *titleLabel() const { return m_title; }
    // (button() and buttonTexts(), from the base: "schedule", "dispatch", "arrive", "start",
    // "pause", "complete", "resume", "cancel", "archive", "close", and "usePart" over the parts.)
    // The result menu of task `index`, null when the task offers none; "Geri Al" of part `index`.
    QMenu *taskMenu(int index) const { return m_taskMenus.menu(index); }
    QToolButton *taskMenuButton(int index) const { return m_taskMenus.button(index); }
    QPushButton *reverseButton(int index) const;

private:
    QCoro::Task<std::optional<Json>> readRecord() override;
    void forgetShown() override;
    void renderRecord(QVBoxLayout *column) override;
    void showBusy(bool busy) override;
    QWidget *taskRow(const FieldServiceTaskLine &task, int index, QWidget *parent);
    QWidget *partRow(const FieldServicePartLine &part, int index, QWidget *parent);

    StockFamily &m_stock;
    FieldServiceDetailTexts m_texts;
    QLabel *m_title = nullptr;
    RowMenus m_taskMenus;
    std::map<int, QPushButton *> m_reverse;
};

} // namespace korvane
