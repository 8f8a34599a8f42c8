/*
 * Works out line amounts, finds the name to show for an account, makes random ids and checks three
 * accounting reports against each other. The line functions build on erpLineNet and round at each
 * step, so VAT comes from the net already rounded. The report check shares that rounding and reads
 * its figures through _num, where an unreadable value counts as 0.
 */
#include "components/panelComponent/rules/erpBusinessRules.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>

namespace korvane {

namespace {

// A report value: numbers as they are, anything else read from its text, 0 when that fails.
double _num(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    bool ok = false;
    // Only a point is read as the decimal mark, so the text "1,5" fails and counts as 0.
    const double number = toQString(jsonText(value)).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

QString trimmedText(const Json &value) { return toQString(jsonText(value)).trimmed(); }

// The first key with a usable text wins, so the order of the list is the order of preference.
QString namedBy(const Json &record)
{
    static const std::array<const char *, 6> keys = {"accountName", "account_name", "name",
                                                     "title",       "shortName",    "legalName"};
    for (const char *key : keys) {
        const QString text = trimmedText(jsonMember(record, key));
        if (!text.isEmpty() && text != u"-")
            return text;
    }
    const Json &account = jsonMember(record, "account");
    if (account.is_object()) {
        // The nested call may answer with the account's own code, which then wins over this
        // record's `code`.
        const QString nested = namedBy(account);
        if (nested != u"-")
            return nested;
    }
    // A blank `code` is the answer even when `accountCode` is set.
    const Json &code = jsonMember(record, "code");
    const QString text = trimmedText(code.is_null() ? jsonMember(record, "accountCode") : code);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double erpRound2(double value) { return std::round(value * 100.0) / 100.0; }

double erpLineNet(double quantity, double unitPrice, double discountRate)
{
    const double gross = quantity * unitPrice;
    // The rate is a percentage: 3 × 10 with a discount of 20 gives 30 - 6 = 24.
    return erpRound2(gross - gross * discountRate / 100.0);
}

double erpLineVat(double quantity, double unitPrice, double vatRate, double discountRate)
{
    return erpRound2(erpLineNet(quantity, unitPrice, discountRate) * vatRate / 100.0);
}

double erpLineGrand(double quantity, double unitPrice, double vatRate)
{
    // The discount is left to the default argument of erpLineNet. 3 × 3.33 at 20 percent gives
    // 9.99 + 2.00 = 11.99.
    const double net = erpLineNet(quantity, unitPrice);
    return erpRound2(net + erpRound2(net * vatRate / 100.0));
}

bool erpNearlyEqual(double a, double b) { return std::abs(a - b) <= 0.01; }

QString erpAccountDisplayName(const Json &record) { return namedBy(record); }

QString erpUuidV4()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes{};
    // Takes each word's lowest byte first: byte 5 is word 1 shifted right by 8.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    // These two lines set the version digit to 4 and the variant bits to 10; the other 122 bits
    // stay random.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += u'-';
        text += QLatin1Char(digits[bytes[i] >> 4]);
        text += QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return text;
}

Json erpEvaluateAccountingConsistency(const Json &balanceSheet, const Json &summary, const Json &trialBalance)
{
    const Json &totals = jsonMember(trialBalance, "totals");
    const double debit = _num(jsonMember(totals, "debit"));
    const double credit = _num(jsonMember(totals, "credit"));
    const double equationDifference = erpRound2(_num(jsonMember(balanceSheet, "equationDifference")));

    const Json &summarySheet = jsonMember(summary, "balanceSheet");
    double sides = 0;
    for (const char *side : {"assets", "liabilities", "equity"}) {
        const Json &reported = jsonMember(balanceSheet, side);
        // A side of the balance sheet may be a map with a `total` or the figure itself; the
        // summary's sides are read as plain figures.
        const Json &reportSide = reported.is_object() ? jsonMember(reported, "total") : reported;
        // Absolute values keep opposite errors from cancelling out: 5 too much in assets and 5 too
        // little in equity add up to 10.
        sides += std::abs(erpRound2(_num(reportSide) - _num(jsonMember(summarySheet, side))));
    }
    const double summaryDifference = erpRound2(sides);

    Json result = Json::object();
    result["journalDifference"] = erpRound2(debit - credit);
    result["journalBalanced"] = erpNearlyEqual(debit, credit);
    result["equationDifference"] = equationDifference;
    result["balanceSheetBalanced"] = std::abs(equationDifference) <= 0.01;
    result["summaryDifference"] = summaryDifference;
    // The sum covers three sides, so a difference of 0.01 on each still passes.
    result["summaryConsistent"] = summaryDifference <= 0.03;
    result["debitTotal"] = erpRound2(debit);
    result["creditTotal"] = erpRound2(credit);
    return result;
}

} // namespace korvane
