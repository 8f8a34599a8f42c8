#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The two dialogs of "destek": a new ticket, and one ticket's thread with its reply field and
// closing. Both keep the keys of their action across retries, so a press after a lost answer
// does not open a second ticket or send a reply twice.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/details/recordActionDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace korvane {

// A pill in the accent colour, or amber when highlighted (HIGH and URGENT priorities).
QLabel *supportBadge(const QString &text, bool highlighted, QWidget *parent);

// What a new ticket holds: its subject, category and priority codes and message.
struct SupportTicketDraft
{
    QString subject;
    QString category;
    QString priority;
    QString message;
};

class SupportTicketCreateDialog final : public DraftFormDialog<SupportTicketDraft>
{
    Q_OBJECT
public:
    SupportTicketCreateDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

// One ticket's thread. A reply or the closing runs one at a time (the buttons wait from the
// press, the closing's question included); the answer is the ticket as it stands then, shown in
// place of the one read first.
class SupportTicketDetailDialog : public RecordActionDialog
{
    Q_OBJECT
public:
    SupportTicketDetailDialog(WorkspaceCore &core, PeopleFamily &people, QString ticketId, QWidget *context);
    ~SupportTicketDetailDialog() override;

    QCoro::Task<void> load() override;
    QCoro::Task<void> sendReply();
    QCoro::Task<void> closeTicket();

    // ---- What tests look at ----
    const std::optional<Json> &detail() const { return m_detail; }
    QLabel *titleLabel() const { return m_title; }
    PanelTextField *replyField() const { return m_reply; } // null unless the ticket takes replies
    QPushButton *sendButton() const { return m_send; }
    QPushButton *closeTicketButton() const { return m_closeTicket; }
    QPushButton *dismissButton() const { return m_dismiss; }
    QWidget *content() const { return m_content; }

protected:
    void showBusy(bool busy) override;

private:
    // Waits for an action whose answer is the ticket itself: shown when there is one, and the
    // buttons free again either way.
    QCoro::Task<bool> showAnswer(QCoro::Task<std::optional<Json>> request);
    void rebuild();

    WorkspaceCore &m_core;
    PeopleFamily &m_people;
    QString m_ticketId;
    std::optional<Json> m_detail;
    QString m_draft; // the reply's text across rebuilds
    QLabel *m_title = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    PanelTextField *m_reply = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_closeTicket = nullptr;
    QPushButton *m_dismiss = nullptr;
};

} // namespace korvane
