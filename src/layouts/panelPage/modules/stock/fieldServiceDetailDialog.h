#pragma once

// One field-service job read fresh from the server with its tasks and parts. With the manage
// right it moves the job through its states (plan, send the crew, arrive, start, pause, resume,
// complete with a resolution, cancel with a reason, archive), records each pending task's result
// while the crew is on site, uses stock parts while the work runs and reverses any active part
// with a reason; what is offered follows the exact statuses of the last read. While a request
// runs every action waits, so a second press cannot send it twice; afterwards the job is read
// again (the shown one stays until the new one arrives) and the dialog stays open until "Kapat".

#include "core/json.h"
#include "layouts/panelPage/modules/kit/recordActionDialog.h"
#include "layouts/panelPage/modules/stock/fieldServiceRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace korvane {

class FieldServicePartDialog;
class FieldServiceScheduleDialog;
class PanelController;

class FieldServiceDetailDialog : public RecordActionDialog
{
    Q_OBJECT
public:
    // `jobId` as the card holds it: a blank one is never read (the dialog shows an empty job).
    FieldServiceDetailDialog(PanelController &controller, QString jobId, bool canManage, QWidget *context);
    ~FieldServiceDetailDialog() override;

    const std::optional<Json> &job() const { return m_job; }
    const FieldServiceDetailTexts &texts() const { return m_texts; }

    QCoro::Task<void> load() override;
    // "dispatch", "arrive", "start", "pause", "resume", "archive" at once; "complete" and "cancel"
    // ask their text first.
    QCoro::Task<void> jobAction(QString verb);
    QCoro::Task<void> taskResult(QString taskId, QString status);
    QCoro::Task<void> reversePart(QString partId);
    // The forms; what they send reads the job again.
    FieldServiceScheduleDialog *openSchedule();
    FieldServicePartDialog *openPartUse();

    QLabel *titleLabel() const { return m_title; }
    // The buttons shown now, by key ("schedule", "dispatch", "arrive", "start", "pause",
    // "complete", "resume", "cancel", "archive", "close", and "usePart" over the parts).
    QPushButton *button(const QString &key) const;
    QStringList buttonTexts() const;
    // The result menu of task `index`, null when the task offers none; "Geri Al" of part `index`.
    QMenu *taskMenu(int index) const;
    QToolButton *taskMenuButton(int index) const;
    QPushButton *reverseButton(int index) const;

Q_SIGNALS:
    void rendered();

private:
    void render();
    void showBusy(bool busy) override;
    QWidget *taskRow(const FieldServiceTaskLine &task, int index, QWidget *parent);
    QWidget *partRow(const FieldServicePartLine &part, int index, QWidget *parent);
    // A form whose send succeeded reads the job again; the actions wait while it is open.
    void followForm(QDialog *form);
    QCoro::Task<void> afterForm();

    PanelController &m_controller;
    QString m_id;
    bool m_canManage;
    std::optional<Json> m_job;
    FieldServiceDetailTexts m_texts;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    std::map<QString, QPushButton *> m_buttons;
    std::map<int, std::pair<QToolButton *, QMenu *>> m_taskMenus;
    std::map<int, QPushButton *> m_reverse;
};

} // namespace korvane
