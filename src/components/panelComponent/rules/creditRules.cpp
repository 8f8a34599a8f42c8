/*
 * Derives from an order's JSON what the credit cards show and which actions they offer, and builds
 * the payment notice. The decisions rest on creditPaymentStatus and waitsForPayment, so chips,
 * buttons and dialog agree about an order's state. For a notice, creditNoticeStart fills the
 * dialog and creditNoticeOrder reads the id, amount and currency. creditPaymentNoticeBody repeats
 * neither creditReferenceProblem nor creditNoticeOrderValid, so a caller has to run both before
 * it. Nothing but constant tables is kept between calls.
 */
#include "components/panelComponent/rules/creditRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelCodeLabels.h"
#include "services/offline/offlineEffects.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvane {

namespace {

const QString kNotSubmitted = QStringLiteral("NOT_SUBMITTED");
const QString kPendingPayment = QStringLiteral("PENDING_PAYMENT");

// Status texts take this form before they are compared, so " verified " equals "VERIFIED"; the
// constants compared with it must be in capitals.
QString code(const QString &status) { return panelUpper(status.trimmed()); }

QString textOf(const Json &value) { return toQString(jsonText(value)); }

// A whole number written as one, blanks around it allowed; "10.0" and 10.5 are none.
std::optional<long long> wholeNumber(const Json &value)
{
    // Text is trimmed and wrapped anew, so " 100 " reaches jsonWholeNumber as "100"; other values
    // are passed on unchanged.
    if (value.is_string())
        return jsonWholeNumber(Json(toStd(textOf(value).trimmed())));
    return jsonWholeNumber(value);
}

// The order's quantity: `creditQty`, else `quantity`.
const Json &orderQuantity(const Json &order)
{
    const Json &credit = jsonMember(order, "creditQty");
    // A blank `creditQty` counts as missing, but a 0 is a quantity and does not fall back. The
    // result is a reference, so the order must outlive its use.
    return textOf(credit).trimmed().isEmpty() ? jsonMember(order, "quantity") : credit;
}

QString orderCurrency(const Json &order)
{
    return panelMapValue(order, {QStringLiteral("currencyCode")}, QStringLiteral("TRY"));
}

const PanelCodeTable &paymentStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"NOT_SUBMITTED", "Ödeme bildirilmedi"},
        {"SUBMITTED", "Ödeme incelemede"},
        {"VERIFIED", "Ödeme doğrulandı"},
        {"REJECTED", "Ödeme reddedildi"},
        {"VOIDED", "Ödeme geri alındı"},
    });
    return table;
}

const PanelCodeTable &orderStatuses()
{
    static const PanelCodeTable table = panelCodeTable({
        {"PENDING_PAYMENT", "Ödeme bekliyor"},
        {"PROVIDER_SENDING", "Kontör yükleniyor"},
        {"PROVIDER_CONFIRMED", "Kontör tanımlandı"},
        {"PROVIDER_REJECTED", "Sağlayıcı reddetti"},
        {"RESULT_UNKNOWN", "Sağlayıcı sonucu doğrulanıyor"},
        {"CANCELLED", "İptal edildi"},
    });
    return table;
}

// The order's `payment` map as it is; one holding only `status` "NOT_SUBMITTED" when it has none.
Json paymentData(const Json &order)
{
    // Lets creditNoticeStart read the payment's members without first asking whether there is a
    // payment.
    const Json &payment = jsonMember(order, "payment");
    if (payment.is_object())
        return payment;
    return Json{{"status", toStd(kNotSubmitted)}};
}

bool waitsForPayment(const Json &order) { return code(textOf(jsonMember(order, "status"))) == kPendingPayment; }

} // namespace

// ---- Order and payment states ----

QString creditPaymentStatus(const Json &order)
{
    // A missing payment, a missing status and a blank one all end as an empty code, so one test
    // covers the three cases.
    const QString status = code(textOf(jsonMember(jsonMember(order, "payment"), "status")));
    return status.isEmpty() ? kNotSubmitted : status;
}

bool canCancelCreditOrder(const Json &order)
{
    // A submitted or rejected notice does not stop a cancellation. A verified payment does, even
    // while the order's own status is still "PENDING_PAYMENT".
    return waitsForPayment(order) && creditPaymentStatus(order) != u"VERIFIED";
}

bool canSubmitCreditPaymentNotice(const Json &order)
{
    const QString payment = creditPaymentStatus(order);
    // "VOIDED" and codes not named here get no notice, although canCancelCreditOrder still lets
    // such an order be cancelled.
    return waitsForPayment(order) && (payment == kNotSubmitted || payment == u"SUBMITTED" || payment == u"REJECTED");
}

CreditChip creditOrderChip(const Json &order)
{
    // A code outside the table shows in capitals, a missing one as "-".
    CreditChip chip;
    // panelValue, unlike textOf, gives "-" for a missing status, and code() leaves that mark
    // unchanged. Icon and tone keep their defaults.
    chip.text = panelCodeLabel(orderStatuses(), code(panelValue(jsonMember(order, "status"))));
    return chip;
}

CreditChip creditPaymentChip(const Json &order)
{
    const QString status = creditPaymentStatus(order);
    CreditChip chip;
    chip.text = panelCodeLabel(paymentStatuses(), status);
    if (status == u"VERIFIED") {
        chip.icon = CreditChipIcon::Verified;
        chip.tone = CreditChipTone::Success;
    } else if (status == u"REJECTED") {
        chip.icon = CreditChipIcon::Error;
        chip.tone = CreditChipTone::Error;
    } else {
        // Not submitted, submitted, voided and unknown states all land here and keep the neutral
        // tone.
        chip.icon = CreditChipIcon::Payments;
    }
    return chip;
}

QString creditNoticeButtonText(const QString &paymentStatus)
{
    // Normalised again because the parameter may be raw text and not the result of
    // creditPaymentStatus.
    const QString key = code(paymentStatus);
    if (key == u"SUBMITTED")
        return QStringLiteral("Bildirimi Güncelle");
    if (key == u"REJECTED")
        return QStringLiteral("Yeniden Ödeme Bildir");
    return QStringLiteral("Ödeme Bildir");
}

// ---- Counter card ----

QString creditUsedText(const Json &counter)
{
    const Json &products = jsonMember(counter, "counterByProductList");
    if (!products.is_array())
        return QStringLiteral("-");
    // An empty list gives the number 0, not "-", which is kept for a missing list.
    double used = 0;
    for (const Json &row : products) {
        if (row.is_object())
            used += readOfflineNumber(jsonMember(row, "usedCreditQty")).value_or(0.0);
    }
    return panelNumber(Json(used));
}

// ---- Tariff card ----

CreditTariffTexts creditTariffTexts(const Json &tariff, bool canOrder)
{
    CreditTariffTexts texts;
    texts.title = panelMapValue(tariff, {QStringLiteral("tariffName"), QStringLiteral("name")});
    texts.code = panelMapValue(tariff, {QStringLiteral("tariffCode"), QStringLiteral("code")});
    // panelMapValue answers "-" when neither key has a text, so that mark is what tells a missing
    // code from a real one.
    const bool hasCode = texts.code != u"-";
    texts.line = texts.code + QStringLiteral("  •  Geçerlilik: ") + panelValue(jsonMember(tariff, "validityMonth"))
                 + QStringLiteral(" ay");
    const Json &options = jsonMember(tariff, "options");
    // The title, code and line are already filled here, so a tariff without a list still shows its
    // heading.
    if (!options.is_array())
        return texts;
    for (const Json &entry : options) {
        // An entry that is no map becomes an empty one and still yields a disabled row, so the
        // options keep the count and order of the list.
        const Json option = entry.is_object() ? entry : Json::object();
        CreditTariffOption shown;
        // An unreadable quantity such as "10.5" becomes 0, and the test for qty > 0 below then
        // disables the option.
        shown.qty = wholeNumber(jsonMember(option, "qty")).value_or(0);
        shown.currency = panelMapValue(option, {QStringLiteral("currencyCode")}, QStringLiteral("TRY"));
        shown.priceText = panelMoney(jsonMember(option, "amount"), shown.currency);
        shown.label = QString::number(shown.qty) + QStringLiteral(" Kontör • ") + shown.priceText;
        shown.enabled = shown.qty > 0 && canOrder && hasCode;
        texts.options.push_back(std::move(shown));
    }
    return texts;
}

QString creditOrderConfirmText(const QString &title, long long qty, const QString &priceText, const QString &currency)
{
    return title + u'\n' + QString::number(qty) + QStringLiteral(" kontör • ") + priceText + u' ' + currency
           + QStringLiteral("\n\nBu işlem mevcut kontörünüzü anında değiştirmez. Önce ödeme bekleyen bir paket talebi "
                            "oluşturulur; ödeme bildirimi ve platform onayından sonra kontör hesabınıza tanımlanır.");
}

// ---- Order card ----

Json creditOrderShown(Json order, const std::vector<Json> &tariffs)
{
    // The order is the function's own copy, so the caller's stays as it was. A value that is no
    // map goes back before any key is written to it.
    if (!order.is_object())
        return order;
    // This local hides the function code() in the rest of the body. The tariff code is only
    // trimmed, so its case matters in the comparison.
    const QString code = textOf(jsonMember(order, "tariffCode")).trimmed();
    const auto tariff = std::find_if(tariffs.cbegin(), tariffs.cend(), [&code](const Json &row) {
        // An empty code matches nothing; otherwise an order without a code would take the name and
        // price of a tariff without one.
        return !code.isEmpty() && textOf(jsonMember(row, "tariffCode")).trimmed() == code;
    });
    if (tariff == tariffs.cend())
        return order;
    if (textOf(jsonMember(order, "tariffName")).trimmed().isEmpty())
        order["tariffName"] = jsonMember(*tariff, "tariffName");
    const std::optional<double> quantity = panelReadNumber(orderQuantity(order));
    // Only a null amount is filled in: an amount of 0 or a blank text counts as the order's own.
    // The tariff name set above is kept on this early return.
    if (!jsonMember(order, "amount").is_null() || !quantity || !jsonMember(*tariff, "options").is_array())
        return order;
    // A const [] must not meet a missing key; the is_array test above has settled that.
    for (const Json &option : (*tariff)["options"]) {
        // The order's quantity is known to hold a value here, so an option with an unreadable
        // `qty` compares as different and is skipped.
        if (panelReadNumber(jsonMember(option, "qty")) != quantity)
            continue;
        order["amount"] = jsonMember(option, "amount");
        // The currency is taken only together with the option's amount, and only when the order
        // names none itself.
        if (textOf(jsonMember(order, "currencyCode")).trimmed().isEmpty())
            order["currencyCode"] = jsonMember(option, "currencyCode");
        // The first option with the quantity decides; later ones with the same quantity are not
        // looked at.
        break;
    }
    return order;
}

CreditOrderTexts creditOrderTexts(const Json &order, bool canOrder)
{
    CreditOrderTexts texts;
    texts.id = panelMapValue(order, {QStringLiteral("id")});
    texts.headline = panelMapValue(order, {QStringLiteral("tariffCode")}) + QStringLiteral(" • ")
                     + panelNumber(orderQuantity(order)) + QStringLiteral(" Kontör");
    const QString name = panelValue(jsonMember(order, "tariffName"));
    texts.tariffName = name == u"-" ? QString() : name;
    texts.amount = panelMoney(jsonMember(order, "amount"), orderCurrency(order));
    texts.orderChip = creditOrderChip(order);
    texts.paymentChip = creditPaymentChip(order);

    const QString payment = creditPaymentStatus(order);
    // The empty default replaces the usual "-", so the isEmpty test below can drop the line.
    const QString reason = panelValue(jsonMember(jsonMember(order, "payment"), "rejectionReason"), QString());
    // Both status and text are needed: a reason left over from an earlier rejection stays hidden
    // once the payment has another status.
    if (payment == u"REJECTED" && !reason.isEmpty())
        texts.reasons.append(QStringLiteral("Red nedeni: ") + reason);
    const QString providerError = panelValue(jsonMember(order, "providerErrorMessage"), QString());
    if (code(textOf(jsonMember(order, "status"))) == u"PROVIDER_REJECTED" && !providerError.isEmpty())
        texts.reasons.append(QStringLiteral("Sağlayıcı: ") + providerError);

    texts.cancelOffered = canOrder && canCancelCreditOrder(order);
    texts.noticeOffered = canOrder && canSubmitCreditPaymentNotice(order);
    texts.noticeText = creditNoticeButtonText(payment);
    // Kept apart from the offers above: without an id the buttons can still be shown, but they do
    // nothing.
    texts.actionsEnabled = texts.id != u"-";
    return texts;
}

// ---- Payment notice ----

const std::vector<CreditPaymentMethod> &creditPaymentMethods()
{
    // The codes must be in capitals, because creditNoticeStart compares them with upper-cased
    // text.
    static const std::vector<CreditPaymentMethod> methods{
        {QStringLiteral("BANK_TRANSFER"), QStringLiteral("Havale / EFT")},
        {QStringLiteral("CARD"), QStringLiteral("Kart")},
        {QStringLiteral("CASH"), QStringLiteral("Nakit")},
        {QStringLiteral("OTHER"), QStringLiteral("Diğer")},
    };
    return methods;
}

CreditNoticeStart creditNoticeStart(const Json &order, const QDateTime &now, int nowMicros)
{
    CreditNoticeStart start;
    const QString status = creditPaymentStatus(order);
    if (status == u"REJECTED")
        start.title = QStringLiteral("Ödemeyi Yeniden Bildir");
    else if (status == u"SUBMITTED")
        start.title = QStringLiteral("Ödeme Bildirimini Güncelle");
    else
        start.title = QStringLiteral("Ödeme Bildir");
    start.summary = panelNumber(orderQuantity(order)) + QStringLiteral(" kontör • ")
                    + panelMoney(jsonMember(order, "amount"), orderCurrency(order))
                    + QStringLiteral("\nTutar ve para birimi siparişten gelir ve değiştirilemez.");

    const Json payment = paymentData(order);
    // Unlike the order card, the dialog shows this line even when no reason was given, with
    // "Belirtilmedi" in its place.
    if (status == u"REJECTED") {
        start.rejection = QStringLiteral("Önceki red nedeni: ")
                          + panelValue(jsonMember(payment, "rejectionReason"), QStringLiteral("Belirtilmedi"));
    }
    const QString method = code(textOf(jsonMember(payment, "paymentMethod")));
    // Only a listed method replaces the default, so an unknown or missing one leaves
    // "BANK_TRANSFER" selected.
    for (const CreditPaymentMethod &known : creditPaymentMethods()) {
        if (known.code == method)
            start.method = known.code;
    }
    start.reference = panelMapValue(payment, {QStringLiteral("externalReference")}, QString());
    start.note = panelMapValue(payment, {QStringLiteral("customerNote")}, QString());
    start.paidAt = now;
    start.paidAtMicros = nowMicros;
    // An earlier notice's moment replaces both fields. nowMicros belongs to `now` alone, so it
    // must not be added to the stored time.
    if (const std::optional<QDateTime> stored = panelReadDateTime(jsonMember(payment, "paidAt"))) {
        start.paidAt = stored->toLocalTime();
        start.paidAtMicros = 0;
    }
    return start;
}

std::optional<QString> creditReferenceProblem(const QString &reference)
{
    // Counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts as
    // two.
    const qsizetype length = reference.trimmed().size();
    if (length < 2)
        return QStringLiteral("Ödeme/dekont referansı zorunludur.");
    if (length > 180)
        return QStringLiteral("Referans en fazla 180 karakter olabilir.");
    return std::nullopt;
}

CreditNoticeOrder creditNoticeOrder(const Json &order)
{
    CreditNoticeOrder read;
    read.id = panelMapValue(order, {QStringLiteral("id")});
    read.amount = readOfflineNumber(jsonMember(order, "amount"));
    read.currency = orderCurrency(order);
    return read;
}

bool creditNoticeOrderValid(const CreditNoticeOrder &order)
{
    // The amount is tested for presence before it is read, since an empty optional must not be
    // dereferenced.
    return order.id != u"-" && order.amount && *order.amount > 0;
}

QString creditPaidAtText(const QDateTime &moment, int micros)
{
    QString text = moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    // Qt's format ends at milliseconds, so the rest is appended as three padded digits: 45 after
    // ".123" gives ".123045".
    if (micros > 0)
        text += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    return text + u'Z';
}

QString creditPaidAtShown(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

Json creditPaymentNoticeBody(const CreditPaymentNotice &notice)
{
    Json body = Json::object();
    // A whole amount goes as a whole number (150, not 150.0).
    const double whole = std::floor(notice.amount);
    // The bound stays below 2^53, about 9.007e15, where doubles still hold each whole number
    // exactly and the cast fits. 150.5 differs from its floor of 150 and goes as a double.
    if (whole == notice.amount && std::fabs(whole) < 9.0e15)
        body["amount"] = static_cast<long long>(whole);
    else
        body["amount"] = notice.amount;
    body["currencyCode"] = toStd(panelUpper(notice.currencyCode.trimmed()));
    body["paymentMethod"] = toStd(notice.paymentMethod);
    body["externalReference"] = toStd(notice.externalReference.trimmed());
    body["paidAt"] = toStd(creditPaidAtText(notice.paidAt, notice.paidAtMicros));
    if (const QString note = notice.note.trimmed(); !note.isEmpty())
        body["note"] = toStd(note);
    body["metadata"] = Json{{"source", "KORVANE_DESKTOP"}};
    return body;
}

DatePickRequest creditPaidAtDayRequest(const QDateTime &now, const QDateTime &current)
{
    DatePickRequest request;
    // The offsets are 365 days and one day in seconds: 5 January 2026 gives 5 January 2025 to 6
    // January 2026. When 29 February lies between, the span starts one calendar day later.
    request.first = now.addSecs(-31536000).date();
    request.last = now.addSecs(86400).date();
    // clamp needs first not to be after last, which the two offsets guarantee. A moment from years
    // ago starts on the first day.
    request.initial = std::clamp(current.toLocalTime().date(), request.first, request.last);
    request.helpText = QStringLiteral("Ödeme Tarihi");
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    return request;
}

} // namespace korvane
