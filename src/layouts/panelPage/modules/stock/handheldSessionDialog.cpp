/*
 * Shows one scan session and sends the user's work on it: new scans, completion, cancelling,
 * archiving and the reversal of count postings. The base dialog reads the JSON through
 * readRecord() and renderRecord() turns it into m_texts, which the guards and buttons then
 * consult. The head and body are rebuilt on each draw, while the scan row is built once and only
 * shown or hidden, so typed text survives a redraw. Scans run under their own m_scanning flag and
 * key; the other actions go through beginAction() and finishAction().
 */
#include "layouts/panelPage/modules/stock/handheldSessionDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/stock/handheldDialogs.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

// deleteLater() keeps the widget alive until the event loop gets to it, so hide() takes it off the
// screen at once. The pointer is taken by reference and nulled, which makes a second call
// harmless.
void replaceWidget(QWidget *&widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

} // namespace

HandheldSessionDialog::HandheldSessionDialog(WorkspaceCore &core, StockFamily &stock, QString sessionId, bool canManage,
                                             QWidget *context)
    : RecordDetailDialog(core, std::move(sessionId), canManage,
                         {QStringLiteral("handheldSessionDialog"),
                          QStringLiteral("Tarama Oturumu"),
                          Shape{808, 780, 14, 20, false},
                          QSize(700, 180),
                          {"cancel", "archive", "complete", "close"}},
                         context),
      m_stock(stock)
{
    // The row has to exist before render() and load(), because renderRecord() uses m_scanRow and
    // m_barcode. It starts hidden, as the status that decides about it comes with the record.
    m_scanRow = buildScanRow(card());
    m_scanRow->hide();
    detailColumn()->addWidget(m_scanRow);
    // Started here and not in the base constructor, where virtual calls would not yet reach this
    // class's overrides.
    render();
    load();
}

HandheldSessionDialog::~HandheldSessionDialog() = default;

QWidget *HandheldSessionDialog::buildScanRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("handheldScanRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_barcode = handheldScanField(QStringLiteral("Barkod Okut / Yaz"), QString(), "handheldScanBarcode", row);
    line->addWidget(m_barcode, 3, Qt::AlignBottom);
    m_quantity =
        formTextField(QStringLiteral("Miktar"), QString(), "handheldScanQuantity", row, 1, PanelKeyboardType::number);
    // With 1 filled in, a reader can send one unit per scan without anyone touching the quantity.
    m_quantity->setText(QStringLiteral("1"));
    m_quantity->setFixedWidth(120);
    line->addWidget(m_quantity, 0, Qt::AlignBottom);
    m_add = new QPushButton(QStringLiteral("Ekle"), row);
    m_add->setObjectName(QStringLiteral("handheldScanAdd"));
    m_add->setProperty("panelButton", QStringLiteral("filled"));
    m_add->setCursor(Qt::PointingHandCursor);
    // In a QDialog an auto-default button can be pressed by Enter in a field. With it off, Enter
    // in the barcode field arrives once, through the submitted signal.
    m_add->setAutoDefault(false);
    m_add->setMinimumHeight(44);
    line->addWidget(m_add, 1, Qt::AlignBottom);
    // A reader types the code and ends it with Enter.
    connect(m_barcode, &PanelTextField::submitted, this, [this] { scan(); });
    connect(m_add, &QPushButton::clicked, this, [this] { scan(); });
    return row;
}

QCoro::Task<std::optional<Json>> HandheldSessionDialog::readRecord() { return m_stock.getHandheldSession(m_id); }

// Sends the typed barcode and quantity as one scan, then reads the session again so that the list
// shows it. The open-session check uses m_texts, so it follows the record last drawn.
QCoro::Task<void> HandheldSessionDialog::scan()
{
    // Enter while a scan is on its way does nothing: a reader's second Enter is not a second unit.
    if (m_scanning || m_loading || !handheldScanRowShown(m_texts.status, m_canManage))
        co_return;
    const std::optional<HandheldScan> typed = handheldScanToSend(m_barcode->text(), m_quantity->text());
    if (!typed) {
        // A quantity that does not read is said so, never sent as another figure.
        if (panelTypedNumberRefused(m_quantity->text())) {
            m_core.showMessage(QStringLiteral("Miktarı Kontrol Edin"), panelTypedNumberRefusal());
            m_quantity->input()->setFocus(Qt::OtherFocusReason);
        }
        co_return;
    }
    // Identifies what is being sent. The line break keeps barcode and quantity apart, and 17
    // significant digits tell any two different doubles apart: barcode 869 with 2 gives "869", a
    // line break, "2".
    const QString attempt = typed->barcode + u'\n' + QString::number(typed->quantity, 'g', 17);
    // A repeat of a failed scan with the same barcode and quantity reuses the earlier key, so both
    // tries count as one action. Changing either field, say 2 to 3, makes a new key.
    if (!m_scanKey || attempt != m_lastScan)
        m_scanKey = std::make_shared<RetrySafeActionKey>();
    m_lastScan = attempt;
    setScanning(true);
    // The dialog can be destroyed while the coroutine waits, so `self` is tested after each
    // co_await before a member is touched.
    const QPointer<HandheldSessionDialog> self(this);
    const bool done = co_await m_stock.scanHandheld(m_id, typed->barcode, typed->quantity, m_scanKey);
    if (!self)
        co_return;
    // After a failure the fields and the key are left as they are, so pressing Enter again repeats
    // the same attempt.
    if (done) {
        m_barcode->setText(QString());
        m_quantity->setText(QStringLiteral("1"));
        // Without this reset, scanning the same product again with the same quantity would reuse
        // the finished scan's key instead of counting as a new one.
        m_scanKey.reset();
        // Enter stays off until the list shows the new scan.
        co_await load();
        if (!self)
            co_return;
    }
    setScanning(false);
}

// Asks for confirmation, then completes the session. A session without scans is turned away here
// as well as by the disabled button in showBusy().
QCoro::Task<void> HandheldSessionDialog::complete()
{
    if (m_texts.scans.empty() || !beginAction())
        co_return;
    // The type as the record has it: the question, the button and the posting key all read it
    // through the one count rule.
    const QString type = m_texts.operationType;
    // `type` is a local copy, so the question and the request agree even if m_texts is replaced
    // while the user decides.
    const HandheldCompletionQuestion question = handheldCompletionQuestion(type);
    // A refusal returns without ending the action here; that is left to confirmedOrEnd(), as it is
    // to answerOrEnd() in the two methods below.
    if (!co_await confirmedOrEnd(m_core.confirmAction(question.confirmLabel, question.text, question.title)))
        co_return;
    co_await finishAction(m_stock.completeHandheldSession(m_id, type, keyFor(QStringLiteral("complete"))));
}

// `action` is taken by value because the coroutine uses it again after the prompt, when the
// caller's temporary string is gone.
QCoro::Task<void> HandheldSessionDialog::closeSession(QString action)
{
    if (!beginAction())
        co_return;
    const bool archive = action == QLatin1String("archive");
    const std::optional<QString> text = co_await answerOrEnd(
        askShortText(m_prompter.current(),
                     archive ? QStringLiteral("Oturumu Arşivle") : QStringLiteral("Oturumu İptal Et"),
                     archive ? QStringLiteral("Arşiv Notu *") : QStringLiteral("İptal Nedeni *"),
                     archive ? QStringLiteral("Arşivle") : QStringLiteral("İptal Et")));
    if (!text)
        co_return;
    // The same word selects the operation and names its key, so cancel and archive do not share
    // one.
    co_await finishAction(m_stock.closeHandheldSession(m_id, action, *text, keyFor(action)));
}

QCoro::Task<void> HandheldSessionDialog::reversePosting(QString postingId)
{
    if (postingId.trimmed().isEmpty() || !beginAction())
        co_return;
    const std::optional<QString> reason =
        co_await answerOrEnd(askShortText(m_prompter.current(), QStringLiteral("Sayım Etkisini Geri Al"),
                                          QStringLiteral("Geri Alma Nedeni *"), QStringLiteral("Geri Al")));
    if (!reason)
        co_return;
    // The posting id is part of the key name, so each posting has its own: id 7 uses "reverse/7".
    co_await finishAction(
        m_stock.reverseHandheldPosting(m_id, postingId, *reason, keyFor(QStringLiteral("reverse/") + postingId)));
}

// The base runs first and the complete button is set after it, so a session without scans keeps
// that button disabled when the dialog is idle. button() may give null, since the status decides
// which actions are offered.
void HandheldSessionDialog::showBusy(bool busy)
{
    RecordDetailDialog::showBusy(busy);
    if (QPushButton *complete = button(QStringLiteral("complete")))
        complete->setEnabled(!busy && !m_texts.scans.empty());
    for (const auto &[index, shown] : m_reverse)
        shown->setEnabled(!busy);
}

// Only "Ekle" is disabled. The fields stay editable, and Enter is held back by the m_scanning test
// in scan().
void HandheldSessionDialog::setScanning(bool scanning)
{
    m_scanning = scanning;
    m_add->setEnabled(!scanning);
}

// Drops what renderRecord() made outside the scan row. The reverse buttons and the title go away
// with their parents, so pointers kept here would dangle and showBusy() would use them.
void HandheldSessionDialog::forgetShown()
{
    replaceWidget(m_head);
    m_reverse.clear();
    m_title = nullptr;
}

// Draws the record from top to bottom: head, scan row, scans, postings, actions. m_record must
// hold a value, as it is read without a test.
void HandheldSessionDialog::renderRecord(QVBoxLayout *column)
{
    m_head = new QWidget(card());
    auto *head = new QVBoxLayout(m_head);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(12);
    // The scan row sits permanently in this column, so the new head goes in at position 0 to stay
    // above it.
    detailColumn()->insertWidget(0, m_head);

    // Refreshed before anything else is drawn, since the rest of this method and the guards in
    // scan() and complete() read it.
    m_texts = handheldSessionTexts(*m_record);
    m_title = detailText(m_texts.title, 18, QFont::ExtraBold, false, "handheldSessionDetailTitle", m_head);
    m_title->setWordWrap(true);
    head->addWidget(m_title);
    auto *facts = new QHBoxLayout;
    facts->setSpacing(14);
    auto *chip = new LogisticsStatusChip(m_texts.chip, m_head);
    chip->setObjectName(QStringLiteral("handheldSessionDetailStatus"));
    facts->addWidget(chip);
    facts->addWidget(detailText(m_texts.warehouse, 13, QFont::DemiBold, true, "handheldSessionFact", m_head));
    facts->addWidget(detailText(m_texts.device, 13, QFont::DemiBold, true, "handheldSessionFact", m_head));
    facts->addStretch(1);
    head->addLayout(facts);

    // The scan row: shown with the first read of an open session, when it takes the focus.
    const bool scanRow = handheldScanRowShown(m_texts.status, actionable());
    // Has to be read before setVisible() changes it. isHidden() reports the row's own state,
    // whereas isVisible() would also be false while the dialog itself is not yet on screen. Later
    // redraws of an open session find the row shown and leave the focus alone.
    const bool firstShown = scanRow && m_scanRow->isHidden();
    m_scanRow->setVisible(scanRow);
    // The zero timer waits for the event loop, so the field can be on screen by the time it takes
    // the focus. The visibility test covers a row hidden again in between.
    if (firstShown)
        QTimer::singleShot(0, m_barcode, [field = QPointer<PanelTextField>(m_barcode)] {
            if (field && field->isVisible())
                field->lineEdit()->setFocus();
        });

    QVBoxLayout *body = detailBody(QStringLiteral("handheldSessionBody"), 4);
    QWidget *inner = body->parentWidget();
    body->addWidget(detailSectionTitle(m_texts.scansHeading, inner));
    for (const HandheldScanLine &scan : m_texts.scans) {
        auto *frame = new QFrame(inner);
        QHBoxLayout *row = detailTitledRow(frame, scan.title, scan.subtitle, "handheldScan", "handheldRowTitle",
                                           "handheldRowSubtitle");
        row->insertWidget(0, detailText(scan.number, 13, QFont::Bold, true, "handheldScanNumber", frame), 0,
                          Qt::AlignVCenter);
        row->addWidget(detailText(scan.quantity, 14, QFont::Bold, false, "handheldScanQuantityText", frame), 0,
                       Qt::AlignVCenter);
        body->addWidget(frame);
    }
    if (m_texts.scans.empty())
        body->addWidget(
            detailText(QStringLiteral("Henüz barkod okutulmadı."), 12, QFont::Normal, true, "handheldNoScans", inner));
    if (!m_texts.postings.empty()) {
        auto *divider = new QFrame(inner);
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("handheldDivider"));
        body->addWidget(divider);
        body->addWidget(detailSectionTitle(QStringLiteral("Sayım Stok Kayıtları"), inner));
        // The index is also the key in m_reverse, so that map holds entries only for postings that
        // got a button.
        for (int i = 0; i < int(m_texts.postings.size()); ++i) {
            const HandheldPostingLine &posting = m_texts.postings[size_t(i)];
            auto *frame = new QFrame(inner);
            QHBoxLayout *row = detailTitledRow(frame, posting.title, posting.date, "handheldPosting",
                                               "handheldRowTitle", "handheldRowSubtitle");
            if (handheldPostingReversible(actionable(), posting)) {
                auto *reverse = new QPushButton(QStringLiteral("Geri Al"), frame);
                reverse->setObjectName(QStringLiteral("handheldPostingReverse"));
                reverse->setProperty("panelButton", QStringLiteral("text"));
                reverse->setAutoDefault(false);
                reverse->setCursor(Qt::PointingHandCursor);
                // The id is copied into the handler because the next draw replaces
                // m_texts.postings, which `posting` refers to.
                connect(reverse, &QPushButton::clicked, this, [this, id = posting.id] { reversePosting(id); });
                row->addWidget(reverse, 0, Qt::AlignVCenter);
                m_reverse[i] = reverse;
            }
            body->addWidget(frame);
        }
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    body->addStretch(1);
    addScrolledBody(column, body, 220);

    // Lists every action this dialog knows; `offered` picks those that fit the status. An OPEN
    // session seen by a manager ends up with cancel and complete, a COMPLETED one with archive.
    const std::vector<DetailAction> actions = {
        {QStringLiteral("cancel"), QStringLiteral("Oturumu İptal Et"), QIcon(), QStringLiteral("text"),
         QStringLiteral("handheldSessionCancel"), [this] { closeSession(QStringLiteral("cancel")); }},
        {QStringLiteral("archive"), QStringLiteral("Arşivle"), QIcon(), QStringLiteral("text"),
         QStringLiteral("handheldSessionArchive"), [this] { closeSession(QStringLiteral("archive")); }},
        {QStringLiteral("complete"), handheldCompleteLabel(m_texts.operationType),
         workspaceGlyph(WorkspaceGlyph::DoubleTick, Qt::white), QStringLiteral("filled"),
         QStringLiteral("handheldSessionComplete"), [this] { complete(); }},
    };
    QStringList offered = handheldSessionButtons(m_texts.status, actionable());
    // The close button has no entry in `actions`; addActionRow() gets its object name as a
    // separate argument.
    offered.removeAll(QStringLiteral("close"));
    addActionRow(column, actions, offered, QStringLiteral("handheldSessionClose"));
}

} // namespace korvane
