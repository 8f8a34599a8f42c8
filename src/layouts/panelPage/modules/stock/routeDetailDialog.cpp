/*
 * Shows one logistics route with its stops and runs the actions its status and the user's rights
 * offer. The base dialog reads the record through readRecord() and has it drawn by renderRecord(),
 * which fills m_texts first because the stop rows and the action row depend on the status in it.
 * Route and stop actions take the same path: beginAction() must agree, a prompt may ask for text,
 * and finishAction() awaits the request. Adding a stop goes through its own dialog, and accepting
 * that reads the route again.
 */
#include "layouts/panelPage/modules/stock/routeDetailDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/routeDialogs.h"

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

// The stop's number in a small round badge.
QLabel *sequenceBadge(const QString &text, QWidget *parent)
{
    QLabel *badge = detailText(text, 11, QFont::Bold, false, "routeStopSequence", parent);
    badge->setAlignment(Qt::AlignCenter);
    // The radius of 15 in the style below is half of this size, which makes the badge a circle.
    // Change the two together.
    badge->setFixedSize(30, 30);
    QColor tint = logisticsBlue();
    tint.setAlphaF(0.12);
    // HexArgb is needed for the tint because name() without it leaves out the alpha, and the
    // background would then be as strong as the number's own colour.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 15px; }")
                             .arg(logisticsBlue().name(), tint.name(QColor::HexArgb)));
    return badge;
}

} // namespace

RouteDetailDialog::RouteDetailDialog(WorkspaceCore &core, StockFamily &stock, QString routeId, bool canManage,
                                     QWidget *context)
    : RecordDetailDialog(core, std::move(routeId), canManage,
                         {QStringLiteral("routeDetailDialog"),
                          QStringLiteral("Rota"),
                          Shape{780, 760, 14, 20, false},
                          QSize(572, 180),
                          {"addStop", "plan", "start", "complete", "cancel", "archive", "close"}},
                         context),
      m_stock(stock)
{
    // Both calls stand here and not in the base constructor, where virtual calls would not yet
    // reach this class's methods. Drawing first gives the dialog its content while the read is
    // still under way.
    render();
    load();
}

RouteDetailDialog::~RouteDetailDialog() = default;

QCoro::Task<std::optional<Json>> RouteDetailDialog::readRecord() { return m_stock.getLogisticsRoute(m_id); }

// The verb is taken by value because the coroutine can be suspended at the prompt or the request,
// long after the caller's string is gone.
QCoro::Task<void> RouteDetailDialog::routeAction(QString verb)
{
    if (!beginAction())
        co_return;
    Json body = Json::object();
    // Cancelling is the one verb that asks for a reason; the others send an empty object.
    if (verb == QLatin1String("cancel")) {
        ReasonPrompt prompt;
        prompt.title = QStringLiteral("Rotayı İptal Et");
        prompt.label = QStringLiteral("Açıklama / Neden *");
        prompt.minimumLength = 2;
        const std::optional<QString> reason = co_await answerOrEnd(askReason(m_prompter.current(), m_core, prompt));
        // No value means the prompt ended without an answer, so the route is left as it is and
        // nothing is sent.
        if (!reason)
            co_return;
        body["reason"] = toStd(*reason);
    }
    // The key is made from the verb, so starting and completing the same route do not share one.
    co_await finishAction(m_stock.logisticsRouteAction(m_id, verb, std::move(body), keyFor(verb)));
}

QCoro::Task<void> RouteDetailDialog::stopAction(QString stopId, QString verb)
{
    // The id is tested first, so for a blank one beginAction() is not even called.
    if (stopId.trimmed().isEmpty() || !beginAction())
        co_return;
    TextPromptRequest request;
    request.title = QStringLiteral("Durak Sonucu");
    request.label = QStringLiteral("Not (opsiyonel)");
    // An empty note is a valid answer and is sent as such. Only a prompt that ends without an
    // answer stops the action below.
    request.minimumLength = 0;
    const std::optional<QString> note = co_await answerOrEnd(m_prompter.current().ask(std::move(request)));
    if (!note)
        co_return;
    // The key names both the stop and the verb: stop "7" with verb "x" gives "stop/7/x". Without
    // the id, the same result on two stops would ask for the same key.
    co_await finishAction(
        m_stock.logisticsStopAction(m_id, stopId, verb, *note, keyFor(QStringLiteral("stop/") + stopId + u'/' + verb)));
}

RouteStopDialog *RouteDetailDialog::openAddStop()
{
    // The number offered for the new stop is worked out from the record, so there must be one and
    // it must not be in the middle of being read again. Callers have to expect a null pointer.
    if (m_busy || m_loading || !m_record)
        return nullptr;
    auto *dialog = new RouteStopDialog(m_core, m_stock, m_id, routeNextStopNumber(*m_record), this);
    // Only a stop sent or kept reads the route again; "Vazgeç" does not.
    connect(dialog, &QDialog::accepted, this, [this] { load(); });
    dialog->open();
    return dialog;
}

void RouteDetailDialog::showBusy(bool busy)
{
    RecordDetailDialog::showBusy(busy);
    // The stop menus are kept by this class, so they are switched here in addition to what the
    // base dialog does. Otherwise a second stop action could be picked while one is running.
    m_stopMenus.setEnabled(!busy);
}

QWidget *RouteDetailDialog::stopRow(const RouteStopLine &stop, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("routeStop"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(sequenceBadge(stop.sequence, frame), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = detailText(stop.title, 13, QFont::Bold, false, "routeStopTitle", frame);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel *detail = detailText(stop.detail, 12, QFont::Normal, true, "routeStopDetail", frame);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto *chip = new LogisticsStatusChip(stop.statusText, frame);
    chip->setObjectName(QStringLiteral("routeStopStatus"));
    row->addWidget(chip, 0, Qt::AlignVCenter);
    // Reads m_texts.status, so m_texts must already belong to the record being drawn.
    if (routeStopMenuShown(m_texts.status, m_canManage, stop)) {
        // Becomes null when the dialog is destroyed, so a menu choice that arrives afterwards is
        // dropped and does not reach a deleted object.
        const QPointer<RouteDetailDialog> self(this);
        // The callbacks copy the stop's status and id. The stop itself is a reference into
        // m_texts, which the next drawing replaces while a menu may still be open.
        QToolButton *button = m_stopMenus.add(
            index, frame, QStringLiteral("Durak işlemi"), QStringLiteral("routeStopMenu"),
            QStringLiteral("routeStopResult_"),
            [status = stop.status] {
                std::vector<RowMenuEntry> entries;
                for (const RouteStopResult &result : routeStopResults(status))
                    entries.push_back({result.label, result.verb});
                return entries;
            },
            [self, id = stop.id](const QString &verb) {
                if (self)
                    self->stopAction(id, verb);
            });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return frame;
}

void RouteDetailDialog::forgetShown()
{
    // The menus and the title belong to the last drawing. Keeping them once those widgets are gone
    // would let showBusy() reach buttons that no longer exist.
    m_stopMenus.clear();
    m_title = nullptr;
}

void RouteDetailDialog::renderRecord(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    // Needs a record, since it is dereferenced without a test. The assignment comes before
    // everything else because stopRow() and the choice of actions read m_texts.
    m_texts = routeDetailTexts(*m_record);
    m_title = detailText(m_texts.title, 18, QFont::ExtraBold, false, "routeDetailTitle", content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(14);
    auto *chip = new LogisticsStatusChip(m_texts.chip, content);
    chip->setObjectName(QStringLiteral("routeDetailStatus"));
    facts->addWidget(chip);
    for (const QString &fact : {m_texts.date, m_texts.vehicle, m_texts.driver})
        facts->addWidget(detailText(fact, 13, QFont::DemiBold, true, "routeDetailFact", content));
    facts->addStretch(1);
    column->addLayout(facts);

    // The stops get a body of their own that scrolls. The title and the facts are added to the
    // outer column and stay in view above it.
    QVBoxLayout *body = detailBody(QStringLiteral("routeDetailBody"), 4);
    QWidget *inner = body->parentWidget();
    QLabel *heading = detailSectionTitle(m_texts.heading, inner);
    heading->setObjectName(QStringLiteral("routeDetailStopsHeading"));
    body->addWidget(heading);
    for (int i = 0; i < int(m_texts.stops.size()); ++i)
        body->addWidget(stopRow(m_texts.stops[size_t(i)], i, inner));
    // Takes up the spare height, so a route with few stops keeps them together at the top.
    body->addStretch(1);
    addScrolledBody(column, body);

    const QColor blue = logisticsBlue();
    // The inner lambda keeps only the pointer, so a verb given here must be a string literal or
    // otherwise outlive the button.
    const auto act = [this](const char *verb) { return [this, verb] { routeAction(QString::fromLatin1(verb)); }; };
    // Lists the full set; routeDetailActions() picks the keys that are shown. A new action needs
    // the same key here, in the constructor's list and in that function.
    const std::vector<DetailAction> actions = {
        {QStringLiteral("addStop"), QStringLiteral("Durak Ekle"), logisticsGlyph(LogisticsGlyph::AddLocation, blue),
         QStringLiteral("outlined"), QStringLiteral("routeAddStop"), [this] { openAddStop(); }},
        {QStringLiteral("plan"), QStringLiteral("Rotayı Planla"),
         logisticsGlyph(LogisticsGlyph::CalendarCheck, Qt::white), QStringLiteral("filled"),
         QStringLiteral("routePlan"), act("plan")},
        {QStringLiteral("start"), QStringLiteral("Rotayı Başlat"), logisticsGlyph(LogisticsGlyph::Play, Qt::white),
         QStringLiteral("filled"), QStringLiteral("routeStart"), act("start")},
        {QStringLiteral("complete"), QStringLiteral("Rotayı Tamamla"), logisticsGlyph(LogisticsGlyph::Flag, Qt::white),
         QStringLiteral("filled"), QStringLiteral("routeComplete"), act("complete")},
        {QStringLiteral("cancel"), QStringLiteral("İptal Et"), QIcon(), QStringLiteral("text"),
         QStringLiteral("routeCancel"), act("cancel")},
        {QStringLiteral("archive"), QStringLiteral("Arşivle"), QIcon(), QStringLiteral("text"),
         QStringLiteral("routeArchive"), act("archive")},
    };
    // A route the server cannot be asked about offers nothing but "Kapat".
    addActionRow(column, actions, routeDetailActions(m_texts.status, actionable()), QStringLiteral("routeClose"));
}

} // namespace korvane
