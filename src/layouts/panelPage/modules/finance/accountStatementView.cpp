/*
 * Builds the statement tab from the dialog's AccountFinanceState and runs the three coroutines its
 * buttons start: picking a period, preparing the statement and saving it as a PDF. The widgets
 * hold no data of their own; a coroutine changes the state and calls rebuild, and
 * makeAccountStatementView draws from that state. Reading uses the period in the state, and a
 * changed period empties the statement so the two stay together. The dialog can close during a
 * wait, so the coroutines hold it by QPointer and check it before using it again.
 */
#include "layouts/panelPage/modules/finance/accountStatementView.h"

#include "cli/panelCli/panelAccountStatement.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "components/panelComponent/widgets/calendarLook.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "components/pdfComponent/accountStatementPdf.h"
#include "components/pdfComponent/accountStatementPdfRules.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/accountFinanceRules.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/finance/accountStatementRules.h"
#include "services/desktopFileSaveChooser.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(0xFF3B82F6); }

// Joins two ways a picker can end, finished and destroyed, into one signal, because the coroutine
// below waits on a single signal. ended carries true only for an accepted dialog. As Q_OBJECT
// stands in a .cpp file, the moc include at the end of the file is needed to build.
class PeriodRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended(bool picked);
};

PanelOverlayDialog::Shape periodShape()
{
    PanelOverlayDialog::Shape shape;
    shape.maxWidth = 700;
    shape.maxHeight = 460;
    return shape;
}

QLabel *roleLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a name or warning with < or & in it from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("accountRole", QString::fromLatin1(role));
    return label;
}

QPushButton *button(const QIcon &icon, const QString &text, const char *kind, const char *name, QWidget *parent)
{
    auto *pushButton = new QPushButton(icon, text, parent);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setProperty("panelButton", QString::fromLatin1(kind));
    pushButton->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one the user did not mean.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QCalendarWidget *calendar(QDate first, QDate last, QDate selected, const char *name, QWidget *parent)
{
    auto *widget = new QCalendarWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    widget->setFirstDayOfWeek(Qt::Monday);
    widget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    widget->setDateRange(first, last);
    widget->setSelectedDate(selected);
    applyCalendarLook(widget);
    return widget;
}

// Opens the picker without blocking and waits for its end. Gives a period when it was accepted,
// and nothing when it was cancelled or deleted while open.
QCoro::Task<std::optional<AccountStatementPeriod>> dialogPickPeriod(QWidget *context, QDate first, QDate last,
                                                                    std::optional<AccountStatementPeriod> current)
{
    // Lives in the coroutine's frame, so it outlasts the wait; its end also drops the connections
    // made to it.
    auto relay = std::make_unique<PeriodRelay>();
    PeriodRelay *target = relay.get();
    QPointer<AccountStatementPeriodDialog> dialog = new AccountStatementPeriodDialog(context, first, last, current);
    QObject::connect(dialog, &QDialog::finished, target,
                     [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    // If the context goes and takes the dialog with it, finished may never come; without this the
    // wait would not end.
    QObject::connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    dialog->open();
    const bool accepted = co_await qCoro(target, &PeriodRelay::ended);
    std::optional<AccountStatementPeriod> picked;
    // The pointer is null here when the dialog was destroyed. Otherwise the relay is cut off
    // first, so the deletion below emits nothing more through it, and the period is read while the
    // calendars still exist.
    if (dialog) {
        QObject::disconnect(dialog, nullptr, target, nullptr);
        if (accepted)
            picked = dialog->period();
        // Deferred, because this code may be running from inside the dialog's own finished signal.
        dialog->deleteLater();
    }
    co_return picked;
}

QString dialogAccountName(const Json &account)
{
    return panelMapValue(account, {QStringLiteral("accountName"), QStringLiteral("name")});
}

// What a statement card holds: a column with 10 px between its parts.
std::pair<QWidget *, QVBoxLayout *> statementCardBody()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return {content, column};
}

QWidget *preparationCard(AccountFinanceDialog &dialog, QWidget *parent)
{
    const AccountFinanceState &state = dialog.state();
    auto [content, column] = statementCardBody();
    column->addWidget(roleLabel(QStringLiteral("Cari Ekstre Hazırla"), "sectionTitle", content));
    QLabel *intro = roleLabel(QStringLiteral("Tarih aralığını seçin. Korvane markalı PDF hazırlanır ve cihazın dosya "
                                             "paylaşım ekranına gönderilir. Buradan WhatsApp’ı seçerek PDF dosyasını "
                                             "iletebilirsiniz."),
                              "movementNote", content);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *actions = new QWidget(content);
    auto *flow = new FlowLayout(actions, 10);
    // The handlers keep a guarded pointer, as a plain reference could dangle once the dialog is
    // gone.
    const QPointer<AccountFinanceDialog> owner(&dialog);
    QPushButton *period = button(workspaceGlyph(WorkspaceGlyph::Clock, accent()),
                                 accountStatementPeriodLabel(state.from, state.to), "outlined",
                                 "accountStatementPeriod", actions);
    // The task that comes back is not kept: a QCoro task starts at once and runs on without its
    // handle. The guarded pointer is copied into the coroutine, so it does not depend on the
    // button, which a rebuild may replace.
    QObject::connect(period, &QPushButton::clicked, period, [owner] { selectStatementPeriod(owner); });
    flow->addWidget(period);
    // One set end is enough to offer the reset, which clears both.
    if (state.from || state.to) {
        QPushButton *clear = button(panelIcon(PanelIconKind::Close, accent()),
                                    QStringLiteral("Tarih Filtresini Temizle"), "text", "accountStatementClear",
                                    actions);
        QObject::connect(clear, &QPushButton::clicked, clear, [owner] {
            if (!owner)
                return;
            owner->state().from.reset();
            owner->state().to.reset();
            // The prepared statement belongs to the old period and goes with it.
            owner->state().statement = Json::object();
            owner->rebuild();
        });
        flow->addWidget(clear);
    }
    QPushButton *prepare =
        button(workspaceGlyph(WorkspaceGlyph::Document, Qt::white),
               state.statementLoading ? QStringLiteral("Hazırlanıyor...") : QStringLiteral("Ekstreyi Hazırla"),
               "filled", "accountStatementPrepare", actions);
    // Disabled during a read, so a click cannot start a second one beside it.
    prepare->setEnabled(!state.statementLoading);
    QObject::connect(prepare, &QPushButton::clicked, prepare, [owner] { loadAccountStatement(owner); });
    flow->addWidget(prepare);
    column->addWidget(actions);
    return new PanelCard(content, QMargins(20, 18, 20, 18), 18, parent);
}

// Drawn for a non-empty statement that is not being read: summary and PDF button on top, then the
// warnings, then the plain text in a frame.
QWidget *resultCard(AccountFinanceDialog &dialog, QWidget *parent)
{
    const AccountFinanceState &state = dialog.state();
    auto [content, column] = statementCardBody();

    auto *top = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(roleLabel(QStringLiteral("Hazır Ekstre"), "sectionTitle", content));
    QLabel *summary = roleLabel(accountStatementSummary(state.statement), "count", content);
    summary->setObjectName(QStringLiteral("accountStatementSummary"));
    titles->addWidget(summary);
    top->addLayout(titles, 1);
    const QPointer<AccountFinanceDialog> owner(&dialog);
    QPushButton *pdf =
        button(state.pdfBusy ? QIcon() : workspaceGlyph(WorkspaceGlyph::Document, Qt::white),
               state.pdfBusy ? QStringLiteral("PDF Hazırlanıyor...") : QStringLiteral("PDF Dosyasını Paylaş"), "filled",
               "accountStatementPdf", content);
    pdf->setEnabled(!state.pdfBusy);
    QObject::connect(pdf, &QPushButton::clicked, pdf, [owner] { shareStatementPdf(owner); });
    auto *pdfRow = new QHBoxLayout;
    pdfRow->setSpacing(8);
    if (state.pdfBusy) {
        // The icon gives way to a small progress circle while the PDF is made.
        auto *spinner = new PanelSpinner(18, content);
        spinner->setObjectName(QStringLiteral("accountStatementPdfSpinner"));
        pdfRow->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    pdfRow->addWidget(pdf, 0, Qt::AlignVCenter);
    top->addLayout(pdfRow);
    top->setAlignment(pdfRow, Qt::AlignTop);
    column->addLayout(top);

    for (const QString &warning : accountStatementWarnings(state.statement)) {
        QLabel *label = roleLabel(warning, "movementDetail", content);
        label->setObjectName(QStringLiteral("accountStatementWarning"));
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #B45309; font-weight: 700;"));
        column->addWidget(label);
    }

    auto *box = new QFrame(content);
    box->setObjectName(QStringLiteral("accountStatementTextBox"));
    // The rule names the box because QLabel is a QFrame as well, and a bare QFrame rule would put
    // a border around the text inside too.
    box->setStyleSheet(QStringLiteral("QFrame#accountStatementTextBox { border: 1px solid rgba(148, 163, 184, 0.45); "
                                      "border-radius: 12px; background: transparent; }"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 12);
    QLabel *text = new QLabel(accountStatementText(state.statement, dialogAccountName(dialog.account())), box);
    text->setObjectName(QStringLiteral("accountStatementText"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("border: none;"));
    boxColumn->addWidget(text);
    column->addWidget(box);
    return new PanelCard(content, QMargins(20, 18, 20, 18), 18, parent);
}

} // namespace

AccountStatementPeriodDialog::AccountStatementPeriodDialog(QWidget *context, QDate first, QDate last,
                                                           std::optional<AccountStatementPeriod> current)
    : PanelOverlayDialog(context, periodShape())
{
    setObjectName(QStringLiteral("accountStatementPeriodDialog"));
    setWindowTitle(QStringLiteral("Ekstre Dönemi"));
    const QDate today = Clock::instance().now().date();
    // Without a current period the choice starts as this month so far: on 18.03.2025 it is
    // 01.03.2025 to 18.03.2025.
    const QDate start = current ? current->from : QDate(today.year(), today.month(), 1);
    const QDate end = current ? current->to : today;

    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    card()->setStyleSheet(accountStyleSheet(this));
    column->addWidget(roleLabel(QStringLiteral("Ekstre Dönemi"), "formTitle", card()));
    auto *months = new QHBoxLayout;
    months->setSpacing(16);
    auto *startColumn = new QVBoxLayout;
    startColumn->addWidget(panelLabel(QStringLiteral("Başlangıç"), "fieldLabel", card()));
    m_start = calendar(first, last, start, "accountStatementPeriodStart", card());
    startColumn->addWidget(m_start, 1);
    auto *endColumn = new QVBoxLayout;
    endColumn->addWidget(panelLabel(QStringLiteral("Bitiş"), "fieldLabel", card()));
    m_end = calendar(first, last, end, "accountStatementPeriodEnd", card());
    endColumn->addWidget(m_end, 1);
    months->addLayout(startColumn, 1);
    months->addLayout(endColumn, 1);
    column->addLayout(months, 1);

    auto *cancel = button(QIcon(), QStringLiteral("Vazgeç"), "text", "accountStatementPeriodCancel", card());
    m_confirm = button(QIcon(), QStringLiteral("Dönemi Seç"), "filled", "accountStatementPeriodConfirm", card());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    // A period never runs backwards: moving one end past the other takes the other along.
    connect(m_start, &QCalendarWidget::selectionChanged, this, [this] {
        // With 5 to 12 March chosen, moving the start to 20 March sets the end to 20 March too.
        // That fires the handler below, which finds the two equal and stops, so the pair does not
        // loop.
        if (m_end->selectedDate() < m_start->selectedDate())
            m_end->setSelectedDate(m_start->selectedDate());
    });
    connect(m_end, &QCalendarWidget::selectionChanged, this, [this] {
        if (m_start->selectedDate() > m_end->selectedDate())
            m_start->setSelectedDate(m_end->selectedDate());
    });
}

AccountStatementPeriod AccountStatementPeriodDialog::period() const
{
    // The handlers in the constructor keep from at or before to once a calendar has been moved;
    // equal dates are allowed.
    return {m_start->selectedDate(), m_end->selectedDate()};
}

QWidget *makeAccountStatementView(AccountFinanceDialog &dialog, QWidget *parent)
{
    const AccountFinanceState &state = dialog.state();
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("accountStatementView"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(preparationCard(dialog, view));
    // Loading is tested first: loadAccountStatement empties the statement before it waits, so the
    // other order would show the page as not yet prepared.
    if (state.statementLoading) {
        column->addWidget(
            new PanelLoadingState(QStringLiteral("Ekstre hazırlanıyor"),
                                  QStringLiteral("Cari hareketleri ve güncel bakiye bir araya getiriliyor."), view));
    } else if (state.statement.empty()) {
        column->addWidget(new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Document, accent()),
                                         QStringLiteral("Ekstre henüz hazırlanmadı"),
                                         QStringLiteral("Ekstreyi Hazırla butonuna basarak güncel cari ekstresini "
                                                        "oluşturabilirsiniz."),
                                         {}, {}, view));
    } else {
        column->addWidget(resultCard(dialog, view));
    }
    return view;
}

// Empties the old statement, shows the loading page, then waits for the finance family. The answer
// ends in one of three ways: an error, the server's statement as it came, or a statement made here
// from the offline balance and movements.
QCoro::Task<void> loadAccountStatement(QPointer<AccountFinanceDialog> dialog)
{
    if (!dialog || dialog->accountId().isEmpty())
        co_return;
    AccountFinanceState &state = dialog->state();
    state.statementLoading = true;
    state.statement = Json::object();
    dialog->rebuild();

    WorkspaceCore &core = dialog->core();
    const ApiResult result =
        co_await dialog->finance().loadAccountStatementView(dialog->accountId(), state.from, state.to,
                                                            state.whatsappPhone.trimmed(), state.movementType);
    if (!dialog)
        co_return;
    // The state is fetched again now that the dialog is known to be alive; the first reference
    // must not be used before that check.
    AccountFinanceState &now = dialog->state();
    // Reset ahead of the branches, so the prepare button works again after a failure as well.
    now.statementLoading = false;
    if (!result.success()) {
        dialog->rebuild();
        core.showApiError(result);
        co_return;
    }
    // Only a JSON true marks offline data; any other value is taken as a finished statement.
    if (result.value("offlineView") != Json(true)) {
        now.statement = result.data();
        dialog->rebuild();
        co_return;
    }
    // Made here from what the finance family hands over offline: the balance the accounts table
    // shows and the movements with what waits laid over them.
    const Json &balance = result.value("balance");
    // Anything but an object becomes an empty map, and accountLocalStatement then falls back to
    // the account's own balance. Balance and items are stored in the dialog's state, not just used
    // for this statement.
    now.balance = balance.is_object() ? balance : Json::object();
    now.items.clear();
    for (const Json &item : result.value("items"))
        if (item.is_object())
            now.items.push_back(item);
    now.statement =
        accountLocalStatement(dialog->account(), now.balance, now.items, now.from, now.to, Clock::instance().now());
    dialog->rebuild();
}

QCoro::Task<void> selectStatementPeriod(QPointer<AccountFinanceDialog> dialog)
{
    if (!dialog)
        co_return;
    const AccountStatementPeriodBounds bounds = accountStatementPeriodBounds(Clock::instance().now().date());
    std::optional<AccountStatementPeriod> current;
    // A period with one end missing is passed to the picker as none.
    if (dialog->state().from && dialog->state().to)
        current = AccountStatementPeriod{*dialog->state().from, *dialog->state().to};
    // A copy: the picker runs on while the dialog may go.
    const AccountFinanceServices services = dialog->services();
    std::optional<AccountStatementPeriod> picked;
    if (services.pickPeriod)
        picked = co_await services.pickPeriod(dialog, bounds.first, bounds.last, current);
    else
        picked = co_await dialogPickPeriod(dialog, bounds.first, bounds.last, current);
    // The dialog is checked before its state is touched, and invalid dates are refused because a
    // handed-in picker may return them.
    if (!dialog || !picked || !picked->from.isValid() || !picked->to.isValid())
        co_return;
    // A new period is not read by itself: the user prepares it.
    dialog->state().from = picked->from;
    dialog->state().to = picked->to;
    dialog->state().statement = Json::object();
    dialog->rebuild();
}

QCoro::Task<void> shareStatementPdf(QPointer<AccountFinanceDialog> dialog)
{
    if (!dialog || dialog->state().pdfBusy)
        co_return;
    dialog->state().pdfBusy = true;
    dialog->rebuild();
    // A copy: the dialog may go while the work runs, the choosers it was handed stay theirs.
    const AccountFinanceServices services = dialog->services();
    // The pause hands control to the event loop, so the spinner can be painted before the PDF work
    // begins.
    co_await QCoro::sleepFor(services.pdfPause);
    if (!dialog)
        co_return;

    WorkspaceCore &core = dialog->core();
    FinanceFamily &finance = dialog->finance();
    // Both live in the coroutine's frame and so stay valid through the waits below; they step in
    // when no chooser or confirmer was handed over.
    DesktopFileSaveChooser desktopChooser(dialog);
    DialogConfirmer desktopConfirmer(dialog);
    FileSaveChooser *chooser = services.fileChooser ? services.fileChooser : &desktopChooser;
    Confirmer *confirmer = services.confirmer ? services.confirmer : &desktopConfirmer;

    StatementSaveResult saved;
    bool balancesPrinted = true;
    // An exception from either step ends as Failed, so the code below still reports it and frees
    // the button.
    try {
        Json enriched = co_await finance.enrichStatementForPdf(dialog->state().statement);
        // Gives the event loop one more turn before the PDF is made; the check that follows covers
        // both waits.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!dialog)
            co_return;
        // Must be asked before enriched is moved into share, as it is not to be read after that.
        balancesPrinted = statementPrintsRunningBalance(enriched);
        // A copy, so that the move below leaves the dialog's own account intact.
        Json account = dialog->account();
        saved = co_await AccountStatementPdf::share(std::move(account), core.currentCompanyName(),
                                                    dialogAccountName(dialog->account()), std::move(enriched), chooser,
                                                    confirmer);
    } catch (...) {
        saved.outcome = StatementSaveOutcome::Failed;
    }
    if (!dialog)
        co_return;
    // Two messages stand for Saved, depending on whether running balances were printed. An outcome
    // other than Saved or Failed passes without one.
    if (saved.outcome == StatementSaveOutcome::Saved && balancesPrinted) {
        core.showSuccess(QStringLiteral("Ekstre PDF Kaydedildi"),
                         QStringLiteral("PDF seçtiğiniz Windows klasörüne kaydedildi."));
    } else if (saved.outcome == StatementSaveOutcome::Saved) {
        // Saved, but the reader must know why the balance column is empty.
        core.showMessage(QStringLiteral("Ekstre PDF Kaydedildi"),
                         QStringLiteral(
                             "Dönem sonu bakiyesi doğrulanamadığı için PDF'te bakiye sütunu boş bırakıldı."));
    } else if (saved.outcome == StatementSaveOutcome::Failed) {
        core.showError(QStringLiteral("PDF Paylaşılamadı"),
                       QStringLiteral("Cari ekstre PDF dosyası hazırlanamadı veya paylaşım ekranı açılamadı."));
    }
    // Cleared after success and failure alike, then drawn, so the PDF button comes back enabled.
    dialog->state().pdfBusy = false;
    dialog->rebuild();
    // The save dialog and the redrawn page leave the keyboard nowhere: it comes back to this window,
    // on the button that started the work.
    dialog->activateWindow();
    // Looked up by name, because the rebuild may have replaced the button that was clicked. If the
    // page has none, for example after the statement was emptied, the dialog itself takes the
    // focus.
    if (auto *pdf = dialog->body()->findChild<QPushButton *>(QStringLiteral("accountStatementPdf")))
        pdf->setFocus(Qt::OtherFocusReason);
    else
        dialog->setFocus(Qt::OtherFocusReason);
}

} // namespace korvane

#include "accountStatementView.moc"
