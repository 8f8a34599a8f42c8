/*
 * Works out accounting reports from the journal entries and completes new entries before they are
 * stored. booksReply is the way in for requests: it loads a fresh Books with booksOf, hands it to
 * a report function and wraps the resulting JSON in a Reply, or returns nullopt for a request it
 * does not take. For account-based reports, entries filters and sorts the journals, accountTotals
 * adds them up by account code, and section or vatOf picks out what the report shows; cash flow
 * and the general ledger walk the entry lines themselves. Sums stay in whole kuruş until money
 * writes them into JSON. Entry pointers lead into Books and account pointers into a Chart, so both
 * must outlive their use.
 */
#include "devBooks.h"

#include "core/clock.h"
#include "devBookValues.h"

#include <QDate>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace korvane::devserver {

using namespace bookValues;

namespace {

// A blank end of the range is written as null, so an open range can be told from a dated one.
Json period(const ReportRange &range)
{
    Json map = Json::object();
    map["from"] = range.from.isEmpty() ? Json(nullptr) : Json(range.from.toStdString());
    map["to"] = range.to.isEmpty() ? Json(nullptr) : Json(range.to.toStdString());
    return map;
}

// One chart record with its texts trimmed. The type is upper-cased on reading because section
// compares it exactly. A line with an unknown account gets an Account whose id and type are blank.
struct Account
{
    QString id;
    QString code;
    QString name;
    QString type; // ASSET, LIABILITY, EQUITY, REVENUE, EXPENSE
};

// Looks accounts up by linear search in chart order, so the first of two records with the same id
// or code wins. The list does not change after construction, which keeps returned pointers valid
// for as long as the Chart lives.
class Chart
{
public:
    explicit Chart(const std::vector<Json> &records)
    {
        for (const Json &record : records) {
            m_accounts.push_back({text(jsonMember(record, "id")), text(jsonMember(record, "code")),
                                  text(jsonMember(record, "name")), text(jsonMember(record, "accountType")).toUpper()});
        }
    }

    const Account *byId(const QString &id) const
    {
        // A blank id finds nothing; without that test, a line with no accountId would match a
        // chart record that has no id.
        const auto it = std::find_if(m_accounts.begin(), m_accounts.end(),
                                     [&](const Account &a) { return !id.isEmpty() && a.id == id; });
        return it == m_accounts.end() ? nullptr : &*it;
    }

    const Account *byCode(const QString &code) const
    {
        const auto it = std::find_if(m_accounts.begin(), m_accounts.end(),
                                     [&](const Account &a) { return !code.isEmpty() && a.code == code; });
        return it == m_accounts.end() ? nullptr : &*it;
    }

    // A line names its account by the chart's id (as the client sends it) or by its code.
    const Account *of(const Json &line) const
    {
        // The id takes precedence. A blank or unknown id falls through to the code, so a line
        // carrying a stale id and a good code still finds its account.
        const Account *account = byId(text(jsonMember(line, "accountId")));
        return account ? account : byCode(text(jsonMember(line, "accountCode")));
    }

private:
    std::vector<Account> m_accounts;
};

// The posted entries of the branch (all branches when none is asked for) between two days, in
// the order of the books: by day, then by number.
std::vector<const Json *> entries(const Books &books, const QString &branchId, const QString &from, const QString &to)
{
    std::vector<const Json *> chosen;
    for (const Json &journal : books.journals) {
        // A blank status counts as posted, and both end days are included. An entry without a day
        // passes only when `from` is blank, because empty text sorts before a day.
        if (isPosted(journal) && (branchId.isEmpty() || text(jsonMember(journal, "branchId")) == branchId)
            && within(dayOf(journal, "entryDate"), from, to))
            chosen.push_back(&journal);
    }
    // Numbers compare as text, which agrees with their numeric order while they have the same
    // width, as YEV-2024-0009 before YEV-2024-0010. The stable sort keeps entries with equal day
    // and number in stored order, so running balances come out the same on each read.
    std::stable_sort(chosen.begin(), chosen.end(), [](const Json *a, const Json *b) {
        const QString x = dayOf(*a, "entryDate");
        const QString y = dayOf(*b, "entryDate");
        return x != y ? x < y : text(jsonMember(*a, "entryNo")) < text(jsonMember(*b, "entryNo"));
    });
    return chosen;
}

struct AccountTotals
{
    Account account;
    Cents debit = 0;
    Cents credit = 0;
};

// Debits and credits of every account touched in the range, by account code. A line whose
// account the chart does not know still counts, under the code and name it carries.
std::map<QString, AccountTotals> accountTotals(const Books &books, const QString &branchId, const QString &from,
                                               const QString &to)
{
    const Chart chart(books.chart);
    std::map<QString, AccountTotals> totals;
    for (const Json *journal : entries(books, branchId, from, to)) {
        for (const Json &line : jsonMember(*journal, "lines")) {
            const Account *known = chart.of(line);
            // The account is copied because the chart is local and the returned totals outlive it.
            // The blank type of an unknown account keeps it out of the typed sections, though it
            // stays in the trial balance.
            const Account account = known ? *known
                                          : Account{QString(), text(jsonMember(line, "accountCode")),
                                                    text(jsonMember(line, "accountName")), QString()};
            // The first line of a code creates its totals at zero. Lines with neither a known
            // account nor a code gather under the blank code.
            AccountTotals &entry = totals[account.code];
            entry.account = account;
            entry.debit += cents(jsonMember(line, "debitAmount"));
            entry.credit += cents(jsonMember(line, "creditAmount"));
        }
    }
    return totals;
}

// The accounts of one type as a report section; debit-normal types count debit minus credit.
struct Section
{
    Json json;
    // The sum in kuruş, kept beside the JSON so that later arithmetic need not read rounded
    // decimals back. Whoever changes it must also update json["total"].
    Cents total = 0;
};

Section section(const std::map<QString, AccountTotals> &totals, const QString &type, bool debitNormal)
{
    Section result;
    Json items = Json::array();
    for (const auto &[code, entry] : totals) {
        if (entry.account.type != type)
            continue;
        // Gives the amount a positive sign on the type's normal side: an asset with debit 1000.00
        // and credit 300.00 shows 700.00, and revenue with credit 500.00 and debit 20.00 shows
        // 480.00. An account standing on the other side comes out negative and lowers the total.
        const Cents amount = debitNormal ? entry.debit - entry.credit : entry.credit - entry.debit;
        Json item = Json::object();
        item["code"] = code.toStdString();
        item["name"] = entry.account.name.toStdString();
        item["accountType"] = type.toStdString();
        item["debitTotal"] = money(entry.debit);
        item["creditTotal"] = money(entry.credit);
        item["amount"] = money(amount);
        items.push_back(std::move(item));
        result.total += amount;
    }
    result.json = Json::object();
    result.json["total"] = money(result.total);
    result.json["items"] = std::move(items);
    return result;
}

// Cash and banks: what comes into or leaves them is cash flow.
bool isCashAccount(const QString &code)
{
    // Matching the start of the code takes in sub-accounts such as 102.01 along with the main
    // account.
    return code.startsWith(u"100") || code.startsWith(u"102") || code.startsWith(u"108");
}

// Gross movements in kuruş: debits to cash accounts are inflow, credits are outflow. Both are kept
// so that reports can show them apart from the net.
struct Flow
{
    Cents inflow = 0;
    Cents outflow = 0;
};

struct Profit
{
    Section revenue;
    Section expenses;
    // Positive for a profit, negative for a loss.
    Cents net() const { return revenue.total - expenses.total; }
};

Profit profitOf(const std::map<QString, AccountTotals> &totals)
{
    // Revenue grows on the credit side and expenses on the debit side, hence the opposite flags;
    // both totals are then normally positive and net can subtract them.
    return {section(totals, QStringLiteral("REVENUE"), false), section(totals, QStringLiteral("EXPENSE"), true)};
}

struct Sheet
{
    Section assets;
    Section liabilities;
    Section equity;
    Cents result = 0;
    // Zero when the sheet balances: assets 1000.00 against liabilities 400.00, equity 500.00 and
    // result 100.00. An amount on an account without one of the five types is in no section, so it
    // shows up here.
    Cents difference() const { return assets.total - (liabilities.total + equity.total + result); }
};

// The balance sheet on `to`: everything posted up to that day, whatever `from` says. Its result
// is that of the year of `to`; the result of earlier years, whose income and expense accounts
// no closing entry has emptied, is shown with the equity as carried forward.
Sheet sheetOf(const Books &books, const ReportRange &range)
{
    // The blank start day brings in the whole history, since asset, liability and equity balances
    // build up from the first entry.
    const auto totals = accountTotals(books, range.branchId, QString(), range.to);
    // The result first holds the profit or loss of all years up to `to`; the steps below split it.
    Sheet sheet{section(totals, QStringLiteral("ASSET"), true), section(totals, QStringLiteral("LIABILITY"), false),
                section(totals, QStringLiteral("EQUITY"), false), profitOf(totals).net()};
    // With no end day there is no year to split by, so the result stays that of the whole history.
    if (range.to.isEmpty())
        return sheet;
    // An end day of 2024-06-30 gives 2024-01-01, so the second pass covers that year up to the
    // same end day.
    const QString yearStart = range.to.left(4) + QStringLiteral("-01-01");
    const Cents thisYear = profitOf(accountTotals(books, range.branchId, yearStart, range.to)).net();
    // With 900.00 over all years and 250.00 this year, 650.00 is carried forward. Equity gains
    // exactly what the result loses, so difference() is not changed by the split.
    const Cents earlier = sheet.result - thisYear;
    sheet.result = thisYear;
    if (earlier == 0)
        return sheet;
    Json item = Json::object();
    // The sign picks the profit or the loss account. The amount below keeps its sign, so earlier
    // losses appear as a negative line that reduces equity.
    item["code"] = earlier > 0 ? "570" : "580";
    item["name"] = earlier > 0 ? "Geçmiş Yıllar Kârları (devreden dönem sonucu)"
                               : "Geçmiş Yıllar Zararları (devreden dönem sonucu)";
    item["accountType"] = "EQUITY";
    // No entry was posted for this line, so it shows no debits or credits, just an amount.
    item["debitTotal"] = money(0);
    item["creditTotal"] = money(0);
    item["amount"] = money(earlier);
    // section has already written the old total into the JSON, so the number and its JSON copy are
    // updated together.
    sheet.equity.total += earlier;
    sheet.equity.json["total"] = money(sheet.equity.total);
    sheet.equity.json["items"].push_back(std::move(item));
    return sheet;
}

struct Vat
{
    Cents deductible = 0;
    Cents calculated = 0;
};

// Goes by the start of the account code and not by type, so sub-accounts such as 391.01 count. 191
// is taken as debit minus credit and 391 as credit minus debit, which makes both normally
// positive; reversals reduce them.
Vat vatOf(const std::map<QString, AccountTotals> &totals)
{
    Vat vat;
    for (const auto &[code, entry] : totals) {
        if (code.startsWith(u"191"))
            vat.deductible += entry.debit - entry.credit;
        else if (code.startsWith(u"391"))
            vat.calculated += entry.credit - entry.debit;
    }
    return vat;
}

// Cash in and out by the entries' cash-flow category; opening balances are not a flow.
std::map<QString, Flow> flowsOf(const Books &books, const ReportRange &range)
{
    const Chart chart(books.chart);
    std::map<QString, Flow> flows;
    for (const Json *journal : entries(books, range.branchId, range.from, range.to)) {
        // Only the JSON value true marks an opening entry; the text "true" does not.
        if (jsonMember(*journal, "openingEntry") == Json(true))
            continue;
        QString category = text(jsonMember(*journal, "cashFlowCategory")).toUpper();
        // Entries without a category keep a group of their own, so their cash still reaches the
        // totals.
        if (category.isEmpty())
            category = QStringLiteral("UNCLASSIFIED");
        for (const Json &line : jsonMember(*journal, "lines")) {
            const Account *account = chart.of(line);
            // A line the chart does not know is judged by the code it carries, as in
            // accountTotals, so its cash is not lost.
            const QString code = account ? account->code : text(jsonMember(line, "accountCode"));
            if (!isCashAccount(code))
                continue;
            // Each cash line counts by itself. Moving 200.00 from a bank to the cash box adds
            // 200.00 to both inflow and outflow and leaves the net at zero.
            flows[category].inflow += cents(jsonMember(line, "debitAmount"));
            flows[category].outflow += cents(jsonMember(line, "creditAmount"));
        }
    }
    return flows;
}

Flow totalOf(const std::map<QString, Flow> &flows)
{
    Flow total;
    for (const auto &[category, flow] : flows) {
        total.inflow += flow.inflow;
        total.outflow += flow.outflow;
    }
    return total;
}

Reply refused(std::string message) { return Reply::failure(422, "VALIDATION_ERROR", std::move(message)); }

} // namespace

ReportRange reportRange(const QUrlQuery &query)
{
    // Values are decoded before trimming, so encoded spaces at the ends go too. Cutting days to
    // ten characters drops a time part: 2024-03-05T10:00 becomes 2024-03-05, which compares
    // correctly with entry days.
    const auto value = [&](const char *key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed();
    };
    return {value("from").left(10), value("to").left(10), value("branchId")};
}

// Lists every account touched in the range, including those with a blank type that the sections
// leave out. The totals add up gross debits and credits, so they agree when the entries balance.
Json trialBalanceReport(const Books &books, const ReportRange &range)
{
    Json items = Json::array();
    Cents debit = 0;
    Cents credit = 0;
    for (const auto &[code, entry] : accountTotals(books, range.branchId, range.from, range.to)) {
        const Cents balance = entry.debit - entry.credit;
        Json item = Json::object();
        item["code"] = code.toStdString();
        item["name"] = entry.account.name.toStdString();
        item["accountType"] = entry.account.type.toStdString();
        item["debitTotal"] = money(entry.debit);
        item["creditTotal"] = money(entry.credit);
        // The balance keeps its sign beside the side: debit 100.00 and credit 250.00 give CREDIT
        // and -150.00. A zero balance is reported as DEBIT.
        item["balanceSide"] = balance >= 0 ? "DEBIT" : "CREDIT";
        item["balance"] = money(balance);
        items.push_back(std::move(item));
        debit += entry.debit;
        credit += entry.credit;
    }
    Json totals = Json::object();
    totals["debit"] = money(debit);
    totals["credit"] = money(credit);
    Json report = Json::object();
    report["period"] = period(range);
    report["items"] = std::move(items);
    report["totals"] = std::move(totals);
    return report;
}

// Both ends of the range apply here, unlike the balance sheet, so the net covers just the days
// asked for.
Json profitLossReport(const Books &books, const ReportRange &range)
{
    const Profit profit = profitOf(accountTotals(books, range.branchId, range.from, range.to));
    Json report = Json::object();
    report["period"] = period(range);
    report["revenue"] = profit.revenue.json;
    report["expenses"] = profit.expenses.json;
    report["netProfitLoss"] = money(profit.net());
    return report;
}

Json balanceSheetReport(const Books &books, const ReportRange &range)
{
    const Sheet sheet = sheetOf(books, range);
    Json report = Json::object();
    // The sheet ignores `from`, so it reports a single day in place of a period.
    report["asOf"] = range.to.isEmpty() ? Json(nullptr) : Json(range.to.toStdString());
    report["assets"] = sheet.assets.json;
    report["liabilities"] = sheet.liabilities.json;
    report["equity"] = sheet.equity.json;
    report["currentPeriodResult"] = money(sheet.result);
    report["equationDifference"] = money(sheet.difference());
    return report;
}

Json vatSummaryReport(const Books &books, const ReportRange &range)
{
    const Vat vat = vatOf(accountTotals(books, range.branchId, range.from, range.to));
    Json report = Json::object();
    report["period"] = period(range);
    report["deductibleVat"] = money(vat.deductible);
    report["calculatedVat"] = money(vat.calculated);
    // Negative when deductible VAT is the larger: calculated 180.00 and deductible 200.00 give
    // -20.00.
    report["netVatPayable"] = money(vat.calculated - vat.deductible);
    return report;
}

Json cashFlowReport(const Books &books, const ReportRange &range)
{
    // The fixed order in which the known categories are shown.
    static const QStringList kOrder = {QStringLiteral("OPERATING"), QStringLiteral("INVESTING"),
                                       QStringLiteral("FINANCING"), QStringLiteral("UNCLASSIFIED")};
    const std::map<QString, Flow> flows = flowsOf(books, range);
    std::vector<QString> categories(kOrder.begin(), kOrder.end());
    // Categories outside the fixed order follow it alphabetically, as the map yields them. Without
    // this step their cash would be in the totals but in no group.
    for (const auto &[category, flow] : flows) {
        if (!kOrder.contains(category))
            categories.push_back(category);
    }
    Json groups = Json::array();
    for (const QString &category : categories) {
        const auto it = flows.find(category);
        // A known category without movement gets no group, so an empty range gives an empty list
        // and zero totals.
        if (it == flows.end())
            continue;
        Json group = Json::object();
        group["category"] = category.toStdString();
        group["inflow"] = money(it->second.inflow);
        group["outflow"] = money(it->second.outflow);
        group["net"] = money(it->second.inflow - it->second.outflow);
        groups.push_back(std::move(group));
    }
    const Flow total = totalOf(flows);
    Json actual = Json::object();
    actual["totalInflow"] = money(total.inflow);
    actual["totalOutflow"] = money(total.outflow);
    actual["net"] = money(total.inflow - total.outflow);
    actual["groups"] = std::move(groups);
    // The plan is what is due after the books: open invoices and agreed supplier payments.
    Json planned = Json::array();
    // Plan items are copied as they stand; neither the range nor the branch filters them. Entries
    // that are not objects are skipped.
    for (const Json &item : jsonMember(books.cashFlowPlan, "items")) {
        if (item.is_object())
            planned.push_back(item);
    }
    Json projection = Json::object();
    projection["items"] = std::move(planned);
    Json report = Json::object();
    report["period"] = period(range);
    report["actual"] = std::move(actual);
    report["projection"] = std::move(projection);
    return report;
}

Json financialSummaryReport(const Books &books, const ReportRange &range)
{
    // One pass over the range serves both profit and VAT. The sheet makes its own passes because
    // it needs the history before `from`. For April to June, profitLoss therefore covers the
    // quarter, while currentPeriodResult starts on 1 January.
    const auto totals = accountTotals(books, range.branchId, range.from, range.to);
    const Profit profit = profitOf(totals);
    const Sheet sheet = sheetOf(books, range);
    const Vat vat = vatOf(totals);
    const Flow flow = totalOf(flowsOf(books, range));

    Json profitLoss = Json::object();
    profitLoss["revenue"] = money(profit.revenue.total);
    profitLoss["expenses"] = money(profit.expenses.total);
    profitLoss["net"] = money(profit.net());
    Json balance = Json::object();
    balance["assets"] = money(sheet.assets.total);
    balance["liabilities"] = money(sheet.liabilities.total);
    balance["equity"] = money(sheet.equity.total);
    balance["currentPeriodResult"] = money(sheet.result);
    balance["equationDifference"] = money(sheet.difference());
    Json cash = Json::object();
    cash["inflow"] = money(flow.inflow);
    cash["outflow"] = money(flow.outflow);
    cash["net"] = money(flow.inflow - flow.outflow);
    Json vatPart = Json::object();
    vatPart["deductible"] = money(vat.deductible);
    vatPart["calculated"] = money(vat.calculated);
    vatPart["netPayable"] = money(vat.calculated - vat.deductible);
    // Stock at cost on the last day of the range, as the valuation screen shows it.
    Json inventory = Json::object();
    // Only the end day is passed on, so the stock value does not depend on the branch or on
    // `from`.
    inventory["value"] = money(inventoryValueOn(books, range.to));

    Json report = Json::object();
    report["period"] = period(range);
    report["profitLoss"] = std::move(profitLoss);
    report["balanceSheet"] = std::move(balance);
    report["cashFlow"] = std::move(cash);
    report["vat"] = std::move(vatPart);
    report["inventory"] = std::move(inventory);
    return report;
}

// Finds the account by chart id alone, then walks the entries twice: once before the range for the
// opening balance and once within it for the listed movements.
std::optional<Json> generalLedgerReport(const Books &books, const QString &accountId, const ReportRange &range)
{
    const Chart chart(books.chart);
    const Account *account = chart.byId(accountId);
    if (!account)
        return std::nullopt;
    // Runs `each` on the lines of a journal that belong to this account. Lines are resolved
    // through the chart first, so those naming it by id and those naming it by code both match.
    const auto movesOf = [&](const Json &journal, const auto &each) {
        for (const Json &line : jsonMember(journal, "lines")) {
            const Account *lineAccount = chart.of(line);
            if (lineAccount && lineAccount->code == account->code)
                each(line);
        }
    };

    Cents running = 0;
    // With a blank start day the movements begin at the first entry, so the opening balance is
    // zero.
    if (!range.from.isEmpty()) {
        // The range includes its first day, so the opening balance stops a day earlier; otherwise
        // that day would count twice. For 2024-03-01 it stops at 2024-02-29.
        const QString dayBefore = QDate::fromString(range.from, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
        for (const Json *journal : entries(books, range.branchId, QString(), dayBefore)) {
            movesOf(*journal, [&](const Json &line) {
                running += cents(jsonMember(line, "debitAmount")) - cents(jsonMember(line, "creditAmount"));
            });
        }
    }
    // Must be taken before the loop below moves the running balance on.
    const Cents opening = running;
    Json items = Json::array();
    for (const Json *journal : entries(books, range.branchId, range.from, range.to)) {
        movesOf(*journal, [&](const Json &line) {
            const Cents debit = cents(jsonMember(line, "debitAmount"));
            const Cents credit = cents(jsonMember(line, "creditAmount"));
            // Counted as debit minus credit whatever the account type, so a credit balance is
            // negative. An opening 500.00, a debit of 200.00 and a credit of 50.00 run 700.00,
            // then 650.00.
            running += debit - credit;
            const QString lineText = text(jsonMember(line, "description"));
            Json item = Json::object();
            item["journalId"] = jsonMember(*journal, "id");
            item["entryDate"] = dayOf(*journal, "entryDate").toStdString();
            item["entryNo"] = jsonMember(*journal, "entryNo");
            item["sourceType"] = jsonMember(*journal, "sourceType");
            // The line's own description is preferred; the entry's is used when the line has none.
            item["description"] =
                (lineText.isEmpty() ? text(jsonMember(*journal, "description")) : lineText).toStdString();
            item["debitAmount"] = money(debit);
            item["creditAmount"] = money(credit);
            item["runningDebitBalance"] = money(running);
            items.push_back(std::move(item));
        });
    }
    Json accountMap = Json::object();
    accountMap["id"] = account->id.toStdString();
    accountMap["code"] = account->code.toStdString();
    accountMap["name"] = account->name.toStdString();
    accountMap["accountType"] = account->type.toStdString();
    Json ledger = Json::object();
    ledger["period"] = period(range);
    ledger["account"] = std::move(accountMap);
    ledger["openingBalance"] = money(opening);
    // After the last movement the running balance is the closing one; with no movements it equals
    // the opening balance.
    ledger["closingBalance"] = money(running);
    ledger["items"] = std::move(items);
    return ledger;
}

// Checks the lines first, then the day, and numbers the entry last. A refusal carries the body
// back unchanged, so the caller must test `refusal` before using `entry`.
JournalCompletion completeJournal(const Books &books, const Json &body, const QString &today)
{
    // A body that is not an object is passed on without a refusal, which leaves the answer to the
    // store.
    if (!body.is_object())
        return {body, std::nullopt};
    const Json &lines = jsonMember(body, "lines");
    if (!lines.is_array() || lines.size() < 2)
        return {body, refused("En az iki muhasebe satırı bulunmalıdır.")};

    const Chart chart(books.chart);
    Json completed = Json::array();
    Cents debit = 0;
    Cents credit = 0;
    for (const Json &line : lines) {
        const Account *account = line.is_object() ? chart.of(line) : nullptr;
        if (!account)
            return {body, refused("Yevmiye satırındaki muhasebe hesabı hesap planında bulunamadı.")};
        const Cents lineDebit = cents(jsonMember(line, "debitAmount"));
        const Cents lineCredit = cents(jsonMember(line, "creditAmount"));
        // The equality refuses a line with both sides filled and one with neither: 100.00 and 0
        // passes, 100.00 and 50.00 or 0 and 0 does not. The test uses rounded kuruş, so 0.004
        // counts as 0.
        if (lineDebit < 0 || lineCredit < 0 || (lineDebit > 0) == (lineCredit > 0))
            return {body, refused("Her satır yalnız borç veya yalnız alacak tutarı taşımalıdır.")};
        // Starts from a copy so that the line's other members survive. Id, code and name are then
        // taken from the chart, whatever the client sent.
        Json entryLine = line;
        entryLine["accountId"] = account->id.toStdString();
        entryLine["accountCode"] = account->code.toStdString();
        entryLine["accountName"] = account->name.toStdString();
        completed.push_back(std::move(entryLine));
        debit += lineDebit;
        credit += lineCredit;
    }
    // Whole kuruş make this comparison exact: 33.33, 33.33 and 33.34 match 100.00 without a
    // tolerance.
    if (debit != credit)
        return {body, refused("Yevmiye borç ve alacak toplamları eşit olmalıdır.")};

    Json entry = body;
    QString day = dayOf(body, "entryDate");
    // The default day is set before the period check and the numbering, as both depend on it.
    if (day.isEmpty())
        day = today;
    for (const Json &closed : books.periods) {
        // Both end days belong to the period: one closed from 2024-01-01 to 2024-01-31 refuses the
        // 31st and lets 1 February through. A blank end day closes everything from the start day
        // on; a period without a start day closes nothing.
        if (text(jsonMember(closed, "status")).toUpper() == u"CLOSED" && !dayOf(closed, "startDate").isEmpty()
            && within(day, dayOf(closed, "startDate"), dayOf(closed, "endDate")))
            return {body, Reply::failure(409, "ACCOUNTING_PERIOD_CLOSED",
                                         "Kapalı muhasebe dönemine yeni muhasebe hareketi girilemez.")};
    }
    // The next number of the entry's year, after the highest one the books hold.
    const QString prefix = QStringLiteral("YEV-") + day.left(4) + u'-';
    int last = 0;
    // Journals of every status are searched, so an unposted entry's number is not given out again.
    // Text after the prefix that is not a number reads as 0 and does not affect the highest.
    for (const Json &journal : books.journals) {
        const QString number = text(jsonMember(journal, "entryNo"));
        if (number.startsWith(prefix))
            last = std::max(last, number.mid(prefix.size()).toInt());
    }
    // After YEV-2024-0012 comes YEV-2024-0013, and a year without entries starts at 0001. Padding
    // to four digits keeps text order in step with the numbers, which the sort in entries relies
    // on.
    entry["entryNo"] = (prefix + QString::number(last + 1).rightJustified(4, u'0')).toStdString();
    entry["entryDate"] = day.toStdString();
    if (text(jsonMember(body, "sourceType")).isEmpty())
        entry["sourceType"] = "MANUAL_JOURNAL";
    // Totals come from the checked lines and replace those in the body.
    entry["debitTotal"] = money(debit);
    entry["creditTotal"] = money(credit);
    entry["lines"] = std::move(completed);
    return {entry, std::nullopt};
}

// Takes a new reading of the store at each call, so a report sees journals posted just before it.
// A missing cash-flow plan becomes an empty object.
Books booksOf(const ResourceStore &store)
{
    Books books;
    books.chart = store.records(QStringLiteral("accounting/chart"));
    books.journals = store.records(QStringLiteral("accounting/journals"));
    books.periods = store.records(QStringLiteral("accounting/periods"));
    books.products = store.records(QStringLiteral("products"));
    books.movements = store.records(QStringLiteral("stock/movements"));
    books.cashFlowPlan = store.document(QStringLiteral("accounting/cash-flow-plan")).value_or(Json::object());
    return books;
}

namespace {

// Written as year-month-day, the form in which entry days are compared.
QString today() { return Clock::instance().now().date().toString(Qt::ISODate); }

// Rows (the valuation's, the journals of a period) a page at a time, with the totals of all of them.
Json valuationPage(Json valuation, const QUrlQuery &query)
{
    // Only the items and the pagination are replaced; other members, such as totals worked out
    // over all rows, stay as they were.
    const Json page = pageOf(valuation["items"].get<std::vector<Json>>(), query, 500, std::numeric_limits<int>::max());
    valuation["items"] = page["items"];
    valuation["pagination"] = page["pagination"];
    return valuation;
}

// The journal list of a period: the store's list with its other filters (status, branch, search),
// kept to the entries dated within the days asked, a page at a time.
Reply journalsWithin(ResourceStore &store, const QUrlQuery &query, const ReportRange &range)
{
    QUrlQuery others = query;
    // The client's paging is removed because the day filter has to run first. Cutting a page of 20
    // beforehand could leave it short or empty although later entries match.
    for (const char *key : {"from", "to", "limit", "offset"})
        others.removeAllQueryItems(QString::fromLatin1(key));
    others.addQueryItem(QStringLiteral("limit"), QStringLiteral("1000"));
    Reply all = store.handle(QStringLiteral("GET"), {QStringLiteral("accounting"), QStringLiteral("journals")}, others,
                             nullptr);
    // A failure from the store goes back to the client as it is.
    if (!all.ok())
        return all;
    Json items = Json::array();
    for (const Json &entry : jsonMember(all.data, "items")) {
        if (within(dayOf(entry, "entryDate"), range.from, range.to))
            items.push_back(entry);
    }
    Json list = Json::object();
    list["items"] = std::move(items);
    // The original query is used here, so the client's own limit and offset apply to the filtered
    // list.
    return Reply::success(valuationPage(std::move(list), query));
}

Reply notFound(const QStringList &path)
{
    Json details = Json::object();
    details["path"] = path.join(u'/').toStdString();
    return Reply::failure(404, "RECORD_NOT_FOUND", "Kayıt bulunamadı.", std::move(details));
}

} // namespace

// nullopt means the request is not answered here and is left to the caller; a Reply, even a
// failure, is final.
std::optional<Reply> booksReply(ResourceStore &store, const QString &method, const QStringList &path,
                                const QUrlQuery &query, const Json &body)
{
    if (path.size() < 2 || path.at(0) != u"accounting")
        return std::nullopt;
    const QString area = path.at(1);
    if (method == u"POST" && path.size() == 2 && area == u"journals") {
        // The books are read right before numbering, so the new number follows the entries stored
        // so far. The store receives the completed entry in place of the client's body.
        JournalCompletion completion = completeJournal(booksOf(store), body, today());
        if (completion.refusal)
            return completion.refusal;
        return store.handle(method, path, query, completion.entry);
    }
    if (method == u"GET" && path.size() == 2 && area == u"journals") {
        const ReportRange range = reportRange(query);
        // Without a day limit the plain list needs nothing from the books, so it is left to the
        // caller.
        if (range.from.isEmpty() && range.to.isEmpty())
            return std::nullopt;
        return journalsWithin(store, query, range);
    }
    // What follows only reads, and the length check is what makes path.at(2) valid below.
    if (method != u"GET" || path.size() < 3)
        return std::nullopt;

    const QString name = path.at(2);
    const ReportRange range = reportRange(query);
    if (area == u"reports" && path.size() == 3) {
        using Report = Json (*)(const Books &, const ReportRange &);
        // Reports with the same signature are found by the last part of the path. A new one needs
        // just a row here; an unknown name yields nullopt.
        static const std::map<QString, Report> kReports = {
            {QStringLiteral("financial-summary"), &financialSummaryReport},
            {QStringLiteral("profit-loss"), &profitLossReport},
            {QStringLiteral("balance-sheet"), &balanceSheetReport},
            {QStringLiteral("trial-balance"), &trialBalanceReport},
            {QStringLiteral("vat-summary"), &vatSummaryReport},
            {QStringLiteral("cash-flow"), &cashFlowReport},
        };
        const auto report = kReports.find(name);
        if (report == kReports.end())
            return std::nullopt;
        return Reply::success(report->second(booksOf(store), range));
    }
    // Kept out of the table because it takes an account id from the path and can fail to find it,
    // which becomes a 404.
    if (area == u"reports" && name == u"general-ledger" && path.size() == 4) {
        std::optional<Json> ledger = generalLedgerReport(booksOf(store), path.at(3), range);
        return ledger ? Reply::success(std::move(*ledger)) : notFound(path);
    }
    if (area == u"costing" && name == u"inventory-valuation" && path.size() == 3) {
        // The valuation is for a single day, so it reads `asOf` and not the range, cut to ten
        // characters like the other days.
        const QString asOf = query.queryItemValue(QStringLiteral("asOf"), QUrl::FullyDecoded).trimmed().left(10);
        return Reply::success(valuationPage(inventoryValuation(booksOf(store), asOf, today()), query));
    }
    if (area == u"costing" && name == u"products" && path.size() == 4) {
        std::optional<Json> analysis = productCostAnalysis(booksOf(store), path.at(3));
        return analysis ? Reply::success(std::move(*analysis)) : notFound(path);
    }
    return std::nullopt;
}

} // namespace korvane::devserver
