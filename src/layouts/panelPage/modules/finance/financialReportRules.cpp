/*
 * Turns report JSON into the labels, amounts, flags and icon choices that the report widgets draw,
 * without touching a widget. Each builder takes one report, reaches nested maps through part() and
 * formats the values through money(), plain() or a code table, so an incomplete report still
 * yields its full set of tiles and lines. Lists pass through reportList() first, so elements that
 * are not maps are gone before rows are built or counted. The functions keep no state between
 * calls apart from constant tables built on first use.
 */
#include "layouts/panelPage/modules/finance/financialReportRules.h"

#include "components/panelComponent/rules/accountingTexts.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "services/offline/offlineEffects.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The result is a reference that may point into `map`, so the map has to live as long as the
// result is used. part() returns a new map by value: callers either name that copy first or use
// the member up within the same expression.
const Json &member(const Json &map, const char *key) { return jsonMember(map, key); }

// A nested part read through reportMap: a missing or odd part reads as empty.
Json part(const Json &map, const char *key) { return reportMap(member(map, key)); }

QString money(const Json &value) { return panelMoney(value); }

// A sign as the views judge it: missing or unreadable counts as zero, that is as not negative.
bool notNegative(const Json &value) { return offlineNumber(value) >= 0; }

// The amount without its sign; "-" when there is none to read.
QString absoluteMoney(const Json &value)
{
    // A value read as -40 is written as 40. An unreadable one is handed to panelMoney unchanged,
    // so its placeholder is the same as the one money() gives.
    const std::optional<double> number = panelReadNumber(value);
    return number ? panelMoney(Json(std::abs(*number))) : panelMoney(value);
}

QString plain(const Json &map, const char *key) { return panelMapValue(map, {QString::fromLatin1(key)}); }

// "code • name" of an account, "-" for each part that is missing.
QString codeAndName(const Json &map) { return plain(map, "code") + QStringLiteral(" • ") + plain(map, "name"); }

} // namespace

// ---- Screen ----

const std::vector<FinancialReportTab> &financialReportTabs()
{
    // The keys are compared again as plain texts in makeFinancialReportView(), which builds
    // nothing for a key it does not know, so a tab added or renamed here needs the same change
    // there. The table is built once and lives until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<FinancialReportTab> tabs = {
        {QStringLiteral("summary"), QStringLiteral("Finansal Özet"), QStringLiteral("FINANCIAL_SUMMARY")},
        {QStringLiteral("profitloss"), QStringLiteral("Kâr / Zarar"), QStringLiteral("PROFIT_LOSS")},
        {QStringLiteral("balance"), QStringLiteral("Bilanço"), QStringLiteral("BALANCE_SHEET")},
        {QStringLiteral("trial"), QStringLiteral("Mizan"), QStringLiteral("TRIAL_BALANCE")},
        {QStringLiteral("vat"), QStringLiteral("KDV Özeti"), QStringLiteral("VAT_SUMMARY")},
        {QStringLiteral("cashflow"), QStringLiteral("Nakit Akışı"), QStringLiteral("CASH_FLOW")},
        {QStringLiteral("ledger"), QStringLiteral("Büyük Defter"), std::nullopt},
    };
    return tabs;
}

std::optional<QString> financialReportSnapshotType(const QString &tab)
{
    for (const FinancialReportTab &entry : financialReportTabs()) {
        // The ledger is found and returns its own nullopt from here, while an unknown key falls
        // out of the loop to the other one; the caller cannot tell the two apart.
        if (entry.key == tab)
            return entry.snapshotType;
    }
    return std::nullopt;
}

QString financialReportsTitle(const QString &tab)
{
    return tab == QLatin1String("cashflow") ? QStringLiteral("Nakit Akışı") : QStringLiteral("Finansal Raporlar");
}

QDate financialReportPickerStart(const QString &input, const QDate &today)
{
    // Surrounding blanks are dropped, but the pattern is strict: a day that does not exist, such
    // as 30 February, or one typed day first gives an invalid date and so falls back to `today`.
    const QDate day = QDate::fromString(input.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day : today;
}

std::vector<FormChoice> financialReportBranchChoices(const std::vector<Json> &branches)
{
    // The leading entry carries no value, which is how "no branch filter" is told apart from any
    // real branch.
    std::vector<FormChoice> choices{{QStringLiteral("Erişebildiğim Tüm Şubeler"), std::nullopt}};
    for (const Json &branch : branches) {
        const QString label = panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")}).trimmed();
        // No branch is left out: one with a blank name shows as "-", and one without an `id` or
        // with a repeated one still gets its own entry, in contrast to the ledger account list.
        choices.push_back({label.isEmpty() ? QStringLiteral("-") : label, toQString(jsonText(member(branch, "id")))});
    }
    return choices;
}

// ---- Reading a report ----

Json reportMap(const Json &value) { return value.is_object() ? value : Json::object(); }

std::vector<Json> reportList(const Json &value)
{
    // Elements are copied in their order, so the result does not depend on `value` staying alive.
    // A list of a map, a number, null and another map gives two elements.
    std::vector<Json> items;
    if (!value.is_array())
        return items;
    for (const Json &element : value) {
        if (element.is_object())
            items.push_back(element);
    }
    return items;
}

// Whatever is not a map is empty too, be it null, a text or a list, so callers need no type check
// of their own before laying out a report.
bool reportIsEmpty(const Json &report) { return !report.is_object() || report.empty(); }

QString cashFlowCategoryText(const Json &value)
{
    // Built at the first call and reused for each later row.
    static const PanelCodeTable table = panelCodeTable({
        {"OPERATING", "İşletme Faaliyetleri"},
        {"INVESTING", "Yatırım Faaliyetleri"},
        {"FINANCING", "Finansman Faaliyetleri"},
        {"UNCLASSIFIED", "Sınıflandırılmamış"},
    });
    return panelCodeText(table, value);
}

// ---- Views ----

std::vector<ReportMetric> financialSummaryMetrics(const Json &report)
{
    // Named, not used in passing, because `net` refers into this copy; a reference taken from an
    // unnamed part() result would dangle after the line. The same holds for cashFlow and cashNet.
    const Json profitLoss = part(report, "profitLoss");
    const Json &net = member(profitLoss, "net");
    const Json cashFlow = part(report, "cashFlow");
    const Json &cashNet = member(cashFlow, "net");
    // Only the two net tiles follow the sign: a net of -5 is not highlighted, while 0 or a missing
    // net is. The other four flags are fixed by the kind of figure, whatever its amount.
    return {
        {QStringLiteral("Gelir"), money(member(profitLoss, "revenue")), ReportMetricIcon::Revenue, true},
        {QStringLiteral("Gider"), money(member(profitLoss, "expenses")), ReportMetricIcon::Expense, false},
        {QStringLiteral("Net Sonuç"), money(net), ReportMetricIcon::Result, notNegative(net)},
        {QStringLiteral("Nakit Net"), money(cashNet), ReportMetricIcon::Cash, notNegative(cashNet)},
        {QStringLiteral("Stok Değeri"), money(member(part(report, "inventory"), "value")), ReportMetricIcon::Stock,
         true},
        {QStringLiteral("Net KDV"), money(member(part(report, "vat"), "netPayable")), ReportMetricIcon::Tax, false},
    };
}

std::vector<ReportLine> financialSummaryBalanceLines(const Json &report)
{
    // Here `assets`, `liabilities` and `equity` are amounts themselves. In the balance sheet
    // report the same keys hold maps with a `total` and `items`, so the two shapes cannot share a
    // reader.
    const Json sheet = part(report, "balanceSheet");
    return {
        {QStringLiteral("Varlıklar"), money(member(sheet, "assets")), false},
        {QStringLiteral("Borç / Yükümlülükler"), money(member(sheet, "liabilities")), false},
        {QStringLiteral("Özkaynak"), money(member(sheet, "equity")), false},
        {QStringLiteral("Cari Dönem Sonucu"), money(member(sheet, "currentPeriodResult")), false},
        {QStringLiteral("Denklem Farkı"), money(member(sheet, "equationDifference")), true},
    };
}

ReportRowSection accountReportSection(const QString &title, const Json &items)
{
    ReportRowSection section;
    section.title = title;
    const std::vector<Json> accounts = reportList(items);
    // Counts the elements that become rows, not the raw list: a map and a null read as 1. With
    // none, the subtitle says 0 and emptyText stands below it.
    section.subtitle = QString::number(accounts.size()) + QStringLiteral(" muhasebe hesabı");
    section.emptyText = QStringLiteral("Bu bölümde raporlanacak hesap hareketi bulunmuyor.");
    for (const Json &account : accounts) {
        // The value on the right is the account's own `amount` from the report; it is not worked
        // out from the debit and credit beside it.
        section.rows.push_back({codeAndName(account),
                                accountingAccountTypeText(member(account, "accountType")) + QStringLiteral(" • Borç ")
                                    + money(member(account, "debitTotal")) + QStringLiteral(" • Alacak ")
                                    + money(member(account, "creditTotal")),
                                money(member(account, "amount"))});
    }
    return section;
}

std::vector<ReportMetric> profitLossMetrics(const Json &report)
{
    // Refers straight into the caller's report, which outlives this call, so no named copy is
    // needed as it is in financialSummaryMetrics().
    const Json &net = member(report, "netProfitLoss");
    return {
        {QStringLiteral("Toplam Gelir"), money(member(part(report, "revenue"), "total")), ReportMetricIcon::Revenue,
         true},
        {QStringLiteral("Toplam Gider"), money(member(part(report, "expenses"), "total")), ReportMetricIcon::Expense,
         false},
        {QStringLiteral("Net Kâr / Zarar"), money(net), ReportMetricIcon::Result, notNegative(net)},
    };
}

std::vector<ReportRowSection> profitLossSections(const Json &report)
{
    // Both sections are returned even if a part is missing: `items` is then no list, and
    // accountReportSection() gives a section without rows that shows its empty text.
    return {accountReportSection(QStringLiteral("Gelir Hesapları"), member(part(report, "revenue"), "items")),
            accountReportSection(QStringLiteral("Gider Hesapları"), member(part(report, "expenses"), "items"))};
}

std::vector<ReportMetric> balanceSheetMetrics(const Json &report)
{
    // Sits at the top level of this report, whereas the summary report keeps the same key inside
    // its `balanceSheet` part.
    const Json &result = member(report, "currentPeriodResult");
    return {
        {QStringLiteral("Toplam Varlık"), money(member(part(report, "assets"), "total")), ReportMetricIcon::Assets,
         true},
        {QStringLiteral("Toplam Yükümlülük"), money(member(part(report, "liabilities"), "total")),
         ReportMetricIcon::Liabilities, false},
        {QStringLiteral("Özkaynak"), money(member(part(report, "equity"), "total")), ReportMetricIcon::Equity, true},
        {QStringLiteral("Dönem Sonucu"), money(result), ReportMetricIcon::Result, notNegative(result)},
    };
}

std::vector<ReportRowSection> balanceSheetSections(const Json &report)
{
    // The order here is the order of the cards on screen. The result of the period has no section
    // of its own and shows only as a tile.
    return {accountReportSection(QStringLiteral("Varlıklar"), member(part(report, "assets"), "items")),
            accountReportSection(QStringLiteral("Borç / Yükümlülükler"), member(part(report, "liabilities"), "items")),
            accountReportSection(QStringLiteral("Özkaynak"), member(part(report, "equity"), "items"))};
}

ReportRowSection trialBalanceSection(const Json &report)
{
    ReportRowSection section;
    section.title = QStringLiteral("Mizan");
    section.subtitle = QStringLiteral("Hesapların dönem içindeki toplam borç, alacak ve kalan bakiyeleri.");
    section.emptyText = QStringLiteral("Bu dönem için mizan hareketi bulunmuyor.");
    for (const Json &item : reportList(member(report, "items"))) {
        // The side carries the direction, so the balance is shown without its sign.
        section.rows.push_back({codeAndName(item),
                                QStringLiteral("Borç ") + money(member(item, "debitTotal"))
                                    + QStringLiteral(" • Alacak ") + money(member(item, "creditTotal")),
                                accountingNormalBalanceText(member(item, "balanceSide")) + QStringLiteral(": ")
                                    + absoluteMoney(member(item, "balance"))});
    }
    return section;
}

std::vector<ReportLine> trialBalanceTotals(const Json &report)
{
    // Totals are read from the report and not summed from the rows, so elements that reportList()
    // drops do not change them.
    const Json totals = part(report, "totals");
    return {{QStringLiteral("Toplam Borç"), money(member(totals, "debit")), true},
            {QStringLiteral("Toplam Alacak"), money(member(totals, "credit")), true}};
}

std::vector<ReportMetric> vatMetrics(const Json &report)
{
    std::vector<ReportMetric> metrics{
        {QStringLiteral("İndirilecek KDV"), money(member(report, "deductibleVat")), ReportMetricIcon::Tax, true},
        {QStringLiteral("Hesaplanan KDV"), money(member(report, "calculatedVat")), ReportMetricIcon::Tax, false},
    };
    // The sign picks the label as well as the colour. A net of -300 becomes "Devreden KDV" with
    // 300, highlighted; 0 or an unreadable net stays "Ödenecek Net KDV". One of the two is added
    // in either case, so there are three tiles.
    const Json &net = member(report, "netVatPayable");
    if (notNegative(net))
        metrics.push_back({QStringLiteral("Ödenecek Net KDV"), money(net), ReportMetricIcon::Result, false});
    else
        metrics.push_back({QStringLiteral("Devreden KDV"), absoluteMoney(net), ReportMetricIcon::Result, true});
    return metrics;
}

std::vector<ReportMetric> cashFlowMetrics(const Json &report)
{
    // Kept by name because `net` refers into it until the tiles are built.
    const Json actual = part(report, "actual");
    const Json &net = member(actual, "net");
    return {
        {QStringLiteral("Nakit Girişi"), money(member(actual, "totalInflow")), ReportMetricIcon::Revenue, true},
        {QStringLiteral("Nakit Çıkışı"), money(member(actual, "totalOutflow")), ReportMetricIcon::Expense, false},
        {QStringLiteral("Net Nakit"), money(net), ReportMetricIcon::Cash, notNegative(net)},
    };
}

ReportRowSection cashFlowGroupSection(const Json &report)
{
    ReportRowSection section;
    section.title = QStringLiteral("Gerçekleşen Nakit Akışı");
    section.subtitle = QStringLiteral("Muhasebe kayıtlarının nakit akış kategorilerine göre dağılımı.");
    section.emptyText = QStringLiteral("Bu dönemde sınıflandırılmış nakit hareketi yok.");
    // reportList() returns copies, so the loop does not depend on the temporary map that part()
    // made for it.
    for (const Json &group : reportList(member(part(report, "actual"), "groups"))) {
        section.rows.push_back({cashFlowCategoryText(member(group, "category")),
                                QStringLiteral("Giriş ") + money(member(group, "inflow")) + QStringLiteral(" • Çıkış ")
                                    + money(member(group, "outflow")),
                                money(member(group, "net"))});
    }
    return section;
}

ReportRowSection cashFlowProjectionSection(const Json &report)
{
    ReportRowSection section;
    section.title = QStringLiteral("Vade Bazlı Nakit Projeksiyonu");
    section.subtitle = QStringLiteral("Cari hareketlerin vade tarihleri üzerinden planlanan tahsilat ve ödemeler.");
    section.emptyText = QStringLiteral("Projeksiyon oluşturacak vadeli hareket bulunmuyor.");
    for (const Json &item : reportList(member(part(report, "projection"), "items"))) {
        // Tested before the row is added, so the section stops at exactly kCashFlowProjectionRows:
        // of 250 items the first 100 are shown, in the order received. Elements that are not maps
        // were dropped earlier and use up no row. The cast keeps the comparison between two signed
        // numbers.
        if (static_cast<int>(section.rows.size()) == kCashFlowProjectionRows)
            break;
        // The row has no net figure: expected receipts stand in the detail and payments take the
        // place of the value on the right.
        section.rows.push_back({panelDateOnly(member(item, "dueDate")),
                                QStringLiteral("Beklenen tahsilat ") + money(member(item, "scheduledReceivables")),
                                QStringLiteral("Ödeme ") + money(member(item, "scheduledPayables"))});
    }
    return section;
}

// ---- General ledger ----

std::vector<FormChoice> ledgerAccountChoices(const std::vector<Json> &chart)
{
    // codeAndName writes the labels, so the list names an account just as the report rows and the
    // ledger's title do.
    return choicesLedBy(QStringLiteral("Hesap seçin"), uniqueRecordIdChoices(chart, &codeAndName));
}

std::optional<QString> ledgerChosenAccount(const std::vector<FormChoice> &choices, const std::optional<QString> &chosen)
{
    // Empty text counts as no choice and is turned away before the search, so it cannot match an
    // entry whose identifier is empty text.
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    for (const FormChoice &choice : choices) {
        // Both sides are optionals and `chosen` holds a value by now, so the leading "Hesap seçin"
        // entry, which holds none, never matches.
        if (choice.value == chosen)
            return chosen;
    }
    return std::nullopt;
}

ReportRowSection ledgerSection(const Json &ledger)
{
    ReportRowSection section;
    // A ledger without an `account` part still gets a title, "- • -".
    section.title = codeAndName(part(ledger, "account"));
    section.subtitle = QStringLiteral("Açılış: ") + money(member(ledger, "openingBalance"))
                       + QStringLiteral(" • Kapanış: ") + money(member(ledger, "closingBalance"));
    section.emptyText = QStringLiteral("Seçilen dönemde hesap hareketi bulunmuyor.");
    for (const Json &item : reportList(member(ledger, "items"))) {
        // The line break splits the detail in two: source and description above, debit and credit
        // below. The running balance is the one sent with each movement and goes to money() as it
        // is, not through absoluteMoney() as in the trial balance, because no side is written next
        // to it.
        section.rows.push_back(
            {panelDateOnly(member(item, "entryDate")) + QStringLiteral(" • Yevmiye ") + plain(item, "entryNo"),
             accountingSourceText(member(item, "sourceType")) + QStringLiteral(" • ") + plain(item, "description")
                 + u'\n' + QStringLiteral("Borç ") + money(member(item, "debitAmount")) + QStringLiteral(" • Alacak ")
                 + money(member(item, "creditAmount")),
             QStringLiteral("Bakiye ") + money(member(item, "runningDebitBalance"))});
    }
    return section;
}

} // namespace korvane
