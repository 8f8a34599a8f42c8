#include "layouts/panelPage/modules/stock/fieldServiceDetailDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleListScreen.h"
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

namespace {

// A dense row: the texts on the left, whatever acts on the row at its right end.
QHBoxLayout *listRow(QFrame *frame, const QString &title, const QString &subtitle, const char *name)
{
    frame->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *head = detailText(title, 13, QFont::DemiBold, false, "fieldServiceRowTitle", frame);
    head->setWordWrap(true);
    texts->addWidget(head);
    texts->addWidget(detailText(subtitle, 12, QFont::Normal, true, "fieldServiceRowSubtitle", frame));
    row->addLayout(texts, 1);
    return row;
}

} // namespace

FieldServiceDetailDialog::FieldServiceDetailDialog(PanelController &controller, QString jobId, bool canManage,
                                                   QWidget *context)
    : RecordActionDialog(context, Shape{820, 780, 14, 20, false}), m_controller(controller), m_id(std::move(jobId)),
      m_canManage(canManage)
{
    m_column = detailDialogColumn(*this, QStringLiteral("fieldServiceDetailDialog"), QStringLiteral("Saha Servis"), context);
    render();
    load();
}

FieldServiceDetailDialog::~FieldServiceDetailDialog() = default;

QCoro::Task<void> FieldServiceDetailDialog::load()
{
    const QPointer<FieldServiceDetailDialog> self(this);
    std::optional<Json> read = co_await m_controller.getFieldServiceJob(m_id);
    if (!self)
        co_return;
    // A failed read shows an empty job with only "Kapat".
    m_job = read ? std::move(*read) : Json::object();
    m_loading = false;
    render();
}

QCoro::Task<void> FieldServiceDetailDialog::jobAction(QString verb)
{
    if (!beginAction())
        co_return;
    Json body = Json::object();
    if (verb == QLatin1String("cancel") || verb == QLatin1String("complete")) {
        const bool cancel = verb == QLatin1String("cancel");
        QString title = cancel ? QStringLiteral("Servisi İptal Et") : QStringLiteral("Servisi Tamamla");
        QString label = cancel ? QStringLiteral("İptal Nedeni *") : QStringLiteral("Yapılan İş / Çözüm *");
        QString confirm = cancel ? QStringLiteral("İptal Et") : QStringLiteral("Tamamla");
        const std::optional<QString> text = co_await answerOrEnd(
            askShortText(m_prompter.current(), std::move(title), std::move(label), std::move(confirm)));
        if (!text)
            co_return;
        if (cancel) {
            body["reason"] = toStd(*text);
        } else {
            body["resolution"] = toStd(*text);
            body["customerNote"] = nullptr;
        }
    }
    co_await finishAction(m_controller.fieldServiceAction(m_id, verb, std::move(body), keyFor(verb)));
}

QCoro::Task<void> FieldServiceDetailDialog::taskResult(QString taskId, QString status)
{
    if (taskId.trimmed().isEmpty() || !beginAction())
        co_return;
    co_await finishAction(m_controller.completeFieldServiceTask(
        m_id, taskId, status, keyFor(QStringLiteral("task/") + taskId + u'/' + status)));
}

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
        m_controller.reverseFieldServicePart(m_id, partId, *reason, keyFor(QStringLiteral("reverse/") + partId)));
}

void FieldServiceDetailDialog::followForm(QDialog *form)
{
    setBusy(true);
    const QPointer<FieldServiceDetailDialog> self(this);
    connect(form, &QDialog::finished, this, [self](int result) {
        if (!self)
            return;
        if (result == QDialog::Accepted)
            self->afterForm();
        else
            self->setBusy(false);
    });
    form->open();
}

QCoro::Task<void> FieldServiceDetailDialog::afterForm()
{
    const QPointer<FieldServiceDetailDialog> self(this);
    co_await load();
    if (self)
        setBusy(false);
}

FieldServiceScheduleDialog *FieldServiceDetailDialog::openSchedule()
{
    if (m_busy || m_loading || m_id.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new FieldServiceScheduleDialog(m_controller, m_id, this);
    followForm(dialog);
    return dialog;
}

FieldServicePartDialog *FieldServiceDetailDialog::openPartUse()
{
    if (m_busy || m_loading || !m_job || m_id.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new FieldServicePartDialog(m_controller, m_id, *m_job, this);
    followForm(dialog);
    return dialog;
}

QPushButton *FieldServiceDetailDialog::button(const QString &key) const
{
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

QStringList FieldServiceDetailDialog::buttonTexts() const
{
    QStringList texts;
    for (const char *key :
         {"schedule", "dispatch", "arrive", "start", "pause", "complete", "resume", "cancel", "archive", "close"})
        if (QPushButton *shown = button(QString::fromLatin1(key)))
            texts.append(shown->text());
    return texts;
}

QMenu *FieldServiceDetailDialog::taskMenu(int index) const
{
    const auto it = m_taskMenus.find(index);
    return it == m_taskMenus.end() ? nullptr : it->second.second;
}

QToolButton *FieldServiceDetailDialog::taskMenuButton(int index) const
{
    const auto it = m_taskMenus.find(index);
    return it == m_taskMenus.end() ? nullptr : it->second.first;
}

QPushButton *FieldServiceDetailDialog::reverseButton(int index) const
{
    const auto it = m_reverse.find(index);
    return it == m_reverse.end() ? nullptr : it->second;
}

void FieldServiceDetailDialog::showBusy(bool busy)
{
    for (const auto &[key, shown] : m_buttons)
        if (key != QLatin1String("close"))
            shown->setEnabled(!busy);
    for (const auto &[index, menu] : m_taskMenus)
        menu.first->setEnabled(!busy);
    for (const auto &[index, shown] : m_reverse)
        shown->setEnabled(!busy);
}

QWidget *FieldServiceDetailDialog::taskRow(const FieldServiceTaskLine &task, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    QHBoxLayout *row = listRow(frame, task.title, task.subtitle, "fieldServiceTask");
    auto *mark = new QLabel(frame);
    mark->setObjectName(QStringLiteral("fieldServiceTaskMark"));
    mark->setFixedSize(18, 18);
    mark->setStyleSheet(task.done ? QStringLiteral("QLabel { background: #10B981; border-radius: 9px; }")
                                  : QStringLiteral("QLabel { border: 2px solid #94A3B8; border-radius: 9px; }"));
    row->insertWidget(0, mark, 0, Qt::AlignVCenter);
    if (fieldServiceTaskMenuShown(m_texts.status, m_canManage && !m_id.trimmed().isEmpty(), task)) {
        QMenu *menu = nullptr;
        const QPointer<FieldServiceDetailDialog> self(this);
        QToolButton *button = moduleCardMenu(
            QStringLiteral("Görev sonucu"), QStringLiteral("fieldServiceTaskMenu"), frame,
            [self, id = task.id](QMenu *entries) {
                entries->clear();
                for (const FieldServiceTaskResult &result : fieldServiceTaskResults()) {
                    QAction *action = entries->addAction(result.label);
                    action->setObjectName(QStringLiteral("fieldServiceTaskResult_") + result.status);
                    QObject::connect(action, &QAction::triggered, entries, [self, id, status = result.status] {
                        if (self)
                            self->taskResult(id, status);
                    });
                }
            },
            &menu);
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_taskMenus[index] = {button, menu};
    }
    return frame;
}

QWidget *FieldServiceDetailDialog::partRow(const FieldServicePartLine &part, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    QHBoxLayout *row = listRow(frame, part.title, part.subtitle, "fieldServicePart");
    if (fieldServicePartReversible(m_canManage && !m_id.trimmed().isEmpty(), part)) {
        auto *reverse = new QPushButton(QStringLiteral("Geri Al"), frame);
        reverse->setObjectName(QStringLiteral("fieldServicePartReverse"));
        reverse->setProperty("panelButton", QStringLiteral("text"));
        reverse->setAutoDefault(false);
        reverse->setCursor(Qt::PointingHandCursor);
        connect(reverse, &QPushButton::clicked, this, [this, id = part.id] { reversePart(id); });
        row->addWidget(reverse, 0, Qt::AlignVCenter);
        m_reverse[index] = reverse;
    }
    return frame;
}

void FieldServiceDetailDialog::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_buttons.clear();
    m_taskMenus.clear();
    m_reverse.clear();
    m_title = nullptr;
    m_content = new QWidget(card());
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content);

    if (m_loading) {
        m_content->setMinimumSize(632, 180);
        column->addWidget(new PanelSpinner(32, m_content), 0, Qt::AlignCenter);
        Q_EMIT rendered();
        return;
    }

    m_texts = fieldServiceDetailTexts(*m_job);
    const bool actionable = m_canManage && !m_id.trimmed().isEmpty();
    m_title = detailText(m_texts.title, 18, QFont::ExtraBold, false, "fieldServiceDetailTitle", m_content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(14);
    auto *chip = new LogisticsStatusChip(m_texts.chip, m_content);
    chip->setObjectName(QStringLiteral("fieldServiceDetailStatus"));
    facts->addWidget(chip);
    for (const QString &fact : m_texts.facts)
        facts->addWidget(detailText(fact, 13, QFont::DemiBold, true, "fieldServiceDetailFact", m_content));
    facts->addStretch(1);
    column->addLayout(facts);

    QScrollArea *scroll = dialogScrollArea(m_content);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("fieldServiceDetailBody"));
    inner->setStyleSheet(QStringLiteral("QWidget#fieldServiceDetailBody { background: transparent; }"));
    auto *body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 6, 0);
    body->setSpacing(4);
    for (const QString &text : {m_texts.address, m_texts.description})
        if (!text.isEmpty()) {
            QLabel *line = detailText(text, 13, QFont::Normal, false, "fieldServiceDetailText", inner);
            line->setWordWrap(true);
            body->addWidget(line);
        }
    body->addWidget(detailSectionTitle(QStringLiteral("Servis Görevleri"), inner));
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
    if (fieldServicePartUseShown(m_texts.status, actionable)) {
        QPushButton *use = detailActionButton({QStringLiteral("usePart"), QStringLiteral("Parça Kullan"),
                                               workspaceGlyph(WorkspaceGlyph::Box, logisticsBlue()),
                                               QStringLiteral("outlined"), QStringLiteral("fieldServiceUsePart"),
                                               [this] { openPartUse(); }},
                                              inner);
        partsHead->addWidget(use);
        m_buttons[QStringLiteral("usePart")] = use;
    }
    body->addLayout(partsHead);
    for (int i = 0; i < int(m_texts.parts.size()); ++i)
        body->addWidget(partRow(m_texts.parts[size_t(i)], i, inner));
    if (m_texts.parts.empty())
        body->addWidget(detailText(QStringLiteral("Henüz stoktan kullanılan parça yok."), 12, QFont::Normal, true,
                              "fieldServiceNoParts", inner));
    body->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const auto act = [this](const char *verb) { return [this, verb] { jobAction(QString::fromLatin1(verb)); }; };
    const auto filled = [&](const char *key, const QString &label, const char *name, std::function<void()> onClick) {
        return DetailAction{QString::fromLatin1(key), label, QIcon(), QStringLiteral("filled"),
                            QString::fromLatin1(name), std::move(onClick)};
    };
    const auto text = [&](const char *key, const QString &label, const char *name) {
        return DetailAction{QString::fromLatin1(key), label, QIcon(), QStringLiteral("text"),
                            QString::fromLatin1(name), act(key)};
    };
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
    for (auto &[key, shown] :
         addDetailActions(buttons, actions, fieldServiceDetailActions(m_texts.status, actionable), m_content))
        m_buttons[key] = shown;
    QPushButton *close =
        detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(), QStringLiteral("text"),
                            QStringLiteral("fieldServiceClose"), [this] { accept(); }},
                           m_content);
    buttons->addWidget(close);
    m_buttons[QStringLiteral("close")] = close;
    column->addLayout(buttons);
    setBusy(m_busy);
    Q_EMIT rendered();
}

} // namespace korvane
