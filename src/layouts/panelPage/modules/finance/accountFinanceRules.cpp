/*
 * Turns the JSON of an account, its balance, its pagination and its movements into the texts,
 * amounts and choices that the finance screens show, without touching a widget. Values are read
 * through the panel helpers, and missing or blank ones get a fallback here. The functions build on
 * each other: the header starts from the account type, the metrics take their count from
 * accountMovementTotal, and the card texts take their amounts from accountMovementFigures. Results
 * depend on the arguments alone, so the functions may be called in any order.
 */
#include "layouts/panelPage/modules/finance/accountFinanceRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

double numberOr(const Json &value, double fallback) { return panelReadNumber(value).value_or(fallback); }

// A count as the server may write it: 57, "57" or 57.0; none when it is not a whole number.
std::optional<long long> wholeCount(const Json &value)
{
    const std::optional<double> number = panelReadNumber(value);
    // The finite check comes first because an infinity equals its own floor and would pass as
    // whole. 57.5 fails the floor comparison (57 is not 57.5) and yields none.
    if (!number || !std::isfinite(*number) || std::floor(*number) != *number)
        return std::nullopt;
    return static_cast<long long>(*number);
}

// The side in capitals, so that the comparisons in accountFinanceMetrics need only one spelling. A
// missing or blank side reads as CLOSED.
QString upperSide(const Json &balance)
{
    QString side = panelUpper(panelMapValue(balance, {QStringLiteral("balanceSide")}, QString()).trimmed());
    return side.isEmpty() ? QStringLiteral("CLOSED") : side;
}

} // namespace

QString accountFinanceId(const Json &account)
{
    return panelMapValue(account, {QStringLiteral("id")}, QString()).trimmed();
}

QString accountFinanceType(const Json &account)
{
    return panelMapValue(account, {QStringLiteral("accountType"), QStringLiteral("type")}, QStringLiteral("CUSTOMER"))
        .trimmed();
}

QString accountFinancePhone(const Json &account)
{
    return panelMapValue(account, {QStringLiteral("mobilePhone"), QStringLiteral("telephone"), QStringLiteral("phone")},
                         QString());
}

AccountFinanceHeader accountFinanceHeader(const Json &account)
{
    const QString type = accountFinanceType(account);
    // The capitals serve the comparisons only; the subtitle hands the type on as the account holds
    // it.
    const QString upper = panelUpper(type);
    AccountFinanceHeader header;
    header.name = panelMapValue(account, {QStringLiteral("accountName"), QStringLiteral("name")}).trimmed();
    header.subtitle = panelMapValue(account, {QStringLiteral("accountCode"), QStringLiteral("code")}).trimmed()
                      + QStringLiteral(" • ") + panelAccountTypeText(Json(toStd(type)));
    // BOTH can be collected from like CUSTOMER, but only a pure CUSTOMER gets the label that also
    // names a refund.
    header.collection = upper == QLatin1String("CUSTOMER") || upper == QLatin1String("BOTH");
    header.paymentLabel = upper == QLatin1String("CUSTOMER") ? QStringLiteral("Ödeme / İade")
                                                             : QStringLiteral("Ödeme Yap");
    return header;
}

// Each side is judged on its own: a 1280 × 710 window gives 1120 × 653, the height being 710 ×
// 0.92 = 653.2 with the fraction cut off.
QSize accountFinanceDialogSize(const QSize &window)
{
    const int width = window.width() >= 1180 ? 1120 : int(window.width() * 0.96);
    const int height = window.height() >= 820 ? 760 : int(window.height() * 0.92);
    return {width, height};
}

std::vector<AccountMetric> accountFinanceMetrics(const Json &balance, const Json &pagination,
                                                 const std::vector<Json> &items)
{
    // Asking for an empty fallback and trimming lets a currency of blanks end up as TRY, just like
    // a missing one.
    QString currency = panelMapValue(balance, {QStringLiteral("currencyCode")}, QString()).trimmed();
    if (currency.isEmpty())
        currency = QStringLiteral("TRY");
    const QString side = upperSide(balance);
    const double amount = numberOr(jsonMember(balance, "balance"), 0.0);

    AccountMetric position;
    position.title = panelBalanceSideText(Json(toStd(side)));
    // The amount goes without its sign, because the title and caption already say which way the
    // balance leans: -250 on the PAYABLE side shows as 250.
    position.value = panelMoney(Json(std::fabs(amount)), currency);
    if (side == QLatin1String("RECEIVABLE")) {
        position.caption = QStringLiteral("Bu cariden tahsil etmeniz gereken güncel tutar.");
    } else if (side == QLatin1String("PAYABLE")) {
        position.caption = QStringLiteral("Bu cariye ödemeniz gereken güncel tutar.");
    } else {
        position.caption = QStringLiteral("Cari hesabın güncel bakiyesi sıfır.");
    }
    position.tone = side == QLatin1String("PAYABLE")  ? AccountMetricTone::Amber
                    : side == QLatin1String("CLOSED") ? AccountMetricTone::Muted
                                                      : AccountMetricTone::Green;
    position.icon = side == QLatin1String("PAYABLE") ? AccountMetricIcon::ArrowUp : AccountMetricIcon::ArrowDown;

    // A missing total also goes through accountMovementTotal, which then counts the rows. A total
    // such as 57.5 is not a whole count either, so its own text is shown instead of the row count.
    const Json &total = jsonMember(pagination, "total");
    // A total that is not a number at all is shown as it came.
    const QString count = total.is_null() || wholeCount(total)
                              ? QString::number(accountMovementTotal(pagination, items))
                              : toQString(jsonText(total));
    // The totals are passed as raw JSON, so how a missing total looks is left to panelMoney,
    // whereas a missing balance was already turned into 0 above.
    return {position,
            {QStringLiteral("Toplam Borç Hareketi"), panelMoney(jsonMember(balance, "debitTotal"), currency),
             QStringLiteral("Cari hesabı borçlandıran hareketlerin toplamı."), AccountMetricTone::Blue,
             AccountMetricIcon::Debit},
            {QStringLiteral("Toplam Alacak Hareketi"), panelMoney(jsonMember(balance, "creditTotal"), currency),
             QStringLiteral("Cari hesabı alacaklandıran hareketlerin toplamı."), AccountMetricTone::Indigo,
             AccountMetricIcon::Credit},
            {QStringLiteral("Kayıtlı Hareket"), count,
             QStringLiteral("Bu cari için erişebildiğiniz toplam hareket sayısı."), AccountMetricTone::Green,
             AccountMetricIcon::Count}};
}

std::vector<AccountChoice> accountMovementTypeChoices()
{
    // The entry with the empty value stands first on purpose: AccountChoiceField::setValue falls
    // back to the first entry when a value is unknown, which here means no filter.
    std::vector<AccountChoice> choices{{QString(), QStringLiteral("Tüm Hareketler")}};
    // The code is the value of the entry and the Turkish text only its label, so a label can
    // change without touching what is filtered.
    for (const char *code : {"OPENING", "SALES_INVOICE", "PURCHASE_INVOICE", "COLLECTION", "PAYMENT",
                             "DEBIT_ADJUSTMENT", "CREDIT_ADJUSTMENT", "REVERSAL"})
        choices.push_back({QString::fromLatin1(code), panelAccountMovementText(Json(code))});
    return choices;
}

long long accountMovementTotal(const Json &pagination, const std::vector<Json> &items)
{
    // A whole number written as 57.0 still reads 57.
    const std::optional<long long> total = wholeCount(jsonMember(pagination, "total"));
    // Without a total the row count is final: the waiting rows are already among the items, and
    // adding them again would count them twice.
    if (!total)
        return static_cast<long long>(items.size());
    // The server's total leaves out what it has not been sent yet; the page lists those too.
    const auto waiting = std::count_if(items.begin(), items.end(), [](const Json &row) {
        // Only a JSON true marks a waiting row; a missing mark or the text "true" does not count.
        return jsonMember(row, "_offlinePending") == Json(true);
    });
    // With a total of 57 and two waiting rows on the page the result is 59.
    return *total + waiting;
}

QString accountPagerText(int offset, int itemCount, long long total)
{
    if (total == 0)
        return QStringLiteral("0 kayıt");
    // The end is held to the total: offset 40 with 20 items and a total of 57 gives 57, not 60.
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    const long long last = std::clamp<long long>(offset + itemCount, 0, std::max<long long>(total, 0));
    return QStringLiteral("%1-%2 / %3").arg(offset + 1).arg(last).arg(total);
}

bool accountPagerHasPrevious(int offset) { return offset >= 1; }

bool accountPagerHasNext(const Json &pagination)
{
    const Json &hasMore = jsonMember(pagination, "hasMore");
    // The type is tested before the value is read, so a missing or non-boolean hasMore simply
    // means there is no next page.
    return hasMore.is_boolean() && hasMore.get<bool>();
}

// The step of 20 must stay equal to the one in accountNextOffset, or going forward and back would
// not return to the same rows. An offset of 10 goes back to 0, not to -10.
int accountPreviousOffset(int offset) { return std::max(0, offset - 20); }
int accountNextOffset(int offset) { return offset + 20; }

AccountMovementFigures accountMovementFigures(const Json &movement)
{
    AccountMovementFigures figures;
    figures.baseDebit = numberOr(jsonMember(movement, "baseDebitAmount"), 0.0);
    figures.baseCredit = numberOr(jsonMember(movement, "baseCreditAmount"), 0.0);
    // The base amounts must be read before this line because they form the fallback: a debit of
    // 100 and a credit of 30 without balanceDelta give an effect of 70.
    figures.effect = numberOr(jsonMember(movement, "balanceDelta"), figures.baseDebit - figures.baseCredit);
    figures.debit = numberOr(jsonMember(movement, "debitAmount"), 0.0);
    figures.credit = numberOr(jsonMember(movement, "creditAmount"), 0.0);
    figures.currency = panelUpper(panelValue(jsonMember(movement, "currencyCode"), QStringLiteral("TRY")));
    return figures;
}

namespace {

// A collection or payment the user gave as a day only is sent as that day's noon in UTC (the day
// then reads the same in every time zone): it shows its day alone ("31.01.2025"), never the hour
// the noon falls on here ("15:00" in Istanbul). A day written as a day is a day too; any other
// moment shows its local date and time.
QString movementDateText(const Json &value)
{
    // Static, so the pattern is compiled once and not for each movement.
    static const QRegularExpression dayOnly(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (value.is_string() && dayOnly.match(toQString(value.get<std::string>()).trimmed()).hasMatch())
        return panelDateOnly(value);
    const std::optional<QDateTime> moment = panelReadDateTime(value);
    // The match is exact to the millisecond: 12:00:00 UTC shows the day alone, 12:00:01 shows the
    // local date and time. The day is taken from the UTC value as well, so the local zone cannot
    // shift it.
    if (moment && moment->toUTC().time() == QTime(12, 0))
        return moment->toUTC().date().toString(QStringLiteral("dd.MM.yyyy"));
    return panelDate(value);
}

} // namespace

AccountMovementCardTexts accountMovementCardTexts(const Json &movement, bool detailed)
{
    const AccountMovementFigures figures = accountMovementFigures(movement);
    AccountMovementCardTexts texts;
    texts.kind = panelAccountMovementText(jsonMember(movement, "movementType"));
    // A blank movement date counts as missing, like every other value the card reads.
    const Json &date = jsonMember(movement, "movementDate");
    // When this is false the card falls back to createdAt, which goes through panelDate directly
    // and so skips the noon rule.
    const bool dated = !date.is_null() && !(date.is_string() && toQString(date.get<std::string>()).trimmed().isEmpty());
    // A collection or payment entered without a time shows its day only.
    texts.date = dated ? movementDateText(date) : panelDate(jsonMember(movement, "createdAt"));
    texts.note = panelValue(jsonMember(movement, "note"), QStringLiteral("Açıklama girilmemiş"));
    // An effect of zero counts as incoming and gets the plus sign. For a negative effect no sign
    // is added here, because the formatted amount brings its own minus.
    texts.incoming = figures.effect >= 0;
    texts.effect =
        (texts.incoming ? QStringLiteral("+") : QString()) + panelMoney(Json(figures.effect), QStringLiteral("TRY"));
    if (!detailed)
        return texts;
    // Only amounts above zero get a line, so a movement with just a debit does not also list an
    // empty credit.
    if (figures.baseDebit > 0)
        texts.details.append(QStringLiteral("Borç: ") + panelMoney(Json(figures.baseDebit), QStringLiteral("TRY")));
    if (figures.baseCredit > 0)
        texts.details.append(QStringLiteral("Alacak: ") + panelMoney(Json(figures.baseCredit), QStringLiteral("TRY")));
    // The foreign amount is listed only when it differs in currency from the base lines above.
    // Should both sides be filled, the debit is the one shown.
    if (figures.currency != QLatin1String("TRY") && (figures.debit > 0 || figures.credit > 0))
        texts.details.append(QStringLiteral("Döviz Tutarı: ")
                             + panelMoney(Json(figures.debit > 0 ? figures.debit : figures.credit), figures.currency));
    const QString reference = panelValue(jsonMember(movement, "externalReference"), QString());
    if (!reference.isEmpty())
        texts.details.append(QStringLiteral("Referans: ") + reference);
    return texts;
}

} // namespace korvane
