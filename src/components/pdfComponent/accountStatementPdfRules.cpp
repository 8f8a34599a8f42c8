/*
 * Turns a statement's JSON into the texts, row heights, page split and totals its PDF prints.
 * statementPdfRows copies the movements into a list, and statementPages splits that list into
 * pages of indexes, so the indexes hold only for the list they were made from. Paging relies on
 * statementRowHeight, which must agree with what statementRowLines and statementRowHiddenLines
 * yield for the same row. Totals and warnings read the statement itself but keep the same entries
 * as the row list, so their count matches it. No state passes between calls, and results depend on
 * the arguments, including the day handed in.
 */
#include "components/pdfComponent/accountStatementPdfRules.h"

#include "components/panelComponent/rules/accountStatementFlags.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Returns a reference, not a copy, so the row must stay alive while the detail is in use.
const Json &detailOf(const Json &row) { return jsonMember(row, "documentDetail"); }

// Lines that are missing or not an array count as zero, which gives the row its base height and no
// hidden lines.
int lineCount(const Json &row)
{
    const Json &lines = jsonMember(detailOf(row), "lines");
    return lines.is_array() ? int(lines.size()) : 0;
}

// A missing or unreadable amount becomes 0, so sums can go on. Code that must tell "absent" from
// "zero" calls panelReadNumber itself.
double amountAt(const Json &map, const char *key) { return panelReadNumber(jsonMember(map, key)).value_or(0.0); }

// Goes through panelUpper because the callers compare with upper-case literals. A missing type
// becomes "-", matches none of them and ends in movementText.
QString rowType(const Json &row)
{
    return panelUpper(panelValue(jsonMember(row, "movementType"), QStringLiteral("-")));
}

QString movementText(const QString &type) { return panelAccountMovementText(Json(toStd(type))); }

} // namespace

// Entries that are not objects are dropped here; statementTotals applies the same test, and the
// two must stay alike.
std::vector<Json> statementPdfRows(const Json &statement)
{
    std::vector<Json> rows;
    const Json &items = jsonMember(statement, "items");
    if (items.is_array()) {
        for (const Json &item : items) {
            if (item.is_object())
                rows.push_back(item);
        }
    }
    // The printed order is the reverse of the order in "items".
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// The first two invoice lines take 39 each on a base of 55, and a third or later line adds a
// single 24 however many there are. So 0, 1, 2 and 3 lines give 55, 94, 133 and 157, and 10 lines
// still give 157.
double statementRowHeight(const Json &row)
{
    const int lines = lineCount(row);
    return std::clamp(lines, 0, 2) * 39.0 + 55.0 + (lines > 2 ? 24.0 : 0.0);
}

// Fills pages greedily in list order and never splits a row. With a budget of 300, rows of 157,
// 133 and 55 would put the first two on one page (290) and the third on the next, as 345 is over.
// A sum equal to the budget still fits.
std::vector<std::vector<int>> statementPages(const std::vector<Json> &rows)
{
    std::vector<std::vector<int>> pages;
    std::vector<int> page;
    double height = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        const double row = statementRowHeight(rows[std::size_t(i)]);
        // The check for an empty page lets a row taller than the whole budget take a page of its
        // own; without it an empty page would be pushed first.
        if (!page.empty() && height + row > kStatementPageBudget) {
            pages.push_back(std::move(page));
            // A moved-from vector has no guaranteed content, so it is cleared before being filled
            // again.
            page.clear();
            height = 0;
        }
        page.push_back(i);
        height += row;
    }
    // Pushes the last, partly filled page. With no rows it pushes one empty page, so the result
    // has at least one page.
    if (!page.empty() || pages.empty())
        pages.push_back(std::move(page));
    return pages;
}

QString statementDocumentNumber(const Json &statement, const QDate &today)
{
    QString id = panelValue(jsonMember(statement, "accountId"), QStringLiteral("CARI"));
    // Hyphens go before the cut to eight characters, so "ab12-cd34-ef" gives "AB12CD34" and not
    // "AB12-CD3". The number depends only on the account id and the day, so it repeats for the
    // same account within a day.
    id.remove(QLatin1Char('-'));
    return QStringLiteral("KRV-") + today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-')
           + panelUpper(id.left(8));
}

// Each run of other characters, path separators and spaces included, becomes one underscore. " Öz
// & Ak Ltd. " is trimmed, turns into "Öz_Ak_Ltd_" and ends as "Öz_Ak_Ltd".
QString statementFileName(const QString &name, const QDate &today)
{
    static const QRegularExpression others(QStringLiteral("[^a-zA-Z0-9çÇğĞıİöÖşŞüÜ]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString cleaned = name.trimmed();
    cleaned.replace(others, QStringLiteral("_"));
    cleaned.replace(underscores, QStringLiteral("_"));
    // Runs are already single underscores, so removing one character at each end is enough.
    if (cleaned.startsWith(QLatin1Char('_')))
        cleaned.remove(0, 1);
    if (cleaned.endsWith(QLatin1Char('_')))
        cleaned.chop(1);
    // A name that is empty or made only of replaced characters leaves nothing, so a fixed word
    // fills the gap.
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("Cari");
    return QStringLiteral("Korvane_Cari_Ekstre_") + cleaned + QLatin1Char('_') + today.toString(Qt::ISODate)
           + QStringLiteral(".pdf");
}

QString statementSavePath(const QString &chosen)
{
    // The test ignores case but the path keeps its spelling: "a.PDF" is returned as it is, while
    // "a.txt" becomes "a.txt.pdf".
    return chosen.toLower().endsWith(QLatin1String(".pdf")) ? chosen : chosen + QStringLiteral(".pdf");
}

QString statementShortDate(const QString &text)
{
    // These two words are the fallbacks statementPeriodLine passes in for an open start or end.
    // They are not dates, so they skip the date formatting; both places must use the same
    // spelling.
    if (text.isEmpty() || text == QStringLiteral("Başlangıç yok") || text == QStringLiteral("Güncel"))
        return text;
    return panelDateOnly(Json(toStd(text)));
}

QString statementPeriodLine(const Json &statement)
{
    const Json &period = jsonMember(statement, "period");
    return QStringLiteral("Dönem: ")
           + statementShortDate(panelValue(jsonMember(period, "from"), QStringLiteral("Başlangıç yok")))
           + QStringLiteral(" - ") + statementShortDate(panelValue(jsonMember(period, "to"), QStringLiteral("Güncel")));
}

QString statementRowDate(const Json &row)
{
    // Only a null movementDate gives way to createdAt; an empty string does not.
    const Json &date = jsonMember(row, "movementDate").is_null() ? jsonMember(row, "createdAt")
                                                                 : jsonMember(row, "movementDate");
    return panelDateOnly(date);
}

QString statementRowDueDate(const Json &row)
{
    // The due date in the document detail wins over the one on the row itself.
    QString due = panelValue(jsonMember(detailOf(row), "dueDate"), QString());
    if (due.isEmpty())
        due = panelValue(jsonMember(row, "dueDate"), QString());
    return due.isEmpty() ? QStringLiteral("-") : panelDateOnly(Json(toStd(due)));
}

QString statementRowTypeLabel(const Json &row)
{
    const QString type = rowType(row);
    if (type == QLatin1String("SALES_INVOICE"))
        return QStringLiteral("Açık Hesap");
    if (type == QLatin1String("COLLECTION"))
        return QStringLiteral("Tahsilat");
    if (type == QLatin1String("PAYMENT"))
        return QStringLiteral("Ödeme");
    if (type == QLatin1String("REVERSAL"))
        return QStringLiteral("Ters Kayıt");
    return movementText(type);
}

// A sales invoice without a filled detail object is not described by document type; it falls
// through to the row's note, with the movement text as the fallback.
QString statementRowDescription(const Json &row)
{
    const QString type = rowType(row);
    const Json &detail = detailOf(row);
    if (type == QLatin1String("SALES_INVOICE") && detail.is_object() && !detail.empty()) {
        const QString documentType = panelValue(jsonMember(detail, "documentType"), QString());
        if (documentType == QLatin1String("EFATURA"))
            return QStringLiteral("Satış • E-Fatura");
        if (documentType == QLatin1String("EARSIVFATURA"))
            return QStringLiteral("Satış • E-Arşiv");
        return QStringLiteral("Satış Faturası");
    }
    if (type == QLatin1String("COLLECTION"))
        return QStringLiteral("Cari tahsilat");
    if (type == QLatin1String("PAYMENT"))
        return QStringLiteral("Cari ödeme / iade");
    return panelMapValue(row, {QStringLiteral("note")}, movementText(type));
}

QString statementRowDocumentNo(const Json &row)
{
    const QString number = panelValue(jsonMember(detailOf(row), "documentNo"), QString());
    return !number.isEmpty() ? number : panelValue(jsonMember(row, "externalReference"), QStringLiteral("-"));
}

QString statementRunningBalanceText(const Json &row, const QString &currency)
{
    const double balance = amountAt(row, "runningBalance");
    // The minus sign is written here and panelMoney gets the magnitude, so -12.5 prints as "-"
    // followed by the text for 12.5. The statement's flags are not consulted;
    // statementPrintsRunningBalance answers whether the column may be filled.
    if (balance < 0)
        return QStringLiteral("-") + panelMoney(Json(std::fabs(balance)), currency);
    return panelMoney(Json(balance), currency);
}

QStringList statementAccountLines(const Json &account)
{
    const auto line = [&account](const QString &first, const QStringList &firstKeys, const QString &second,
                                 const QStringList &secondKeys) {
        return first + panelMapValue(account, firstKeys) + second + panelMapValue(account, secondKeys);
    };
    return {line(QStringLiteral("Vergi / Kimlik No: "),
                 {QStringLiteral("identifierNumber"), QStringLiteral("taxNumber"), QStringLiteral("identityNumber")},
                 QStringLiteral("    •    Vergi Dairesi: "),
                 {QStringLiteral("taxOfficeName"), QStringLiteral("taxOffice")}),
            line(QStringLiteral("Telefon: "),
                 {QStringLiteral("mobilePhone"), QStringLiteral("telephone"), QStringLiteral("phone")},
                 QStringLiteral("    •    E-posta: "), {QStringLiteral("email")})};
}

// Gives one entry per invoice line, two at most. An entry is added even when the line has no
// product text, so the number of entries matches the 39-unit steps in statementRowHeight.
std::vector<StatementLineTexts> statementRowLines(const Json &row, const QString &currency)
{
    std::vector<StatementLineTexts> texts;
    const Json &lines = jsonMember(detailOf(row), "lines");
    if (!lines.is_array())
        return texts;
    const QString separator = QStringLiteral("   •   ");
    for (std::size_t k = 0; k < std::min<std::size_t>(lines.size(), 2); ++k) {
        const Json &line = lines[k];
        // What the line does not carry is left out, never printed as a blank "-".
        QStringList product;
        const QString code = panelMapValue(line, {QStringLiteral("productCode")}, QString()).trimmed();
        if (!code.isEmpty())
            product.append(QStringLiteral("Kod ") + code);
        const QString name =
            panelMapValue(line, {QStringLiteral("productName"), QStringLiteral("description")}, QString()).trimmed();
        if (!name.isEmpty())
            product.append(QStringLiteral("Ürün: ") + name);
        // The first key that reads as a number wins, and a 0 counts as one. With none of them,
        // quantity times unit price is used: 3 at 25 gives 75, and a missing factor gives 0.
        std::optional<double> amount;
        for (const char *key : {"lineTotal", "netAmount", "lineExtensionAmount"}) {
            if ((amount = panelReadNumber(jsonMember(line, key))))
                break;
        }
        const double total = amount.value_or(amountAt(line, "quantity") * amountAt(line, "unitPrice"));
        QStringList amounts;
        // Quantity and unit price appear only when they can be read, while the total is appended
        // regardless, so the amounts text is never empty.
        if (panelReadNumber(jsonMember(line, "quantity"))) {
            // The unit by the name the screens give it ("C62" is "Adet").
            const QString unit =
                panelUnitName(panelMapValue(line, {QStringLiteral("unitName"), QStringLiteral("unitCode")}, QString()));
            amounts.append(QStringLiteral("Miktar: ") + panelNumber(jsonMember(line, "quantity"))
                           + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit));
        }
        if (panelReadNumber(jsonMember(line, "unitPrice")))
            amounts.append(QStringLiteral("Birim F.: ") + panelMoney(jsonMember(line, "unitPrice"), currency));
        amounts.append(QStringLiteral("Tutar: ") + panelMoney(Json(total), currency));
        texts.push_back(
            {product.isEmpty() ? QString() : QStringLiteral("└ ") + product.join(separator), amounts.join(separator)});
    }
    return texts;
}

// Above zero exactly when statementRowHeight adds its extra 24: five lines give 3, two or fewer
// give 0.
int statementRowHiddenLines(const Json &row) { return std::max(0, lineCount(row) - 2); }

// A positive balance is owed to the reader and a negative one is owed by them. The comparison with
// zero is exact, so even a tiny remainder picks a side.
QString statementBalanceLabel(double balance)
{
    return balance > 0   ? QStringLiteral("ALACAĞINIZ")
           : balance < 0 ? QStringLiteral("BORCUNUZ")
                         : QStringLiteral("GÜNCEL BAKİYE");
}

// Sums the base amounts over the whole statement, not per page. An item lacking an amount adds 0
// but is still counted.
StatementTotals statementTotals(const Json &statement)
{
    StatementTotals totals;
    const Json &items = jsonMember(statement, "items");
    if (!items.is_array())
        return totals;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        totals.debit += amountAt(item, "baseDebitAmount");
        totals.credit += amountAt(item, "baseCreditAmount");
        ++totals.count;
    }
    return totals;
}

// The checks are independent, so several warnings can appear together, in this fixed order.
QStringList statementPdfWarnings(const Json &statement)
{
    QStringList warnings;
    if (statementFlag(statement, "_itemsCut"))
        warnings.append(QStringLiteral("Bu ekstre dönemin tüm hareketlerini içermiyor: yalnız %1 hareket listelendi.")
                            .arg(statementTotals(statement).count));
    if (statementFlag(statement, "_itemsUnconfirmed"))
        warnings.append(QStringLiteral("Sunucu ekstrenin sonraki sayfasını vermedi: bu ekstrede %1 hareket listelendi; "
                                       "dönemde başka hareket olup olmadığı doğrulanamadı.")
                            .arg(statementTotals(statement).count));
    if (statementFlag(statement, "_offlineLocalStatement"))
        warnings.append(QStringLiteral("Sunucuya ulaşılamadı: ekstre bu bilgisayardaki kayıtlardan hazırlandı."));
    // Asks the same function that decides on the column, so this warning follows that decision.
    if (!statementPrintsRunningBalance(statement))
        warnings.append(QStringLiteral("Bakiye sütunu boş bırakıldı: dönem sonu bakiyesi doğrulanamadı."));
    return warnings;
}

bool statementPrintsRunningBalance(const Json &statement)
{
    return !statementFlag(statement, "_runningBalanceUnconfirmed");
}

} // namespace korvane
