/*
 * Shows one purchase document and runs its posting and reversal. load() reads the record and
 * stores it, and render() throws away the old content and rebuilds it from m_loading and m_record.
 * Both actions first claim the busy state through beginAction(), then hand their request to
 * finishAction(). The button pointers belong to the current content only, so they are null
 * whenever their button is not on screen.
 */
#include "layouts/panelPage/modules/finance/purchaseDetailDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/details/reasonPrompt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A reversal reason under three characters is refused before anything is confirmed or sent.
const QString kReasonRefusalTitle = QStringLiteral("Geri Alma Nedeni Gerekli");
// The number in this text repeats prompt.minimumLength in reverse(); change both together.
const QString kReasonRefusalText = QStringLiteral("İşletme kaydını geri alma nedenini en az 3 karakter ile yazın.");

} // namespace

// Uses only the title and label of the request. The request is taken by value, so it lives in the
// coroutine's frame while the dialog is open.
QCoro::Task<std::optional<QString>> PurchaseReasonPrompter::ask(TextPromptRequest request)
{
    // Any text closes the prompt: a reason too short gets its notice from the asking side.
    QPointer<ReasonDialog> dialog = new ReasonDialog(m_context, request.title, request.label, 0);
    dialog->input()->setPlaceholderText(QStringLiteral("İşletme kaydının neden geri alındığını yazın."));
    const int line = dialog->input()->fontMetrics().lineSpacing();
    // Room for three lines of the input's own font: with a line spacing of 17 this gives 3 * 17 +
    // 22 = 73 pixels, and a larger font grows the box with it.
    dialog->input()->setFixedHeight(3 * line + 22);
    co_return co_await awaitReason(dialog);
}

// Keeps core and finance by reference, so both must outlive the dialog. The column has to exist
// before render() runs, since each render adds its content there. render() comes before load() so
// something is on screen while the read is under way.
PurchaseDetailDialog::PurchaseDetailDialog(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter,
                                           QString id, bool canManage, QWidget *context)
    : RecordActionDialog(context, Shape{860, 760, 14, 20, false}), m_core(core), m_finance(finance),
      m_id(std::move(id)), m_canManage(canManage)
{
    usePrompter(&prompter);
    m_column =
        detailDialogColumn(*this, QStringLiteral("purchaseDetailDialog"), QStringLiteral("Alış Belgesi"), context);
    render();
    load();
}

QCoro::Task<void> PurchaseDetailDialog::load()
{
    // The dialog may be deleted during the read. The members may be touched only after this guard
    // has been checked.
    const QPointer<PurchaseDetailDialog> self(this);
    std::optional<Json> record = co_await m_finance.getAccountingPurchase(m_id);
    if (!self)
        co_return;
    // The labels are added before the record is stored, from the accounts and products held at
    // that time, so render() works with a finished record.
    if (record)
        record = purchaseWithChosenLabels(std::move(*record), m_core.accounts.rows(), m_core.products.get());
    // An empty answer is stored as well; with loading over, render() then shows the message that
    // the document could not be loaded.
    m_record = std::move(record);
    m_loading = false;
    render();
}

QCoro::Task<void> PurchaseDetailDialog::post()
{
    // Busy from before the confirmation: a second posting cannot start while one is asked.
    if (!beginAction())
        co_return;
    // The key is asked for under a name of its own, so a posting and a reversal do not share one.
    co_await finishAction(m_finance.postAccountingPurchase(m_id, keyFor(QStringLiteral("post"))));
}

QCoro::Task<void> PurchaseDetailDialog::reverse()
{
    // Claimed before the reason is asked, so a second press cannot open another prompt while this
    // one waits.
    if (!beginAction())
        co_return;
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Geri Alma Nedeni");
    prompt.label = QStringLiteral("Neden *");
    // The prompt itself closes on any text, and the length is judged afterwards: "ab" gets through
    // the dialog but is refused with the notice set below.
    prompt.minimumLength = 3;
    prompt.refusalTitle = kReasonRefusalTitle;
    prompt.refusalText = kReasonRefusalText;
    // Cancelled, nothing written or too short: nothing is sent.
    const std::optional<QString> reason =
        co_await answerOrEnd(askReason(m_prompter.current(), m_core, std::move(prompt)));
    // Without a reason the coroutine stops before keyFor() and finishAction(), so no request is
    // made.
    if (!reason)
        co_return;
    co_await finishAction(m_finance.reverseAccountingPurchase(m_id, *reason, keyFor(QStringLiteral("reverse"))));
}

void PurchaseDetailDialog::showBusy(bool busy)
{
    // The pointers are null while loading, and an action that is not offered has no button, hence
    // the check.
    for (QPushButton *button : {m_post, m_reverse, m_close}) {
        if (button)
            button->setEnabled(!busy);
    }
}

void PurchaseDetailDialog::render()
{
    // deleteLater() waits for the event loop, so the old content is hidden at once or it would
    // show beside the new one. Deleting it directly could destroy a button whose click is still
    // being handled.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // These pointed into the content just discarded. Clearing them keeps showBusy() and the
    // accessors from reaching deleted widgets, also on the early return below.
    m_post = m_reverse = m_close = nullptr;
    m_title = nullptr;
    m_content = new QWidget(card());
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content);

    // Leaves before any button is made, so all three stay null until the read has answered.
    if (m_loading) {
        auto *spinner = new PanelSpinner(32, m_content);
        column->addWidget(spinner, 0, Qt::AlignCenter);
        Q_EMIT rendered();
        return;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (!m_record) {
        m_title = moduleText(QStringLiteral("Alış Belgesi"), 18, QFont::ExtraBold, false, m_content);
        column->addWidget(m_title);
        column->addWidget(
            moduleText(QStringLiteral("Belge bilgileri yüklenemedi."), 14, QFont::Normal, true, m_content));
    } else {
        // Kept as a member because texts() hands it out; the widgets below take their words from
        // it.
        m_texts = purchaseDetailTexts(*m_record);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(10);
        auto *icon = new QLabel(m_content);
        icon->setPixmap(workspaceGlyph(WorkspaceGlyph::Receipt, QColor::fromRgba(tone::blue500)).pixmap(24, 24));
        titleRow->addWidget(icon);
        m_title = moduleText(m_texts.title, 18, QFont::ExtraBold, false, m_content);
        m_title->setObjectName(QStringLiteral("purchaseDetailTitle"));
        titleRow->addWidget(m_title, 1);
        column->addLayout(titleRow);

        QScrollArea *scroll = dialogScrollArea(m_content);
        // Made without a parent because setWidget() below passes it to the scroll area, which then
        // owns it.
        auto *inner = new QWidget;
        inner->setObjectName(QStringLiteral("purchaseDetailBody"));
        // The card shows through: no band of another colour behind the lines.
        inner->setStyleSheet(QStringLiteral("QWidget#purchaseDetailBody { background: transparent; }"));
        inner->setMinimumWidth(560);
        auto *body = new QVBoxLayout(inner);
        body->setContentsMargins(0, 0, 6, 0);
        body->setSpacing(12);
        body->addWidget(detailSection(QString(),
                                      {{QStringLiteral("Tedarikçi"), m_texts.supplier},
                                       {QStringLiteral("Durum"), m_texts.status},
                                       {QStringLiteral("Belge Tarihi"), m_texts.issueDate},
                                       {QStringLiteral("Vade"), m_texts.dueDate},
                                       {QStringLiteral("Genel Toplam"), m_texts.grandTotal}},
                                      inner));
        body->addWidget(detailSectionTitle(QStringLiteral("Alış Satırları"), inner));
        // Each line gets a frame of its own: name and quantity on the left, which takes the spare
        // width, and the total on the right.
        for (const PurchaseDetailLine &line : m_texts.lines) {
            const DetailLineFrame detail = detailLineFrame(QStringLiteral("purchaseDetailLine"), line.name, inner);
            QFrame *frame = detail.frame;
            QHBoxLayout *row = detail.row;
            QVBoxLayout *left = detail.left;
            left->addWidget(moduleText(line.quantity, 12, QFont::Normal, true, frame));
            row->addLayout(left, 1);
            QLabel *total = moduleText(line.total, 14, QFont::Bold, false, frame);
            total->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(tone::blue500).name()));
            row->addWidget(total, 0, Qt::AlignVCenter);
            body->addWidget(frame);
        }
        if (!m_texts.note.isEmpty()) {
            QLabel *note = moduleText(m_texts.note, 13, QFont::Normal, true, inner);
            note->setObjectName(QStringLiteral("purchaseDetailNote"));
            note->setWordWrap(true);
            body->addWidget(note);
        }
        // Takes up spare height, so a short document stays packed at the top.
        body->addStretch(1);
        scroll->setWidget(inner);
        column->addWidget(scroll, 1);

        // The record and the user's right to manage decide what is offered. Both actions are
        // described below, but only those whose key is listed get a button.
        const PurchaseDetailActions offered = purchaseDetailActions(*m_record, m_canManage);
        QStringList keys;
        if (offered.post)
            keys.append(QStringLiteral("post"));
        if (offered.reverse)
            keys.append(QStringLiteral("reverse"));
        const std::vector<DetailAction> actions = {{QStringLiteral("post"), QStringLiteral("İşletme Kayıtlarına İşle"),
                                                    moduleGlyph(ModuleGlyph::CheckCircle, Qt::white),
                                                    QStringLiteral("filled"), QStringLiteral("purchaseDetailPost"),
                                                    [this] { post(); }},
                                                   {QStringLiteral("reverse"),
                                                    QStringLiteral("İşletme Kaydını Geri Al"),
                                                    moduleGlyph(ModuleGlyph::Undo, QColor::fromRgba(tone::blue500)),
                                                    QStringLiteral("outlined"), QStringLiteral("purchaseDetailReverse"),
                                                    [this] { reverse(); }}};
        std::map<QString, QPushButton *> shown = addDetailActions(buttons, actions, keys, m_content);
        // Indexing a std::map adds a null pointer for a key it lacks. With only "post" offered,
        // m_reverse becomes null, as its accessor promises.
        m_post = shown[QStringLiteral("post")];
        m_reverse = shown[QStringLiteral("reverse")];
    }
    // Made outside the branches above, so a document that failed to load can still be closed.
    m_close = detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(), QStringLiteral("text"),
                                  QStringLiteral("purchaseDetailClose"), [this] { accept(); }},
                                 m_content);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
    // New buttons start out enabled. If the content is rebuilt during an action, this disables
    // them again.
    showBusy(m_busy);
    // Sent last, when the buttons exist and have their final state, so a listener can use them
    // straight away.
    Q_EMIT rendered();
}

} // namespace korvane
