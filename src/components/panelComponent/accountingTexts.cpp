/*
 * Turns accounting codes into Turkish labels and typed dates into the form sent to the server.
 * Each label function keeps a constant table, built on its first call, and most of them search it
 * through lookUp(). Sources are searched separately because they treat blanks differently. The
 * date function uses no table, only two patterns tried in order.
 */
#include "components/panelComponent/accountingTexts.h"

#include "components/panelComponent/panelFormat.h"

#include <QHash>
#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace korvane {

namespace {

using Table = QHash<QString, QString>;

// Codes must be entered in capitals, since the searches capitalise only the code they look for. A
// code listed twice keeps its last text.
Table makeTable(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    Table table;
    for (const auto &[code, text] : rows)
        table.insert(QString::fromLatin1(code), QString::fromUtf8(text));
    return table;
}

// panelValue() trims the text and gives "-" for a missing or blank one; "-" is in no table, so it
// comes back as it is. " asset " gives "Varlık", while "foo" stays "foo".
QString lookUp(const Table &table, const Json &value)
{
    const QString code = panelValue(value);
    return table.value(panelUpper(code), code);
}

} // namespace

QString accountingAccountTypeText(const Json &value)
{
    static const Table table = makeTable({
        {"ASSET", "Varlık"},
        {"LIABILITY", "Borç / Yükümlülük"},
        {"EQUITY", "Özkaynak"},
        {"REVENUE", "Gelir"},
        {"EXPENSE", "Gider"},
    });
    return lookUp(table, value);
}

QString accountingNormalBalanceText(const Json &value)
{
    static const Table table = makeTable({{"DEBIT", "Borç"}, {"CREDIT", "Alacak"}});
    return lookUp(table, value);
}

QString accountingJournalStatusText(const Json &value)
{
    static const Table table = makeTable({{"POSTED", "İşlendi"}, {"REVERSED", "Geri Alındı"}});
    return lookUp(table, value);
}

QString accountingPeriodStatusText(const QString &value)
{
    static const Table table = makeTable({{"OPEN", "Açık"}, {"CLOSED", "Kapalı"}});
    // Wrapped as JSON so that a plain text follows the same trimming and "-" rule as the others.
    return lookUp(table, Json(toStd(value)));
}

QString accountingSourceText(const Json &value)
{
    static const Table table = makeTable({
        {"MANUAL_JOURNAL", "Manuel Yevmiye"},
        {"MANUAL_JOURNAL_REVERSAL", "Manuel Yevmiye Geri Alma"},
        {"SALES_INVOICE", "Satış Faturası"},
        {"INVOICE", "Satış Faturası"},
        {"PROFESSIONAL_RECEIPT", "E-SMM"},
        {"SMM", "E-SMM"},
        {"PURCHASE", "Alış Belgesi"},
        {"PURCHASE_INVOICE", "Alış Belgesi"},
        {"PERIOD_CLOSE", "Dönem Kapanışı"},
        {"ACCOUNT_COLLECTION", "Tahsilat"},
        {"COLLECTION", "Tahsilat"},
        {"ACCOUNT_PAYMENT", "Ödeme"},
        {"PAYMENT", "Ödeme"},
    });
    const QString raw = toQString(jsonText(value));
    if (raw.isEmpty())
        return QStringLiteral("-");
    // Only the search key is trimmed and capitalised: an unknown source is returned exactly as it
    // came, outer blanks included.
    return table.value(panelUpper(raw.trimmed()), raw);
}

// Only the shape is matched, not the calendar, and a text that fits neither pattern goes back
// trimmed.
QString accountingApiDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // ASCII digits only: other scripts' digits are not a date the server reads.
    static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    if (const QRegularExpressionMatch match = dayFirst.match(trimmed); match.hasMatch()) {
        // Padding gives the server's fixed width: "5.3.2025" becomes "2025-03-05".
        return match.captured(3) + u'-' + match.captured(2).rightJustified(2, u'0') + u'-'
               + match.captured(1).rightJustified(2, u'0');
    }
    // The pattern has no end anchor, so a date-time loses its time: "2025-03-15T21:30" becomes
    // "2025-03-15".
    if (yearFirst.match(trimmed).hasMatch())
        return trimmed.left(10);
    return trimmed;
}

} // namespace korvane
