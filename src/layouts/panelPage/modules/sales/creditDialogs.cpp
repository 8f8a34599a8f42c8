#include "layouts/panelPage/modules/sales/creditDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelDatePicker.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelTextField.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr int kNoteLimit = 500;

QLabel *wrapped(const QString &text, const char *name, int size, int weight, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// Red in either theme: a rejection and a reference that cannot go.
void paintRed(QLabel *label)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(tone::rose500).name()));
}

// What both dialogs share: the sheet, and a click beside them closes them only while idle.
FormDialogOptions creditOptions(const QString &objectName, const QString &title, const QString &prefix)
{
    FormDialogOptions options;
    options.objectName = objectName;
    options.title = title;
    options.titleName = prefix + QStringLiteral("Title");
    options.saveName = prefix + QStringLiteral("Save");
    options.cancelName = prefix + QStringLiteral("Cancel");
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    return options;
}

FormDialogOptions confirmOptions()
{
    FormDialogOptions options = creditOptions(QStringLiteral("creditOrderConfirmDialog"),
                                              QStringLiteral("Kontör Paketi Talebi"), QStringLiteral("creditOrder"));
    options.shape = formDialogShape(440, 380);
    options.saveText = QStringLiteral("Talebi Oluştur");
    options.busyText = QStringLiteral("Oluşturuluyor...");
    options.saveIcon = workspaceGlyph(WorkspaceGlyph::Bolt, Qt::white);
    // Nothing typed: closing loses nothing worth a question.
    options.cancelAsks = false;
    options.escapeAsks = false;
    return options;
}

FormDialogOptions noticeOptions(const QString &title)
{
    FormDialogOptions options =
        creditOptions(QStringLiteral("creditPaymentNoticeDialog"), title, QStringLiteral("creditNotice"));
    options.shape = formDialogShape(520, 780);
    options.fitHeight = 620;
    options.saveText = QStringLiteral("Ödemeyi Bildir");
    options.busyText = QStringLiteral("Gönderiliyor...");
    options.saveIcon = workspaceGlyph(WorkspaceGlyph::ArrowForward, Qt::white);
    return options;
}

std::vector<FormChoice> methodChoices()
{
    std::vector<FormChoice> choices;
    for (const CreditPaymentMethod &method : creditPaymentMethods())
        choices.push_back({method.label, method.code});
    return choices;
}

} // namespace

// ---- Package order ----

CreditOrderConfirmDialog::CreditOrderConfirmDialog(PanelController &controller, QString tariffCode,
                                                   QString tariffTitle, long long creditQty, QString priceText,
                                                   QString currency, QWidget *context)
    : FormDialog(controller, confirmOptions(), context),
      m_tariffCode(std::move(tariffCode)),
      m_creditQty(creditQty),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    m_text = wrapped(creditOrderConfirmText(tariffTitle, creditQty, priceText, currency), "creditOrderConfirmText", 14,
                     QFont::Normal, false, formContent());
    formLayout()->addWidget(m_text);
    formLayout()->addStretch(1);
    markClean();
}

CreditOrderConfirmDialog::~CreditOrderConfirmDialog() = default;

QCoro::Task<bool> CreditOrderConfirmDialog::send()
{
    co_return co_await controller().createCreditOrder(m_creditQty, m_tariffCode, m_key);
}

// ---- Payment notice ----

CreditPaymentNoticeDialog::CreditPaymentNoticeDialog(PanelController &controller, Json order, QWidget *context)
    : FormDialog(controller,
                 noticeOptions(creditNoticeStart(order, Clock::instance().now()).title), context),
      m_order(std::move(order)),
      m_key(std::make_shared<RetrySafeActionKey>()),
      m_ownDatePicker(std::make_unique<DialogDatePicker>(this)),
      m_ownTimePicker(std::make_unique<DialogTimePicker>(this))
{
    m_datePicker = m_ownDatePicker.get();
    m_timePicker = m_ownTimePicker.get();
    const Clock &clock = Clock::instance();
    const CreditNoticeStart start =
        creditNoticeStart(m_order, clock.now(), static_cast<int>(clock.microsSinceEpoch() % 1000));
    m_method = start.method;
    m_paidAt = start.paidAt;
    m_paidAtMicros = start.paidAtMicros;

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // The amount comes from the order and stays as it is.
    auto *summaryBox = new QFrame(content);
    summaryBox->setObjectName(QStringLiteral("creditNoticeSummaryBox"));
    summaryBox->setAttribute(Qt::WA_StyledBackground);
    summaryBox->setStyleSheet(QStringLiteral("QFrame#creditNoticeSummaryBox { background-color: rgba(59,130,246,0.08); "
                                             "border: 1px solid rgba(59,130,246,0.25); border-radius: 12px; }"));
    auto *summaryColumn = new QVBoxLayout(summaryBox);
    summaryColumn->setContentsMargins(14, 12, 14, 12);
    m_summary = wrapped(start.summary, "creditNoticeSummary", 13, QFont::DemiBold, false, summaryBox);
    m_summary->setStyleSheet(QStringLiteral("background: transparent;"));
    summaryColumn->addWidget(m_summary);
    form->addWidget(summaryBox);

    if (start.rejection) {
        m_rejection = wrapped(PanelController::userVisibleText(*start.rejection), "creditNoticeRejection", 13,
                              QFont::DemiBold, false, content);
        paintRed(m_rejection);
        form->addWidget(m_rejection);
    }

    form->addWidget(formDropdown(QStringLiteral("Ödeme Yöntemi"), methodChoices(), &m_methodCombo, content));
    m_methodCombo->setObjectName(QStringLiteral("creditNoticeMethod"));
    formSelectValue(m_methodCombo, m_method);
    connect(m_methodCombo, &QComboBox::activated, this,
            [this] { m_method = formComboValue(m_methodCombo).value_or(m_method); });

    m_reference = formTextField(QStringLiteral("Banka / Dekont Referansı"), QStringLiteral("Örn. EFT-2026-000123"),
                                      "creditNoticeReference", content);
    m_reference->setText(start.reference);
    form->addWidget(m_reference);
    m_referenceMessage = wrapped(QString(), "creditNoticeReferenceMessage", 12, QFont::Normal, false, content);
    paintRed(m_referenceMessage);
    m_referenceMessage->hide();
    form->addWidget(m_referenceMessage);
    connect(m_reference, &PanelTextField::textChanged, this, [this] { m_referenceMessage->hide(); });

    form->addWidget(moduleText(QStringLiteral("Ödeme Tarihi / Saati"), 13, QFont::DemiBold, true, content));
    m_paidAtButton = new QPushButton(workspaceGlyph(WorkspaceGlyph::Clock, ThemaColor::textSecondary(this)), QString(),
                                     content);
    m_paidAtButton->setObjectName(QStringLiteral("creditNoticePaidAt"));
    m_paidAtButton->setProperty("panelButton", QStringLiteral("outlined"));
    m_paidAtButton->setAutoDefault(false);
    m_paidAtButton->setCursor(Qt::PointingHandCursor);
    m_paidAtButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    connect(m_paidAtButton, &QPushButton::clicked, this, [this] { selectPaidAt(); });
    form->addWidget(m_paidAtButton);
    showPaidAt();

    PanelTextFieldOptions note;
    note.label = QStringLiteral("Not (opsiyonel)");
    note.hint = QStringLiteral("Ödeme ile ilgili kısa açıklama");
    note.maxLines = 3;
    note.inputFormatters = PanelInputFilters{panelLengthLimit(kNoteLimit)};
    m_note = new PanelTextField(note, content);
    m_note->setObjectName(QStringLiteral("creditNoticeNote"));
    m_note->setText(start.note);
    form->addWidget(m_note);
    m_noteCounter = moduleText(QString(), 11, QFont::Normal, true, content);
    m_noteCounter->setObjectName(QStringLiteral("creditNoticeNoteCounter"));
    m_noteCounter->setAlignment(Qt::AlignRight);
    form->addWidget(m_noteCounter);
    const auto count = [this] {
        m_noteCounter->setText(QStringLiteral("%1/%2").arg(m_note->text().size()).arg(kNoteLimit));
    };
    connect(m_note, &PanelTextField::textChanged, this, count);
    count();

    form->addWidget(wrapped(QStringLiteral("Bu işlem MYS AltYapı Sağlayıcıya kontör yüklemez. Ödeme bildirimi platform "
                                           "yöneticisinin doğrulamasına gönderilir."),
                            "creditNoticeInfo", 12, QFont::Normal, true, content));
    form->addStretch(1);
    markClean();
}

CreditPaymentNoticeDialog::~CreditPaymentNoticeDialog() = default;

void CreditPaymentNoticeDialog::showPaidAt() { m_paidAtButton->setText(creditPaidAtShown(m_paidAt)); }

QCoro::Task<void> CreditPaymentNoticeDialog::selectPaidAt()
{
    if (saving())
        co_return;
    const QPointer<CreditPaymentNoticeDialog> self(this);
    const DatePickRequest dayRequest = creditPaidAtDayRequest(Clock::instance().now(), m_paidAt);
    const std::optional<QDate> day = co_await m_datePicker->pick(dayRequest);
    if (!self || !day || !isVisible())
        co_return;
    TimePickRequest timeRequest;
    timeRequest.initial = QTime(m_paidAt.time().hour(), m_paidAt.time().minute());
    timeRequest.helpText = QStringLiteral("Ödeme Saati");
    timeRequest.cancelText = QStringLiteral("Vazgeç");
    timeRequest.confirmText = QStringLiteral("Seç");
    const std::optional<QTime> time = co_await m_timePicker->pick(timeRequest);
    if (!self || !time || !isVisible())
        co_return;
    m_paidAt = QDateTime(*day, QTime(time->hour(), time->minute()));
    m_paidAtMicros = 0;
    showPaidAt();
}

QStringList CreditPaymentNoticeDialog::formState() const
{
    return {m_method, m_reference->text(), creditPaidAtText(m_paidAt, m_paidAtMicros), m_note->text()};
}

std::optional<FormProblem> CreditPaymentNoticeDialog::formProblem() const
{
    if (const std::optional<QString> problem = creditReferenceProblem(m_reference->text())) {
        FormProblem shown;
        shown.message = *problem;
        shown.field = m_reference;
        shown.fieldMessage = m_referenceMessage;
        return shown;
    }
    if (!creditNoticeOrderValid(creditNoticeOrder(m_order))) {
        FormProblem shown;
        shown.title = QStringLiteral("Ödeme Bildirimi");
        shown.message = QStringLiteral("Sipariş tutarı veya sipariş kimliği geçerli değil.");
        return shown;
    }
    return std::nullopt;
}

QCoro::Task<bool> CreditPaymentNoticeDialog::send()
{
    const CreditNoticeOrder order = creditNoticeOrder(m_order);
    CreditPaymentNotice notice;
    notice.amount = order.amount.value_or(0);
    notice.currencyCode = order.currency;
    notice.externalReference = m_reference->text();
    notice.note = m_note->text();
    notice.orderId = order.id;
    notice.paidAt = m_paidAt;
    notice.paidAtMicros = m_paidAtMicros;
    notice.paymentMethod = m_method;
    co_return co_await controller().submitCreditPaymentNotice(notice, m_key);
}

} // namespace korvane
