#include "layouts/panelPage/modules/finance/cashMovementDialog.h"

#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/panelDatePicker.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QEvent>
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
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kBranchRead = QStringLiteral("branch.read");
const QString kLira = QStringLiteral("TRY");

// Carries the dialog's answer out of it, and a "no" when it is destroyed unanswered (the
// finance dialog under it closed), so the waiting opener always goes on.
class CashAnswerRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended(bool recorded);
};

// A calendar page: the outline, the two rings on top and the header line, on the 24 grid.
class CalendarIconEngine final : public QIconEngine
{
public:
    explicit CalendarIconEngine(QColor color) : m_color(std::move(color)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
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
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

private:
    QColor m_color;
};

QColor accent() { return QColor::fromRgba(panelTone::accent); }

PanelOverlayDialog::Shape cashShape() { return accountFormShape(AccountCashMovementDialog::kContentWidth, 760); }

PanelTextField *field(const QString &name, PanelTextFieldOptions options, QWidget *parent)
{
    return accountField(name, std::move(options), parent);
}

PanelInputFilters decimalFilters() { return {panelKeepCharacters(QStringLiteral("0123456789.,"))}; }

QString dayText(const QDate &day) { return panelDateOnly(QDateTime(day, QTime(12, 0))); }

QString bannerSheet()
{
    return QStringLiteral("QFrame#cashMovementBanner { background-color: rgba(59, 130, 246, 0.10);"
                          " border: 1px solid rgba(59, 130, 246, 0.28); border-radius: 14px; }");
}

} // namespace

AccountCashMovementDialog::AccountCashMovementDialog(PanelController &controller, Json account, bool isCollection,
                                                     QWidget *context)
    : PanelOverlayDialog(context, cashShape()), m_controller(controller), m_account(std::move(account)),
      m_isCollection(isCollection), m_texts(cashMovementTexts(isCollection))
{
    setObjectName(QStringLiteral("accountCashMovementDialog"));
    setWindowTitle(m_texts.title);
    card()->setStyleSheet(accountStyleSheet(this) + bannerSheet());
    m_paymentDate = Clock::instance().now().date();
    m_startDate = m_paymentDate;

    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    m_title = panelLabel(m_texts.title, "dialogTitle", card());
    m_title->setObjectName(QStringLiteral("cashMovementTitle"));
    m_title->setProperty("accountRole", QStringLiteral("formTitle"));
    column->addWidget(m_title);

    m_scroll = new QScrollArea(card());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setProperty("transparentScroll", true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = buildContent(m_scroll);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // the card shows through
    column->addWidget(m_scroll, 1);

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    m_cancel->setObjectName(QStringLiteral("cashMovementCancel"));
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(accountGlyph(isCollection ? AccountGlyph::ArrowIn : AccountGlyph::ArrowOut, Qt::white),
                             m_texts.saveLabel, card());
    m_save->setObjectName(QStringLiteral("cashMovementSave"));
    m_save->setProperty("panelButton", QStringLiteral("filled"));
    m_save->setAutoDefault(false);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setToolTip(m_texts.saveLabel + QStringLiteral(" (Ctrl/⌘ + S)"));
    connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    m_discardAsker = std::make_unique<ChosenConfirmer>(this, &m_confirmer);
    PanelFormKeyboardScopeOptions keys;
    keys.onSave = [this] { submit(); };
    keys.onCancel = [this] { reject(); };
    keys.isDirty = [this] { return isDirty(); };
    keys.confirmer = m_discardAsker.get();
    m_scope = new PanelFormKeyboardScope(this, std::move(keys));

    // The workspace's branch list may not have been read yet: read it when the user may.
    const bool readBranches = m_controller.branches.get().empty() && m_controller.hasPermission(kBranchRead);
    m_branchesLoading = readBranches;
    if (readBranches)
        prepareBranches();
    else
        refreshBranches();
}

AccountCashMovementDialog::~AccountCashMovementDialog() = default;

QWidget *AccountCashMovementDialog::buildContent(QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);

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
    currency.inputFormatters = PanelInputFilters{
        panelKeepCharacters([](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }),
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
    m_currency->setText(kLira);
    m_rate->setText(QStringLiteral("1"));
    m_rate->setEnabled(false);
    connect(m_currency, &PanelTextField::textChanged, this, &AccountCashMovementDialog::currencyEdited);

    m_method = new AccountChoiceField(QStringLiteral("Ödeme Yöntemi"), cashPaymentMethodChoices(), m_paymentMethod,
                                      content);
    m_method->setObjectName(QStringLiteral("cashMovementMethod"));
    connect(m_method, &AccountChoiceField::chosen, this, [this](const QString &value) {
        m_paymentMethod = value.isEmpty() ? QStringLiteral("CASH") : value;
    });
    m_date = new QPushButton(QIcon(new CalendarIconEngine(accent())), QString(), content);
    m_date->setObjectName(QStringLiteral("cashMovementDate"));
    m_date->setProperty("panelButton", QStringLiteral("outlined"));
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
    m_branchProgress->setRange(0, 0);
    m_branchProgress->setTextVisible(false);
    m_branchProgress->setFixedHeight(4);
    branchColumn->addWidget(m_branchProgress);
    m_branch = new AccountChoiceField(cashBranchLabel(m_controller.hasAllBranchAccess()), {}, QString(),
                                      m_branchSection);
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
    return content;
}

QCoro::Task<bool> AccountCashMovementDialog::ask(QWidget *context, Json account, bool isCollection)
{
    PanelController *controller = ControllerRegistry::instance().find<PanelController>();
    if (!controller)
        co_return false;
    auto relay = std::make_unique<CashAnswerRelay>();
    CashAnswerRelay *target = relay.get();
    QPointer<AccountCashMovementDialog> dialog =
        new AccountCashMovementDialog(*controller, std::move(account), isCollection, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, target,
            [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    dialog->open();
    const bool recorded = co_await qCoro(target, &CashAnswerRelay::ended);
    if (dialog)
        QObject::disconnect(dialog, nullptr, target, nullptr);
    co_return recorded;
}

std::vector<CashBranchOption> AccountCashMovementDialog::branchOptions() const
{
    return cashBranchOptions(m_controller.branches.get(), m_controller.hasAllBranchAccess(),
                             m_controller.allowedBranchIds());
}

QCoro::Task<void> AccountCashMovementDialog::prepareBranches()
{
    refreshBranches();
    const QPointer<AccountCashMovementDialog> self(this);
    PanelController &controller = m_controller;
    co_await controller.loadBranches();
    if (!self)
        co_return;
    m_branchesLoading = false;
    refreshBranches();
}

void AccountCashMovementDialog::refreshBranches()
{
    const bool all = m_controller.hasAllBranchAccess();
    const std::vector<CashBranchOption> options = branchOptions();
    if (!m_branchesLoading)
        m_branchId = cashInitialBranch(options, all, m_branchId);
    m_branchSection->setVisible(cashBranchSectionShown(m_branchesLoading, options, all));
    m_branchProgress->setVisible(m_branchesLoading);
    m_branch->setVisible(!m_branchesLoading);
    m_branch->setChoices(cashBranchChoices(options, all), m_branchId);
    m_branch->comboBox()->setEnabled(!m_saving);
    // The drop-down shows its first entry when the chosen branch is not among them.
    m_branchId = m_branch->value();
}

void AccountCashMovementDialog::currencyEdited(const QString &text)
{
    const bool editable = cashRateEditable(text);
    if (!editable)
        m_rate->setText(QStringLiteral("1"));
    m_rate->setEnabled(editable);
}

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

bool AccountCashMovementDialog::isDirty() const
{
    return !m_amount->text().trimmed().isEmpty() || cashCurrencyCode(m_currency->text()) != kLira
           || m_rate->text().trimmed() != QLatin1String("1") || !m_reference->text().trimmed().isEmpty()
           || !m_note->text().trimmed().isEmpty() || m_paymentMethod != QLatin1String("CASH")
           || m_paymentDate != m_startDate;
}

void AccountCashMovementDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Kaydediliyor...") : m_texts.saveLabel);
    m_cancel->setEnabled(!saving);
    m_method->comboBox()->setEnabled(!saving);
    m_date->setEnabled(!saving);
    m_branch->comboBox()->setEnabled(!saving);
    m_scope->setBusy(saving);
}

void AccountCashMovementDialog::showPaymentDate() { m_date->setText(dayText(m_paymentDate)); }

void AccountCashMovementDialog::focusFor(const CashMovementProblem &problem)
{
    PanelTextField *target = problem.title == QLatin1String("Tutarı Kontrol Edin")          ? m_amount
                             : problem.title == QLatin1String("Para Birimini Kontrol Edin") ? m_currency
                             : problem.title == QLatin1String("Kuru Kontrol Edin")          ? m_rate
                                                                                            : nullptr;
    if (target)
        target->input()->setFocus(Qt::OtherFocusReason);
    else
        m_branch->comboBox()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> AccountCashMovementDialog::submit()
{
    if (m_saving || m_submitting)
        co_return;
    const QString accountId = accountFinanceId(m_account);
    if (accountId.isEmpty()) {
        // Nothing to book on: a path without the account would reach another resource.
        m_controller.showMessage(QStringLiteral("Eksik Bilgi"), QStringLiteral("Cari hesap bilgisine ulaşılamadı."));
        co_return;
    }
    const CashMovementForm current = form();
    if (const std::optional<CashMovementProblem> problem =
            cashMovementProblem(current, m_controller.hasAllBranchAccess())) {
        m_controller.showMessage(problem->title, problem->message);
        focusFor(*problem);
        co_return;
    }
    AccountCashMovement movement = cashMovementFor(current, accountId, m_isCollection);
    const QString accountName =
        panelMapValue(m_account, {QStringLiteral("accountName"), QStringLiteral("name")}).trimmed();
    const QString message =
        cashConfirmationMessage(accountName, movement.amount, movement.currencyCode, m_isCollection);

    m_submitting = true;
    const QPointer<AccountCashMovementDialog> self(this);
    PanelController &controller = m_controller;
    const bool confirmed = co_await controller.confirmAction(m_texts.saveLabel, message, m_texts.saveLabel);
    if (!self)
        co_return;
    if (!confirmed || !isVisible()) {
        m_submitting = false;
        co_return;
    }
    setSaving(true);
    const bool done = co_await controller.createAccountCashMovement(std::move(movement));
    // Closed meanwhile: the controller has told the user; nothing here is left to update.
    if (!self)
        co_return;
    m_submitting = false;
    setSaving(false);
    if (done)
        accept();
}

QCoro::Task<void> AccountCashMovementDialog::selectPaymentDate()
{
    if (m_saving)
        co_return;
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
    if (!self || !picked || !picked->isValid())
        co_return;
    m_paymentDate = *picked;
    showPaymentDate();
}

void AccountCashMovementDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card does not close this dialog: only its own buttons do.
    QDialog::mousePressEvent(event);
}

void AccountCashMovementDialog::showEvent(QShowEvent *event)
{
    PanelOverlayDialog::showEvent(event);
    fitFormScroll(m_scroll, m_content, 560);
}

void AccountCashMovementDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        card()->setStyleSheet(accountStyleSheet(this) + bannerSheet());
}

} // namespace korvane

#include "cashMovementDialog.moc"
