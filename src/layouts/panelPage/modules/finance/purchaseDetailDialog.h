#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// One purchase document with its lines, and the two steps that turn a draft into business
// records and undo them: posting a draft and reversing a posted document with a reason.

#include "core/json.h"
#include "core/textPrompter.h"
#include "layouts/panelPage/modules/finance/purchaseAccountingRules.h"
#include "layouts/panelPage/modules/kit/details/recordActionDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace korvane {

// Asks "Geri Alma Nedeni" in a dialog: one three-line input, "Vazgeç" and "Devam Et". The
// minimum length is the asking side's to check, with its own notice.
class PurchaseReasonPrompter final : public TextPrompter
{
public:
    explicit PurchaseReasonPrompter(QWidget *context) : m_context(context) {}
    QCoro::Task<std::optional<QString>> ask(TextPromptRequest request) override;

private:
    QWidget *m_context;
};

// "Alış • …": the document read from the server when the dialog opens, and read again after a
// successful posting or reversal (the shown record stays until the new one arrives, and the
// buttons wait until it has). Deleted on close; an operation that answers after that still shows
// its notice. The posting's and the reversal's keys are each kept until an answer settles them:
// a press after a lost answer is the same request.
class PurchaseDetailDialog : public RecordActionDialog
{
    Q_OBJECT
public:
    PurchaseDetailDialog(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter, QString id,
                         bool canManage, QWidget *context);

    const std::optional<Json> &record() const { return m_record; }
    const PurchaseDetailTexts &texts() const { return m_texts; }

    QCoro::Task<void> load() override;
    QCoro::Task<void> post();
    QCoro::Task<void> reverse();

    QLabel *titleLabel() const { return m_title; }
    QPushButton *postButton() const { return m_post; }       // null when not offered
    QPushButton *reverseButton() const { return m_reverse; } // null when not offered
    QPushButton *closeButton() const { return m_close; }     // null while loading

Q_SIGNALS:
    void rendered();

protected:
    void showBusy(bool busy) override;

private:
    void render();

    WorkspaceCore &m_core;
    FinanceFamily &m_finance;
    QString m_id;
    bool m_canManage;
    std::optional<Json> m_record;
    PurchaseDetailTexts m_texts;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_post = nullptr;
    QPushButton *m_reverse = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace korvane
