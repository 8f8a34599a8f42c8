/*
 * Shows one field-service job and sends the actions a user takes on it. A record that has been
 * read reaches renderRecord(), which turns it into m_texts and builds the title, facts, task rows,
 * part rows and action row from that. Buttons and menus start jobAction(), taskResult() or
 * reversePart(), which first pass beginAction() and then give their request to finishAction().
 * m_taskMenus, m_reverse and m_title point at widgets of the current drawing, and forgetShown()
 * drops them together.
 */
#include "layouts/panelPage/modules/stock/fieldServiceDetailDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/stock/fieldServiceDialogs.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

FieldServiceDetailDialog::FieldServiceDetailDialog(WorkspaceCore &core, StockFamily &stock, QString jobId,
                                                   bool canManage, QWidget *context)
    : RecordDetailDialog(core, std::move(jobId), canManage,
                         {QStringLiteral("fieldServiceDetailDialog"),
                          QStringLiteral("Saha Servis"),
                          Shape{820, 780, 14, 20, false},
                          QSize(632, 180),
                          {"schedule", "dispatch", "arrive", "start", "pause", "complete", "resume", "cancel",
                           "archive", "close"}},
                         context),
      m_stock(stock)
{
    // Called here and not from the base constructor: virtual calls reach this class's readRecord()
    // and renderRecord() only once the base part is complete, and readRecord() also needs m_stock.
    // The dialog is drawn once before the read starts.
    render();
    load();
}

FieldServiceDetailDialog::~FieldServiceDetailDialog() = default;

// Not a coroutine itself: it passes on the task of the stock family, so the caller awaits the
// request directly.
QCoro::Task<std::optional<Json>> FieldServiceDetailDialog::readRecord() { return m_stock.getFieldServiceJob(m_id); }

// The verb is taken by value because it is used again after the prompt has been awaited, when the
// caller's string may be gone.
QCoro::Task<void> FieldServiceDetailDialog::jobAction(QString verb)
{
    // Begun before the question is asked, so the prompt already belongs to a running action and a
    // second press stops here.
    if (!beginAction())
        co_return;
    // Verbs that ask nothing, such as "dispatch" or "pause", send this empty object as it is.
    Json body = Json::object();
    if (verb == QLatin1String("cancel") || verb == QLatin1String("complete")) {
        const bool cancel = verb == QLatin1String("cancel");
        QString title = cancel ? QStringLiteral("Servisi İptal Et") : QStringLiteral("Servisi Tamamla");
        QString label = cancel ? QStringLiteral("İptal Nedeni *") : QStringLiteral("Yapılan İş / Çözüm *");
        QString confirm = cancel ? QStringLiteral("İptal Et") : QStringLiteral("Tamamla");
        const std::optional<QString> text = co_await answerOrEnd(
            askShortText(m_prompter.current(), std::move(title), std::move(label), std::move(confirm)));
        // Without an answer the coroutine ends before finishAction(), so nothing is sent.
        if (!text)
            co_return;
        if (cancel) {
            body["reason"] = toStd(*text);
        } else {
            // The prompt's text goes out as the resolution; the customer note is not asked for,
            // and its key is sent with an explicit null.
            body["resolution"] = toStd(*text);
            body["customerNote"] = nullptr;
        }
    }
    // keyFor() gets the verb as the action's name, so "complete" and "cancel" on the same job are
    // named apart.
    co_await finishAction(m_stock.fieldServiceAction(m_id, verb, std::move(body), keyFor(verb)));
}

// Records one task's result without a prompt. The key name holds both task and status: task T1
// with status S gives "task/T1/S", so choosing another result for the same task is a different
// action.
QCoro::Task<void> FieldServiceDetailDialog::taskResult(QString taskId, QString status)
{
    // The blank id is tested first; the short circuit then leaves beginAction() uncalled, and no
    // action is left begun without a request.
    if (taskId.trimmed().isEmpty() || !beginAction())
        co_return;
    co_await finishAction(m_stock.completeFieldServiceTask(m_id, taskId, status,
                                                           keyFor(QStringLiteral("task/") + taskId + u'/' + status)));
}

// Asks for a reason and then takes back one part use. The key name is built from the part id alone
// ("reverse/P7" for part P7), so a retry with a reworded reason still goes under the same name.
QCoro::Task<void> FieldServiceDetailDialog::reversePart(QString partId)
{
    if (partId.trimmed().isEmpty() || !beginAction())
        co_return;
    const std::optional<QString> reason =
        co_await answerOrEnd(askShortText(m_prompter.current(), QStringLiteral("Parça Kullanımını Geri Al"),
                                          QStringLiteral("Geri Alma Nedeni *"), QStringLiteral("Geri Al")));
    if (!reason)
        co_return;
    co_await finishAction(
        m_stock.reverseFieldServicePart(m_id, partId, *reason, keyFor(QStringLiteral("reverse/") + partId)));
}

// Returns null while an action or a read is running, or when the job id is blank. Unlike
// openPartUse() it does not need a loaded record, because the form works from the id alone.
FieldServiceScheduleDialog *FieldServiceDetailDialog::openSchedule()
{
    if (m_busy || m_loading || m_id.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new FieldServiceScheduleDialog(m_core, m_stock, m_id, this);
    followForm(dialog);
    return dialog;
}

// Needs m_record because the form takes the job's default warehouse from it. The record is read
// only during the form's construction, so a later reload here does not affect an open form.
FieldServicePartDialog *FieldServiceDetailDialog::openPartUse()
{
    if (m_busy || m_loading || !m_record || m_id.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new FieldServicePartDialog(m_core, m_stock, m_id, *m_record, this);
    followForm(dialog);
    return dialog;
}

// Looks the index up with find(), since parts that cannot be reversed have no entry; those and
// unknown indexes give null.
QPushButton *FieldServiceDetailDialog::reverseButton(int index) const
{
    const auto it = m_reverse.find(index);
    return it == m_reverse.end() ? nullptr : it->second;
}

// Extends the base's lock to the controls this class keeps itself: the task menus and the reverse
// buttons in the rows.
void FieldServiceDetailDialog::showBusy(bool busy)
{
    RecordDetailDialog::showBusy(busy);
    m_taskMenus.setEnabled(!busy);
    for (const auto &[index, shown] : m_reverse)
        shown->setEnabled(!busy);
}

// Builds one task row. `index` is the task's position in m_texts.tasks and the number under which
// its menu can be found later. m_texts must already belong to the current record, because its
// status helps decide whether the menu appears.
QWidget *FieldServiceDetailDialog::taskRow(const FieldServiceTaskLine &task, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    QHBoxLayout *row = detailTitledRow(frame, task.title, task.subtitle, "fieldServiceTask", "fieldServiceRowTitle",
                                       "fieldServiceRowSubtitle");
    auto *mark = new QLabel(frame);
    mark->setObjectName(QStringLiteral("fieldServiceTaskMark"));
    // The radius of 9 is half of 18, so the square draws as a circle: filled for a done task, a
    // ring otherwise.
    mark->setFixedSize(18, 18);
    mark->setStyleSheet(task.done ? QStringLiteral("QLabel { background: #10B981; border-radius: 9px; }")
                                  : QStringLiteral("QLabel { border: 2px solid #94A3B8; border-radius: 9px; }"));
    // detailTitledRow() has already filled the row, so position 0 puts the mark before the texts.
    row->insertWidget(0, mark, 0, Qt::AlignVCenter);
    if (fieldServiceTaskMenuShown(m_texts.status, actionable(), task)) {
        // The menu callback can outlive the dialog, so it holds a guarded pointer and checks it.
        // It also copies the task id, because `task` refers into m_texts, which the next drawing
        // replaces.
        const QPointer<FieldServiceDetailDialog> self(this);
        QToolButton *button = m_taskMenus.add(
            index, frame, QStringLiteral("Görev sonucu"), QStringLiteral("fieldServiceTaskMenu"),
            QStringLiteral("fieldServiceTaskResult_"),
            [] {
                std::vector<RowMenuEntry> entries;
                // The label is what the user reads; the status beside it is the value passed on to
                // taskResult().
                for (const FieldServiceTaskResult &result : fieldServiceTaskResults())
                    entries.push_back({result.label, result.status});
                return entries;
            },
            [self, id = task.id](const QString &status) {
                if (self)
                    self->taskResult(id, status);
            });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return frame;
}

// Builds one part row, with a reverse button only where the rules allow it for this part.
QWidget *FieldServiceDetailDialog::partRow(const FieldServicePartLine &part, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    QHBoxLayout *row = detailTitledRow(frame, part.title, part.subtitle, "fieldServicePart", "fieldServiceRowTitle",
                                       "fieldServiceRowSubtitle");
    if (fieldServicePartReversible(actionable(), part)) {
        auto *reverse = new QPushButton(QStringLiteral("Geri Al"), frame);
        reverse->setObjectName(QStringLiteral("fieldServicePartReverse"));
        reverse->setProperty("panelButton", QStringLiteral("text"));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press this one.
        reverse->setAutoDefault(false);
        reverse->setCursor(Qt::PointingHandCursor);
        // The id is copied because `part` does not outlive the next drawing; `this` as context
        // ends the connection together with the dialog.
        connect(reverse, &QPushButton::clicked, this, [this, id = part.id] { reversePart(id); });
        row->addWidget(reverse, 0, Qt::AlignVCenter);
        // Keyed by row position, so the map may have gaps: if parts 0 and 2 are reversible,
        // reverseButton(1) is null.
        m_reverse[index] = reverse;
    }
    return frame;
}

// Clears the map and the title pointer without deleting any widget. If old entries stayed in
// m_reverse, showBusy() would go through buttons of an earlier drawing.
void FieldServiceDetailDialog::forgetShown()
{
    m_taskMenus.clear();
    m_reverse.clear();
    m_title = nullptr;
}

// Must run with m_record set, as it is dereferenced without a test.
void FieldServiceDetailDialog::renderRecord(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    // Set before any row is built: taskRow(), the part-use button and the action row all go by
    // m_texts.status.
    m_texts = fieldServiceDetailTexts(*m_record);
    m_title = detailText(m_texts.title, 18, QFont::ExtraBold, false, "fieldServiceDetailTitle", content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(14);
    auto *chip = new LogisticsStatusChip(m_texts.chip, content);
    chip->setObjectName(QStringLiteral("fieldServiceDetailStatus"));
    facts->addWidget(chip);
    for (const QString &fact : m_texts.facts)
        facts->addWidget(detailText(fact, 13, QFont::DemiBold, true, "fieldServiceDetailFact", content));
    facts->addStretch(1);
    column->addLayout(facts);

    // Title, status and facts went straight into `column` and stay in place; what is added to
    // `body` from here on scrolls.
    QVBoxLayout *body = detailBody(QStringLiteral("fieldServiceDetailBody"), 4);
    QWidget *inner = body->parentWidget();
    for (const QString &text : {m_texts.address, m_texts.description})
        if (!text.isEmpty()) {
            QLabel *line = detailText(text, 13, QFont::Normal, false, "fieldServiceDetailText", inner);
            line->setWordWrap(true);
            body->addWidget(line);
        }
    body->addWidget(detailSectionTitle(QStringLiteral("Servis Görevleri"), inner));
    // The loop index becomes the row's number in m_taskMenus, so the order of m_texts.tasks
    // decides what taskMenu(i) returns.
    for (int i = 0; i < int(m_texts.tasks.size()); ++i)
        body->addWidget(taskRow(m_texts.tasks[size_t(i)], i, inner));
    if (m_texts.tasks.empty())
        body->addWidget(detailText(QStringLiteral("Bu servis kaydında görev listesi yok."), 12, QFont::Normal, true,
                                   "fieldServiceNoTasks", inner));
    auto *divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("fieldServiceDivider"));
    body->addWidget(divider);
    auto *partsHead = new QHBoxLayout;
    partsHead->addWidget(detailSectionTitle(QStringLiteral("Kullanılan Parçalar"), inner), 1);
    if (fieldServicePartUseShown(m_texts.status, actionable())) {
        QPushButton *use =
            detailActionButton({QStringLiteral("usePart"), QStringLiteral("Parça Kullan"),
                                workspaceGlyph(WorkspaceGlyph::Box, logisticsBlue()), QStringLiteral("outlined"),
                                QStringLiteral("fieldServiceUsePart"), [this] { openPartUse(); }},
                               inner);
        partsHead->addWidget(use);
        // Registered by hand because this button stands over the parts and not in the action row;
        // button("usePart") finds it here.
        m_buttons[QStringLiteral("usePart")] = use;
    }
    body->addLayout(partsHead);
    for (int i = 0; i < int(m_texts.parts.size()); ++i)
        body->addWidget(partRow(m_texts.parts[size_t(i)], i, inner));
    if (m_texts.parts.empty())
        body->addWidget(detailText(QStringLiteral("Henüz stoktan kullanılan parça yok."), 12, QFont::Normal, true,
                                   "fieldServiceNoParts", inner));
    body->addStretch(1);
    addScrolledBody(column, body);

    // Makes a click handler for a verb. Keeping the bare pointer is fine for string literals,
    // which last as long as the program; a pointer to a temporary would dangle by the time of the
    // click.
    const auto act = [this](const char *verb) { return [this, verb] { jobAction(QString::fromLatin1(verb)); }; };
    // Takes its handler separately because not every filled button sends at once: "schedule" opens
    // a form instead.
    const auto filled = [&](const char *key, const QString &label, const char *name, std::function<void()> onClick) {
        return DetailAction{QString::fromLatin1(key),
                            label,
                            QIcon(),
                            QStringLiteral("filled"),
                            QString::fromLatin1(name),
                            std::move(onClick)};
    };
    // Here the key is also the verb, so the handler is made from it; "cancel" still gets its
    // question inside jobAction().
    const auto text = [&](const char *key, const QString &label, const char *name) {
        return DetailAction{QString::fromLatin1(key),  label,   QIcon(), QStringLiteral("text"),
                            QString::fromLatin1(name), act(key)};
    };
    // All nine actions are described on every drawing; fieldServiceDetailActions() below picks by
    // status which of them are offered. A new verb needs an entry here as well as in that rule.
    const std::vector<DetailAction> actions = {
        filled("schedule", QStringLiteral("Planla"), "fieldServiceSchedule", [this] { openSchedule(); }),
        filled("dispatch", QStringLiteral("Ekibi Yola Çıkar"), "fieldServiceDispatch", act("dispatch")),
        filled("arrive", QStringLiteral("Adrese Ulaşıldı"), "fieldServiceArrive", act("arrive")),
        filled("start", QStringLiteral("Servisi Başlat"), "fieldServiceStart", act("start")),
        text("pause", QStringLiteral("Duraklat"), "fieldServicePause"),
        filled("complete", QStringLiteral("Servisi Tamamla"), "fieldServiceComplete", act("complete")),
        filled("resume", QStringLiteral("Devam Et"), "fieldServiceResume", act("resume")),
        text("cancel", QStringLiteral("İptal Et"), "fieldServiceCancel"),
        text("archive", QStringLiteral("Arşivle"), "fieldServiceArchive"),
    };
    // A job the server cannot be asked about offers nothing but "Kapat".
    addActionRow(column, actions, fieldServiceDetailActions(m_texts.status, actionable()),
                 QStringLiteral("fieldServiceClose"));
}

} // namespace korvane
