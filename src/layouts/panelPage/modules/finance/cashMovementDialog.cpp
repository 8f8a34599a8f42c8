/*
 * Builds and runs the form for one cash collection or payment on a current account. The
 * constructor fills in today's date, TRY with rate 1 and cash, then either reads the branch list
 * in the background or uses the one the workspace already holds. Saving goes through formProblem,
 * confirmSend and send in that order, and m_confirmed carries the movement from the confirmation
 * to the request. The parsing, the checks and the branch choices come from the cash movement
 * rules, so this code mostly moves values between them and the widgets. Coroutines that wait hold
 * a QPointer to the dialog, because it may be destroyed before they resume.
 */
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Checked before the dialog asks the workspace to read branches; without it the drop-down falls
// back to the branch ids the user is allowed.
const QString kBranchRead = QStringLiteral("branch.read");
const QString kLira = QStringLiteral("TRY");

// Carries the dialog's answer out of it, and a "no" when it is destroyed unanswered (the
// finance dialog under it closed), so the waiting opener always goes on.
class CashAnswerRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // `recorded` is true only when the dialog finished as accepted. ask() waits for the first
    // emission.
    void ended(bool recorded);
};

// A calendar page: the outline, the two rings on top and the header line, on the 24 grid.
class CalendarIconEngine final : public QIconEngine
{
public:
    // The colour is fixed for the engine's lifetime, and mode and state are ignored, so a disabled
    // button shows the same drawing.
    explicit CalendarIconEngine(QColor color) : m_color(std::move(color)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the 24 by 24 drawing grid onto the icon's rectangle, pen width included: at 48
        // pixels the 2-unit line is 4 pixels wide. It must follow the translate, otherwise the
        // offset would be scaled too.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        QPen pen(m_color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(4, 5, 16, 15), 2, 2);
        painter->drawLine(QPointF(4, 10), QPointF(20, 10));
        painter->drawLine(QPointF(8, 3), QPointF(8, 7));
        painter->drawLine(QPointF(16, 3), QPointF(16, 7));
        painter->restore();
    }
    QIconEngine *clone() const override { return new CalendarIconEngine(m_color); }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new QPixmap has undefined contents, so it is cleared before the strokes are painted
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

private:
    QColor m_color;
};

QColor accent() { return QColor::fromRgba(panelTone::accent); }

PanelTextField *field(const QString &name, PanelTextFieldOptions options, QWidget *parent)
{
    return namedTextField(name, std::move(options), parent);
}

// Digits and both separators, since amounts are typed like "1.250,50". A minus sign is not among
// the kept characters.
PanelInputFilters decimalFilters() { return {panelKeepCharacters(QStringLiteral("0123456789.,"))}; }

// Noon gives the day a time that is far from both of its edges; midnight does not exist on some
// days when the clocks change.
QString dayText(const QDate &day) { return panelDateOnly(QDateTime(day, QTime(12, 0))); }

// The banner rule selects by object name, so it works only while buildContent names the frame
// "cashMovementBanner".
QString cashStyleSheet(const QWidget *dialog)
{
    return accountStyleSheet(dialog)
           + QStringLiteral("QFrame#cashMovementBanner { background-color: rgba(59, 130, 246, 0.10);"
                            " border: 1px solid rgba(59, 130, 246, 0.28); border-radius: 14px; }");
}

// A free function rather than a member, because its result goes to the base class constructor,
// before any member of the dialog exists.
FormDialogOptions cashOptions(const CashMovementTexts &texts, bool isCollection)
{
    FormDialogOptions options;
    options.objectName = QStringLiteral("accountCashMovementDialog");
    options.title = texts.title;
    options.titleName = QStringLiteral("cashMovementTitle");
    options.shape = formDialogShape(AccountCashMovementDialog::kContentWidth, 760);
    options.fitHeight = 560;
    options.saveText = texts.saveLabel;
    options.saveIcon = accountGlyph(isCollection ? AccountGlyph::ArrowIn : AccountGlyph::ArrowOut, Qt::white);
    options.saveToolTip = texts.saveLabel + QStringLiteral(" (Ctrl/⌘ + S)");
    options.saveName = QStringLiteral("cashMovementSave");
    options.cancelName = QStringLiteral("cashMovementCancel");
    options.styleSheet = cashStyleSheet;
    // Together with the next setting: a click beside the dialog does nothing, and the cancel
    // button closes it without a question.
    options.outsideClick = FormDialogOptions::OutsideClick::Ignored;
    options.cancelAsks = false;
    // The text fields stay editable while a save runs. This is why confirmSend takes a copy of the
    // form and send does not read the widgets again.
    options.lockTexts = false;
    return options;
}

} // namespace

// The texts are looked up again for the base class because m_texts is initialised only after
// FormDialog has been constructed.
AccountCashMovementDialog::AccountCashMovementDialog(WorkspaceCore &core, FinanceFamily &finance, Json account,
                                                     bool isCollection, QWidget *context)
    : FormDialog(core, cashOptions(cashMovementTexts(isCollection), isCollection), context), m_finance(finance),
      m_account(std::move(account)), m_isCollection(isCollection), m_texts(cashMovementTexts(isCollection))
{
    titleLabel()->setProperty("accountRole", QStringLiteral("formTitle"));
    // Taken from the same Clock that selectPaymentDate uses for its range, so the first day shown
    // lies inside that range.
    m_paymentDate = Clock::instance().now().date();
    buildContent();

    // The workspace's branch list may not have been read yet: read it when the user may.
    const bool readBranches = core.branches.get().empty() && core.hasPermission(kBranchRead);
    // Must be set before prepareBranches, whose first refresh runs at once, inside this
    // constructor, and reads the flag to show the progress bar and hold back the choice of a
    // branch.
    m_branchesLoading = readBranches;
    if (readBranches)
        prepareBranches();
    else
        refreshBranches();
    // Last, once the prefilled currency, rate, method and date are in place, so that they belong
    // to the untouched form. A branch that arrives later does not matter, since formState leaves
    // it out.
    markClean();
}

// Destroying m_dialogPicker needs the complete DatePicker type, which this source file has to
// provide.
AccountCashMovementDialog::~AccountCashMovementDialog() = default;

// Creates the widgets from top to bottom and sets their starting values. The branch drop-down is
// created empty; refreshBranches fills it, so it must not run before this method.
void AccountCashMovementDialog::buildContent()
{
    QWidget *content = formContent();
    QVBoxLayout *fields = formLayout();

    auto *banner = new QFrame(content);
    banner->setObjectName(QStringLiteral("cashMovementBanner"));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(14, 12, 14, 12);
    m_banner = panelLabel(cashMovementBanner(m_account), "bannerTitle", banner);
    m_banner->setObjectName(QStringLiteral("cashMovementBannerText"));
    m_banner->setWordWrap(true);
    bannerRow->addWidget(m_banner, 1);
    fields->addWidget(banner);

    PanelTextFieldOptions amount;
    amount.label = QStringLiteral("Tutar");
    amount.hint = QStringLiteral("0,00");
    amount.keyboardType = PanelKeyboardType::number;
    amount.inputFormatters = decimalFilters();
    amount.autofocus = true;
    m_amount = field(QStringLiteral("cashMovementAmount"), amount, content);
    PanelTextFieldOptions currency;
    currency.label = QStringLiteral("Para Birimi");
    currency.hint = kLira;
    currency.textCapitalization = PanelTextCapitalization::characters;
    // Only the letters A to Z in either case, three at most. Lower case may be typed, because
    // cashCurrencyCode raises it wherever the code is used.
    currency.inputFormatters = PanelInputFilters{panelKeepCharacters([](QChar c) {
                                                     return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
                                                 }),
                                                 panelLengthLimit(3)};
    m_currency = field(QStringLiteral("cashMovementCurrency"), currency, content);
    PanelTextFieldOptions rate;
    rate.label = QStringLiteral("Kur (TRY Karşılığı)");
    rate.hint = QStringLiteral("1");
    rate.keyboardType = PanelKeyboardType::number;
    rate.inputFormatters = decimalFilters();
    m_rate = field(QStringLiteral("cashMovementRate"), rate, content);
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(10);
    amountRow->addWidget(m_amount, 2);
    amountRow->addWidget(m_currency, 1);
    amountRow->addWidget(m_rate, 1);
    fields->addLayout(amountRow);
    // Set before textChanged is connected, so currencyEdited does not run here. The rate is
    // therefore filled with 1 and disabled by hand below, which is the state currencyEdited gives
    // for TRY.
    m_currency->setText(kLira);
    m_rate->setText(QStringLiteral("1"));
    m_rate->setEnabled(false);
    connect(m_currency, &PanelTextField::textChanged, this, &AccountCashMovementDialog::currencyEdited);

    m_method =
        new AccountChoiceField(QStringLiteral("Ödeme Yöntemi"), cashPaymentMethodChoices(), m_paymentMethod, content);
    m_method->setObjectName(QStringLiteral("cashMovementMethod"));
    // An empty value falls back to CASH, so the stored method is never blank.
    connect(m_method, &AccountChoiceField::chosen, this,
            [this](const QString &value) { m_paymentMethod = value.isEmpty() ? QStringLiteral("CASH") : value; });
    // The QIcon takes ownership of the engine.
    m_date = new QPushButton(QIcon(new CalendarIconEngine(accent())), QString(), content);
    m_date->setObjectName(QStringLiteral("cashMovementDate"));
    m_date->setProperty("panelButton", QStringLiteral("outlined"));
    // In a QDialog a push button is auto-default, so Enter in a text field could press it and open
    // the calendar.
    m_date->setAutoDefault(false);
    m_date->setCursor(Qt::PointingHandCursor);
    m_date->setToolTip(m_texts.dateHelp);
    m_date->setMinimumHeight(50);
    connect(m_date, &QPushButton::clicked, this, [this] { selectPaymentDate(); });
    showPaymentDate();
    auto *methodRow = new QHBoxLayout;
    methodRow->setSpacing(10);
    methodRow->addWidget(m_method, 1);
    methodRow->addWidget(m_date, 1, Qt::AlignBottom);
    fields->addLayout(methodRow);

    m_branchSection = new QWidget(content);
    m_branchSection->setObjectName(QStringLiteral("cashMovementBranchSection"));
    auto *branchColumn = new QVBoxLayout(m_branchSection);
    branchColumn->setContentsMargins(0, 0, 0, 0);
    m_branchProgress = new QProgressBar(m_branchSection);
    m_branchProgress->setObjectName(QStringLiteral("cashMovementBranchProgress"));
    // Minimum and maximum both 0 make the bar a moving busy indicator, as the length of the branch
    // read is unknown.
    m_branchProgress->setRange(0, 0);
    m_branchProgress->setTextVisible(false);
    m_branchProgress->setFixedHeight(4);
    branchColumn->addWidget(m_branchProgress);
    // The label says the branch is optional only for a user with access to all branches, in line
    // with the check in cashMovementProblem.
    m_branch = new AccountChoiceField(cashBranchLabel(core().hasAllBranchAccess()), {}, QString(), m_branchSection);
    m_branch->setObjectName(QStringLiteral("cashMovementBranch"));
    connect(m_branch, &AccountChoiceField::chosen, this, [this](const QString &value) { m_branchId = value; });
    branchColumn->addWidget(m_branch);
    fields->addWidget(m_branchSection);

    PanelTextFieldOptions reference;
    reference.label = QStringLiteral("Harici Referans (İsteğe Bağlı)");
    reference.hint = QStringLiteral("Dekont no, fiş no veya referans");
    m_reference = field(QStringLiteral("cashMovementReference"), reference, content);
    fields->addWidget(m_reference);
    PanelTextFieldOptions note;
    note.label = QStringLiteral("Açıklama (İsteğe Bağlı)");
    note.hint = m_texts.noteHint;
    note.maxLines = 3;
    m_note = field(QStringLiteral("cashMovementNote"), note, content);
    fields->addWidget(m_note);

    m_explanation = panelLabel(m_texts.explanation, "fieldHelper", content);
    m_explanation->setObjectName(QStringLiteral("cashMovementExplanation"));
    m_explanation->setWordWrap(true);
    fields->addWidget(m_explanation);
    fields->addStretch(1);
}

// Opens the dialog without a nested event loop and suspends until the relay reports. The relay
// belongs to this coroutine's frame and not to the dialog, so it can still deliver an answer while
// the dialog is being destroyed.
QCoro::Task<bool> AccountCashMovementDialog::ask(WorkspaceCore &core, FinanceFamily &finance, QWidget *context,
                                                 Json account, bool isCollection)
{
    auto relay = std::make_unique<CashAnswerRelay>();
    CashAnswerRelay *target = relay.get();
    QPointer<AccountCashMovementDialog> dialog =
        new AccountCashMovementDialog(core, finance, std::move(account), isCollection, context);
    connect(dialog, &QDialog::finished, target,
            [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    // Covers a dialog destroyed without finishing; without it the co_await below would never
    // resume.
    connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    dialog->open();
    const bool recorded = co_await qCoro(target, &CashAnswerRelay::ended);
    // The QPointer is already null when the answer came from destruction. Otherwise the dialog may
    // outlive this call, so its connections are cut before the relay goes.
    if (dialog)
        QObject::disconnect(dialog, nullptr, target, nullptr);
    co_return recorded;
}

// Worked out afresh from the workspace on each call, so the same call gives the placeholder
// branches before the list is read and the named ones afterwards.
std::vector<CashBranchOption> AccountCashMovementDialog::branchOptions() const
{
    const WorkspaceCore &core = this->core();
    return cashBranchOptions(core.branches.get(), core.hasAllBranchAccess(), core.allowedBranchIds());
}

// Shows the loading state, reads the list, then refreshes again with the result. The flag is
// cleared whatever the read brought, so after a list that stayed empty the form still leaves its
// loading state.
QCoro::Task<void> AccountCashMovementDialog::prepareBranches()
{
    refreshBranches();
    const QPointer<AccountCashMovementDialog> self(this);
    WorkspaceCore &core = this->core();
    co_await core.loadBranches();
    // The dialog may have been closed and destroyed during the read; no member may be touched
    // before this test.
    if (!self)
        co_return;
    m_branchesLoading = false;
    refreshBranches();
}

// Brings the branch section in line with the workspace's list and the loading flag. It can run
// repeatedly: a branch already chosen is passed back in and kept as long as the drop-down still
// offers it.
void AccountCashMovementDialog::refreshBranches()
{
    const bool all = core().hasAllBranchAccess();
    const std::vector<CashBranchOption> options = branchOptions();
    // While the list is loading no default is worked out, because the options may still be
    // placeholders.
    if (!m_branchesLoading)
        m_branchId = cashInitialBranch(options, all, core().allowedBranchIds(), m_branchId);
    m_branchSection->setVisible(cashBranchSectionShown(m_branchesLoading, options, all));
    m_branchProgress->setVisible(m_branchesLoading);
    m_branch->setVisible(!m_branchesLoading);
    m_branch->setChoices(cashBranchChoices(options, all), m_branchId);
    m_branch->comboBox()->setEnabled(!saving());
    // The drop-down shows its first entry when the chosen branch is not among them.
    m_branchId = m_branch->value();
}

// Locks the rate at 1 for TRY and opens it for anything else. Typing "USD" over "TRY" enables the
// field with 1 still in it; returning to "try" discards a typed rate and disables it again.
void AccountCashMovementDialog::currencyEdited(const QString &text)
{
    const bool editable = cashRateEditable(text);
    if (!editable)
        m_rate->setText(QStringLiteral("1"));
    m_rate->setEnabled(editable);
}

// A snapshot of the raw texts. Nothing is parsed or trimmed here; cashMovementProblem and
// cashMovementFor both read it, so they judge the same input.
CashMovementForm AccountCashMovementDialog::form() const
{
    CashMovementForm f;
    f.amount = m_amount->text();
    f.currency = m_currency->text();
    f.rate = m_rate->text();
    f.reference = m_reference->text();
    f.note = m_note->text();
    f.paymentMethod = m_paymentMethod;
    f.branchId = m_branchId;
    f.paymentDate = m_paymentDate;
    return f;
}

// The values that decide whether the user changed something. The currency is compared as its
// normalised code, so "try" in place of "TRY" is no change.
QStringList AccountCashMovementDialog::formState() const
{
    // The branch is the workspace's choice as much as the user's: it does not count.
    return {m_amount->text(), cashCurrencyCode(m_currency->text()), m_rate->text(), m_reference->text(), m_note->text(),
            m_paymentMethod,  m_paymentDate.toString(Qt::ISODate)};
}

void AccountCashMovementDialog::showPaymentDate() { m_date->setText(dayText(m_paymentDate)); }

// Finds the widget by the problem's title, so these literals must stay identical to the titles in
// cashMovementProblem and cashRateProblem. A title that matches none of them, such as the missing
// branch, leads to the branch drop-down.
QWidget *AccountCashMovementDialog::problemField(const CashMovementProblem &problem) const
{
    // UTF-8 literals: a Latin-1 view of "Tutarı" would never equal the title.
    if (problem.title == QStringLiteral("Tutarı Kontrol Edin"))
        return m_amount;
    if (problem.title == QStringLiteral("Para Birimini Kontrol Edin"))
        return m_currency;
    if (problem.title == QStringLiteral("Kuru Kontrol Edin"))
        return m_rate;
    return m_branch->comboBox();
}

// The account comes first because no input could mend its absence, and that problem names no
// field. The rest is the first problem the rules find, with the widget it concerns.
std::optional<FormProblem> AccountCashMovementDialog::formProblem() const
{
    // Nothing to book on: a path without the account would reach another resource.
    if (accountFinanceId(m_account).isEmpty())
        return FormProblem{QStringLiteral("Eksik Bilgi"), QStringLiteral("Cari hesap bilgisine ulaşılamadı.")};
    const std::optional<CashMovementProblem> problem = cashMovementProblem(form(), core().hasAllBranchAccess());
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message, problemField(*problem)};
}

QCoro::Task<bool> AccountCashMovementDialog::confirmSend()
{
    // Parsed and stored before the question is shown. The message below is built from this copy,
    // so later edits in the fields change neither the amount the user agreed to nor the one that
    // is sent.
    m_confirmed = cashMovementFor(form(), accountFinanceId(m_account), m_isCollection);
    const QString accountName =
        panelMapValue(m_account, {QStringLiteral("accountName"), QStringLiteral("name")}).trimmed();
    const QString message =
        cashConfirmationMessage(accountName, m_confirmed.amount, m_confirmed.currencyCode, m_isCollection);
    co_return co_await core().confirmAction(m_texts.saveLabel, message, m_texts.saveLabel);
}

// Sends what confirmSend stored, so it must run after it. The movement is copied first and the
// copy is moved, which leaves m_confirmed intact.
QCoro::Task<bool> AccountCashMovementDialog::send()
{
    AccountCashMovement movement = m_confirmed;
    co_return co_await m_finance.createAccountCashMovement(std::move(movement));
}

QCoro::Task<void> AccountCashMovementDialog::selectPaymentDate()
{
    if (saving())
        co_return;
    // A picker given through setDatePicker wins and is not owned here. Otherwise the calendar is
    // created on first use and kept for the next ones.
    if (!m_picker && !m_dialogPicker)
        m_dialogPicker = std::make_unique<DialogDatePicker>(this);
    DatePicker *picker = m_picker ? m_picker : m_dialogPicker.get();
    const CashDateRange range = cashPaymentDateRange(Clock::instance().now().date());
    DatePickRequest request;
    request.initial = m_paymentDate;
    request.first = range.first;
    request.last = range.last;
    request.helpText = m_texts.dateHelp;
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    const QPointer<AccountCashMovementDialog> self(this);
    const std::optional<QDate> picked = co_await picker->pick(std::move(request));
    // The null test on `self` has to come first, as the dialog may be gone after the wait. A
    // cancelled or invalid pick leaves the earlier day in place.
    if (!self || !picked || !picked->isValid())
        co_return;
    m_paymentDate = *picked;
    showPaymentDate();
}

} // namespace korvane

#include "cashMovementDialog.moc"
