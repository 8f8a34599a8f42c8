#pragma once

// E-document credits without widgets: the order and payment states and their labels, which
// actions an order offers, what the counter, tariff and order cards show, and the payment
// notice: where its dialog starts, what it checks and the body it sends.

#include "core/datePicker.h"
#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- Order and payment states ----

// The payment map's `status`, trimmed and upper-cased; "NOT_SUBMITTED" without a map or status.
QString creditPaymentStatus(const Json &order);

// Only an order still waiting for payment: cancelled while its payment is not verified, a notice
// while no notice or one under review or rejected stands.
bool canCancelCreditOrder(const Json &order);
bool canSubmitCreditPaymentNotice(const Json &order);

enum class CreditChipIcon { Receipt, Verified, Error, Payments };
enum class CreditChipTone { Neutral, Success, Error };
struct CreditChip
{
    CreditChipIcon icon = CreditChipIcon::Receipt;
    QString text;
    CreditChipTone tone = CreditChipTone::Neutral;
};
// The order's status (neutral) and its payment's (green when verified, red when rejected), by
// their labels ("Ödeme bekliyor", "Ödeme doğrulandı" …); a code outside the tables shows trimmed
// and in capitals, a missing order status as "-".
CreditChip creditOrderChip(const Json &order);
CreditChip creditPaymentChip(const Json &order);

// The notice button as the payment stands: "Bildirimi Güncelle", "Yeniden Ödeme Bildir", else
// "Ödeme Bildir".
QString creditNoticeButtonText(const QString &paymentStatus);

// ---- Counter card ----

// The sum of `usedCreditQty` over the maps of `counterByProductList` ("." the only decimal point;
// unreadable counts as 0), as panelNumber writes it; "-" when there is no such list.
QString creditUsedText(const Json &counter);

// ---- Tariff card ----

struct CreditTariffOption
{
    long long qty = 0; // 0 when `qty` is not written as a whole number
    QString label;     // "100 Kontör • ₺250,00"
    QString priceText;
    QString currency;
    bool enabled = false;
};

struct CreditTariffTexts
{
    QString title;
    QString code; // "-" when the tariff has none
    QString line; // "<code>  •  Geçerlilik: <months> ay"
    // Empty: the card says that no quantity can be bought.
    std::vector<CreditTariffOption> options;
};

// An option can be ordered only with a quantity above 0, the right to order, and a tariff code:
// without one the order would name no tariff.
CreditTariffTexts creditTariffTexts(const Json &tariff, bool canOrder);

// The question before a package order.
QString creditOrderConfirmText(const QString &title, long long qty, const QString &priceText, const QString &currency);

// ---- Order card ----

struct CreditOrderTexts
{
    QString id;         // "-" when the order has none
    QString headline;   // "<tariffCode> • <quantity> Kontör"
    QString tariffName; // empty when blank or "-"
    QString amount;
    CreditChip orderChip;
    CreditChip paymentChip;
    QStringList reasons; // the red lines: the payment's rejection, the provider's refusal
    // The action row shows only with the right to order and at least one action offered; both
    // actions are off for an order without an id.
    bool cancelOffered = false;
    bool noticeOffered = false;
    QString noticeText;
    bool actionsEnabled = false;
};
CreditOrderTexts creditOrderTexts(const Json &order, bool canOrder);
// The order as its card shows it: one just placed names its tariff by `tariffCode` and its
// package by the quantity alone, so the tariff's name and the package's price (with its currency)
// come from that tariff of `tariffs` when the order has none of its own.
Json creditOrderShown(Json order, const std::vector<Json> &tariffs);

// ---- Payment notice ----

struct CreditPaymentMethod
{
    QString code;
    QString label;
};
// In the order offered: "BANK_TRANSFER", "CARD", "CASH", "OTHER".
const std::vector<CreditPaymentMethod> &creditPaymentMethods();

// Where the notice dialog starts: from the order's earlier notice, where it has one.
struct CreditNoticeStart
{
    QString title;
    QString summary;
    std::optional<QString> rejection; // "Önceki red nedeni: …" after a rejection only
    QString method = QStringLiteral("BANK_TRANSFER");
    QString reference;
    QString note;
    QDateTime paidAt;     // local
    int paidAtMicros = 0; // below the millisecond, for the moment "now" only
};
// `now` is local; `nowMicros` the clock's microseconds below its millisecond.
CreditNoticeStart creditNoticeStart(const Json &order, const QDateTime &now, int nowMicros = 0);

// Why the reference cannot go; none for 2 to 180 characters once trimmed.
std::optional<QString> creditReferenceProblem(const QString &reference);

// What the notice takes from the order: its id ("-" when missing), its amount read with "." as
// the only decimal point (none when unreadable), its currency ("TRY" when blank).
struct CreditNoticeOrder
{
    QString id;
    std::optional<double> amount;
    QString currency;
};
CreditNoticeOrder creditNoticeOrder(const Json &order);
// An id and an amount above 0.
bool creditNoticeOrderValid(const CreditNoticeOrder &order);

struct CreditPaymentNotice
{
    double amount = 0;
    QString currencyCode;
    QString externalReference;
    QString note;
    QString orderId;
    QDateTime paidAt;
    int paidAtMicros = 0;
    QString paymentMethod;
};
// The moment in UTC with milliseconds, and three more digits when it has microseconds:
// "2026-01-05T06:30:00.000Z".
QString creditPaidAtText(const QDateTime &moment, int micros = 0);
// "05.01.2026 09:30" in local time.
QString creditPaidAtShown(const QDateTime &moment);
// `amount`, `currencyCode` (trimmed, upper case), `paymentMethod`, `externalReference` (trimmed),
// `paidAt`, `note` (trimmed; left out when blank) and `metadata`, in this order.
Json creditPaymentNoticeBody(const CreditPaymentNotice &notice);

// The day picker for the paid-at moment: a year back to a day ahead of `now`, starting on the
// moment's day, brought into that span when it lies outside (an older stored moment).
DatePickRequest creditPaidAtDayRequest(const QDateTime &now, const QDateTime &current);

} // namespace korvane
