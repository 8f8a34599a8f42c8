/*
 * Builds the two forms that send credit orders and payment notices through SalesFamily. Each
 * passes its options to FormDialog, fills formLayout() in its constructor and ends with
 * markClean(); send() then turns what the dialog holds into one SalesFamily call. That state lives
 * in Parts, along with a RetrySafeActionKey that goes out again with each further send() of the
 * same dialog. In the payment notice the combo and the pickers write into Parts, while reference
 * and note are read from their fields, and formState() and send() both draw on these values.
 */
#include "layouts/panelPage/modules/sales/creditDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/forms/formPickers.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/pickRequests.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Feeds both the note field's maximum length and the counter below it, so the two cannot disagree.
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
    // name() gives #rrggbb without alpha, and the call replaces any style sheet the label had
    // before.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(tone::rose500).name()));
}

// What both dialogs share: the sheet, and a click beside them closes them only while idle.
FormDialogOptions creditOptions(const QString &objectName, const QString &title, const QString &prefix)
{
    // The prefix keeps the object names of the two dialogs apart: "creditOrder" gives
    // creditOrderTitle, creditOrderSave and creditOrderCancel.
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

// Leaves cancelAsks and escapeAsks at their defaults, unlike the order dialog, as this form holds
// typed text. The title is an argument because it is worked out from the order.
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

struct CreditOrderConfirmDialog::Parts
{
    QString tariffCode;
    long long creditQty = 0;
    // Made with the dialog and not in send(): a key made there would be new for each press, and a
    // retry could count as a second order.
    std::shared_ptr<RetrySafeActionKey> key = std::make_shared<RetrySafeActionKey>();
};

// Only the tariff code and the quantity are kept for the order; title, price and currency go into
// the confirmation text and no further. Parts is filled by position, so its first two members must
// stay in this order, and the key comes from its default initializer.
CreditOrderConfirmDialog::CreditOrderConfirmDialog(WorkspaceCore &core, SalesFamily &sales, QString tariffCode,
                                                   QString tariffTitle, long long creditQty, QString priceText,
                                                   QString currency, QWidget *context)
    : FormDialog(core, confirmOptions(), context), m_sales(sales),
      m_parts(std::make_unique<Parts>(Parts{std::move(tariffCode), creditQty}))
{
    formLayout()->addWidget(wrapped(creditOrderConfirmText(tariffTitle, creditQty, priceText, currency),
                                    "creditOrderConfirmText", 14, QFont::Normal, false, formContent()));
    formLayout()->addStretch(1);
    markClean();
}

// Defined here because the header only declares Parts, and unique_ptr needs the full type to
// delete it.
CreditOrderConfirmDialog::~CreditOrderConfirmDialog() = default;

// The order carries the quantity, the tariff code and the key, but no price. The awaited bool is
// handed on as this dialog's own result.
QCoro::Task<bool> CreditOrderConfirmDialog::send()
{
    co_return co_await m_sales.createCreditOrder(m_parts->creditQty, m_parts->tariffCode, m_parts->key);
}

// ---- Payment notice ----

struct CreditPaymentNoticeDialog::Parts
{
    Json order;
    QString method;
    QDateTime paidAt;
    // The part of the moment below one millisecond, kept apart because QDateTime holds nothing
    // finer than milliseconds.
    int paidAtMicros = 0;
    std::shared_ptr<RetrySafeActionKey> key = std::make_shared<RetrySafeActionKey>();
    FormPickers pickers;
    QComboBox *methodCombo = nullptr;
    PanelTextField *reference = nullptr;
    QLabel *referenceMessage = nullptr;
    QPushButton *paidAtButton = nullptr;
    PanelTextField *note = nullptr;
};

// creditNoticeStart() runs twice: the base class needs the title before m_parts exists, so the
// first call reads the order parameter, and the body asks again for the rest. The order may be
// moved into Parts only after that first call, or the title would be made from a moved-from value.
CreditPaymentNoticeDialog::CreditPaymentNoticeDialog(WorkspaceCore &core, SalesFamily &sales, Json order,
                                                     QWidget *context)
    : FormDialog(core, noticeOptions(creditNoticeStart(order, Clock::instance().now()).title), context), m_sales(sales),
      m_parts(std::make_unique<Parts>(Parts{.pickers = FormPickers(this)}))
{
    m_parts->order = std::move(order);
    const Clock &clock = Clock::instance();
    // The remainder is what a millisecond clock would lose: 1700000000123456 microseconds leave
    // 456.
    const CreditNoticeStart start =
        creditNoticeStart(m_parts->order, clock.now(), static_cast<int>(clock.microsSinceEpoch() % 1000));
    m_parts->method = start.method;
    m_parts->paidAt = start.paidAt;
    m_parts->paidAtMicros = start.paidAtMicros;

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // The amount comes from the order and stays as it is.
    auto *summaryBox = new QFrame(content);
    summaryBox->setObjectName(QStringLiteral("creditNoticeSummaryBox"));
    summaryBox->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one box. QLabel is itself a QFrame, so a plain QFrame rule would
    // also draw the border and the fill around the summary label inside.
    summaryBox->setStyleSheet(QStringLiteral("QFrame#creditNoticeSummaryBox { background-color: rgba(59,130,246,0.08); "
                                             "border: 1px solid rgba(59,130,246,0.25); border-radius: 12px; }"));
    auto *summaryColumn = new QVBoxLayout(summaryBox);
    summaryColumn->setContentsMargins(14, 12, 14, 12);
    QLabel *summary = wrapped(start.summary, "creditNoticeSummary", 13, QFont::DemiBold, false, summaryBox);
    summary->setStyleSheet(QStringLiteral("background: transparent;"));
    summaryColumn->addWidget(summary);
    form->addWidget(summaryBox);

    // Without a rejection there is no label at all, so no empty row is left in the form.
    if (start.rejection) {
        QLabel *rejection = wrapped(WorkspaceCore::userVisibleText(*start.rejection), "creditNoticeRejection", 13,
                                    QFont::DemiBold, false, content);
        paintRed(rejection);
        form->addWidget(rejection);
    }

    form->addWidget(formDropdown(QStringLiteral("Ödeme Yöntemi"), methodChoices(), &m_parts->methodCombo, content));
    m_parts->methodCombo->setObjectName(QStringLiteral("creditNoticeMethod"));
    formSelectValue(m_parts->methodCombo, m_parts->method);
    // activated fires only for a choice the user makes, so the selection set by formSelectValue()
    // does not come back through here. If the combo yields no value, the method stays as it was.
    connect(m_parts->methodCombo, &QComboBox::activated, this,
            [this] { m_parts->method = formComboValue(m_parts->methodCombo).value_or(m_parts->method); });

    m_parts->reference = formTextField(QStringLiteral("Banka / Dekont Referansı"),
                                       QStringLiteral("Örn. EFT-2026-000123"), "creditNoticeReference", content);
    m_parts->reference->setText(start.reference);
    form->addWidget(m_parts->reference);
    // Empty and hidden at first; formProblem() names this label as the place for a complaint about
    // the reference.
    m_parts->referenceMessage = wrapped(QString(), "creditNoticeReferenceMessage", 12, QFont::Normal, false, content);
    paintRed(m_parts->referenceMessage);
    m_parts->referenceMessage->hide();
    form->addWidget(m_parts->referenceMessage);
    // The message belongs to the text that was checked, so the first edit takes it down.
    connect(m_parts->reference, &PanelTextField::textChanged, this, [this] { m_parts->referenceMessage->hide(); });

    form->addWidget(moduleText(QStringLiteral("Ödeme Tarihi / Saati"), 13, QFont::DemiBold, true, content));
    m_parts->paidAtButton =
        new QPushButton(workspaceGlyph(WorkspaceGlyph::Clock, ThemaColor::textSecondary(this)), QString(), content);
    m_parts->paidAtButton->setObjectName(QStringLiteral("creditNoticePaidAt"));
    m_parts->paidAtButton->setProperty("panelButton", QStringLiteral("outlined"));
    // In a QDialog push buttons can take the Enter key by default; with this off, Enter in a field
    // does not open the picker.
    m_parts->paidAtButton->setAutoDefault(false);
    m_parts->paidAtButton->setCursor(Qt::PointingHandCursor);
    m_parts->paidAtButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // selectPaidAt() has to watch for the end of the dialog itself.
    connect(m_parts->paidAtButton, &QPushButton::clicked, this, [this] { selectPaidAt(); });
    form->addWidget(m_parts->paidAtButton);
    // Needs both the button and the moment taken from the start values, so it cannot move further
    // up.
    showPaidAt();

    FormFieldSpec note{"creditNoticeNote", QStringLiteral("Not (opsiyonel)"),
                       QStringLiteral("Ödeme ile ilgili kısa açıklama")};
    note.lines = 3;
    note.maxLength = kNoteLimit;
    m_parts->note = formTextField(note, content);
    m_parts->note->setText(start.note);
    form->addWidget(m_parts->note);
    form->addWidget(formLengthCounter(m_parts->note, kNoteLimit, content));

    form->addWidget(wrapped(QStringLiteral("Bu işlem MYS AltYapı Sağlayıcıya kontör yüklemez. Ödeme bildirimi platform "
                                           "yöneticisinin doğrulamasına gönderilir."),
                            "creditNoticeInfo", 12, QFont::Normal, true, content));
    form->addStretch(1);
    // Comes last because formState() reads the prefilled reference and note: text filled in after
    // this point would look like an edit by the user.
    markClean();
}

CreditPaymentNoticeDialog::~CreditPaymentNoticeDialog() = default;

void CreditPaymentNoticeDialog::setDatePicker(DatePicker *picker) { m_parts->pickers.setDates(picker); }

void CreditPaymentNoticeDialog::setTimePicker(TimePicker *picker) { m_parts->pickers.setTimes(picker); }

QString CreditPaymentNoticeDialog::paymentMethod() const { return m_parts->method; }

QDateTime CreditPaymentNoticeDialog::paidAt() const { return m_parts->paidAt; }

void CreditPaymentNoticeDialog::showPaidAt() { m_parts->paidAtButton->setText(creditPaidAtShown(m_parts->paidAt)); }

// Both answers are held in locals and written together at the end, so a day already picked is
// dropped when the time picker is cancelled.
QCoro::Task<void> CreditPaymentNoticeDialog::selectPaidAt()
{
    // send() copies the moment before it waits, so one picked during a save would show on the
    // button without being in the notice.
    if (saving())
        co_return;
    const QPointer<CreditPaymentNoticeDialog> self(this);
    const DatePickRequest dayRequest = creditPaidAtDayRequest(Clock::instance().now(), m_parts->paidAt);
    const std::optional<QDate> day = co_await m_parts->pickers.dates().pick(dayRequest);
    // The dialog can be deleted or closed while the picker is up. self is tested first, since
    // isVisible() must not be called on a deleted dialog; a closed one that still exists is caught
    // by isVisible().
    if (!self || !day || !isVisible())
        co_return;
    const std::optional<QTime> time = co_await m_parts->pickers.times().pick(
        formTimePickRequest(m_parts->paidAt.time(), QStringLiteral("Ödeme Saati")));
    if (!self || !time || !isVisible())
        co_return;
    // Only hour and minute are taken: 14:35:20 from the picker becomes 14:35:00.
    m_parts->paidAt = QDateTime(*day, QTime(time->hour(), time->minute()));
    // Belonged to the old moment. Left alone, a remainder such as 456 would be sent along with a
    // time picked to the whole minute.
    m_parts->paidAtMicros = 0;
    showPaidAt();
}

// Lists what the user can change here. The order is left out because nothing in the dialog alters
// it after construction. The microseconds are included, so picking the same minute again can still
// count as a change.
QStringList CreditPaymentNoticeDialog::formState() const
{
    return {m_parts->method, m_parts->reference->text(), creditPaidAtText(m_parts->paidAt, m_parts->paidAtMicros),
            m_parts->note->text()};
}

// The reference is checked first and its problem points at the field and the label under it. A
// problem with the order has no field, as the user cannot correct it here, so it carries a title
// instead.
std::optional<FormProblem> CreditPaymentNoticeDialog::formProblem() const
{
    if (const std::optional<QString> problem = creditReferenceProblem(m_parts->reference->text())) {
        FormProblem shown;
        shown.message = *problem;
        shown.field = m_parts->reference;
        shown.fieldMessage = m_parts->referenceMessage;
        return shown;
    }
    // Reads the order through the same creditNoticeOrder() as send(), so the values checked are
    // the values sent.
    if (!creditNoticeOrderValid(creditNoticeOrder(m_parts->order))) {
        FormProblem shown;
        shown.title = QStringLiteral("Ödeme Bildirimi");
        shown.message = QStringLiteral("Sipariş tutarı veya sipariş kimliği geçerli değil.");
        return shown;
    }
    return std::nullopt;
}

QCoro::Task<bool> CreditPaymentNoticeDialog::send()
{
    const CreditNoticeOrder order = creditNoticeOrder(m_parts->order);
    CreditPaymentNotice notice;
    // amount is optional and a missing one turns into 0 here; the test of the order is
    // creditNoticeOrderValid() in formProblem().
    notice.amount = order.amount.value_or(0);
    notice.currencyCode = order.currency;
    notice.externalReference = m_parts->reference->text();
    notice.note = m_parts->note->text();
    notice.orderId = order.id;
    notice.paidAt = m_parts->paidAt;
    notice.paidAtMicros = m_parts->paidAtMicros;
    notice.paymentMethod = m_parts->method;
    co_return co_await m_sales.submitCreditPaymentNotice(notice, m_parts->key);
}

} // namespace korvane
