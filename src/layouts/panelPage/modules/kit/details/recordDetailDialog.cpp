/*
 * Reads a record and builds the dialog's content from it. load() stores the answer, then render()
 * discards the previous content widget and has renderRecord() fill a new one, so widget pointers
 * kept from the last layout must be dropped in forgetShown(). addActionRow() registers the buttons
 * during that rebuild, and showBusy() later works on whatever is registered. A form opened through
 * followForm() holds the busy state until it is dismissed or the reload after it ends.
 */
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"

#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

// Only `buttonOrder` is moved out of `frame`, so the body can still read its object name and
// title.
RecordDetailDialog::RecordDetailDialog(WorkspaceCore &core, QString id, bool canManage, Frame frame, QWidget *context)
    : RecordActionDialog(context, frame.shape), m_core(core), m_id(std::move(id)), m_canManage(canManage),
      m_loadingSize(frame.loadingSize), m_buttonOrder(std::move(frame.buttonOrder))
{
    m_column = detailDialogColumn(*this, frame.objectName, frame.title, context);
}

QCoro::Task<void> RecordDetailDialog::load()
{
    const QPointer<RecordDetailDialog> self(this);
    std::optional<Json> read = co_await readRecord();
    if (!self)
        co_return;
    // A failed read is stored as an empty object rather than as none, so renderRecord() has a
    // record to look into either way.
    m_record = read ? std::move(*read) : Json::object();
    // Must come before render(), which would otherwise lay out the spinner again.
    m_loading = false;
    render();
    // Part of load(), so finishAction() and reloadAfterForm() free the buttons only after this
    // step has ended as well.
    co_await afterLoad();
}

QPushButton *RecordDetailDialog::button(const QString &key) const
{
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

QStringList RecordDetailDialog::buttonTexts() const
{
    QStringList texts;
    // Keys without a button are skipped, and a button whose key is not in `m_buttonOrder` is not
    // listed.
    for (const QString &key : m_buttonOrder)
        if (QPushButton *shown = button(key))
            texts.append(shown->text());
    return texts;
}

void RecordDetailDialog::render()
{
    if (m_content) {
        // deleteLater() takes effect only back in the event loop; hiding first keeps the old
        // content from showing beside the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    // These pointers lead to buttons of the discarded content and must not be reached once it is
    // deleted.
    m_buttons.clear();
    forgetShown();
    m_content = new QWidget(card());
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content, 1);

    if (m_loading) {
        m_content->setMinimumSize(m_loadingSize);
        column->addWidget(new PanelSpinner(32, m_content), 0, Qt::AlignCenter);
        Q_EMIT rendered();
        return;
    }
    renderRecord(column);
    // New buttons know nothing of the busy state. During the reload inside an action `m_busy` is
    // still true, so they are disabled here until that action ends.
    setBusy(m_busy);
    Q_EMIT rendered();
}

QVBoxLayout *RecordDetailDialog::detailBody(const QString &name, int spacing)
{
    // Has no parent until addScrolledBody() passes it to the scroll area, which then owns it.
    auto *inner = new QWidget;
    inner->setObjectName(name);
    // The selector names this one widget, so the transparent background does not spread to the
    // children.
    inner->setStyleSheet(QStringLiteral("QWidget#%1 { background: transparent; }").arg(name));
    auto *body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 6, 0);
    body->setSpacing(spacing);
    return body;
}

void RecordDetailDialog::addScrolledBody(QVBoxLayout *column, QVBoxLayout *body, int minimumHeight)
{
    // The scroll area takes the body once it is filled: it reads the body's size when handed it.
    QScrollArea *scroll = dialogScrollArea(column->parentWidget());
    scroll->setWidget(body->parentWidget());
    if (minimumHeight > 0)
        scroll->setMinimumHeight(minimumHeight);
    column->addWidget(scroll, 1);
}

void RecordDetailDialog::addActionRow(QVBoxLayout *column, const std::vector<DetailAction> &actions,
                                      const QStringList &offered, const QString &closeName)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    // The map's key order does not affect the layout, as the buttons already stand in the row by
    // now.
    for (auto &[key, shown] : addDetailActions(row, actions, offered, column->parentWidget()))
        m_buttons[key] = shown;
    QPushButton *close = detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(),
                                             QStringLiteral("text"), closeName, [this] { accept(); }},
                                            column->parentWidget());
    row->addWidget(close);
    m_buttons[QStringLiteral("close")] = close;
    column->addLayout(row);
}

void RecordDetailDialog::followForm(QDialog *form)
{
    setBusy(true);
    const QPointer<RecordDetailDialog> self(this);
    connect(form, &QDialog::finished, this, [self](int result) {
        if (!self)
            return;
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // being awaited, and reloadAfterForm() frees the buttons itself.
        if (result == QDialog::Accepted)
            self->reloadAfterForm();
        else
            self->setBusy(false);
    });
    form->open();
}

QCoro::Task<void> RecordDetailDialog::reloadAfterForm()
{
    const QPointer<RecordDetailDialog> self(this);
    co_await load();
    if (self)
        setBusy(false);
}

void RecordDetailDialog::showBusy(bool busy)
{
    for (const auto &[key, shown] : m_buttons)
        if (key != QLatin1String("close"))
            shown->setEnabled(!busy);
}

// Installs the layout on `frame`, so pass a frame that has none yet. The texts take the stretch,
// which leaves widgets added to the returned row at its end. The title wraps in any case, the
// subtitle only on request.
QHBoxLayout *detailTitledRow(QFrame *frame, const QString &title, const QString &subtitle, const char *name,
                             const char *titleName, const char *subtitleName, bool wrapSubtitle)
{
    frame->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *head = detailText(title, 13, QFont::DemiBold, false, titleName, frame);
    head->setWordWrap(true);
    texts->addWidget(head);
    QLabel *sub = detailText(subtitle, 12, QFont::Normal, true, subtitleName, frame);
    sub->setWordWrap(wrapSubtitle);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return row;
}

} // namespace korvane
