// The home dashboard's figures: six reads side by side, each only with its permission, and the
// remaining e-document credits as the counter card shows them.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/sessionCodes.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

#include <cmath>
#include <limits>

namespace korvane {

namespace {

// Fills the home dashboard's observable values from six company reads. loadDashboard starts a
// readIfAllowed task for each read, collects the answers in starting order and writes nothing from
// them until the last one is in. A read without permission comes back as a marked failure, which
// isSkipped tells apart from a real one when login and error handling are decided. The text
// helpers parse strictly and yield nothing on bad input, so paginationTotal and
// calculateCreditText choose the fallback themselves.
bool isSkipped(const ApiResult &answer) { return answer.value("skipped") == Json(true); }

// Without the permission nothing is sent: the answer says so at once.
QCoro::Task<ApiResult> readIfAllowed(ApiController *api, bool allowed, QString path, QueryMap query)
{
    if (!allowed) {
        // The failure flag sends a skipped read down the same path as a failed one, so its figure
        // becomes 0, empty or "-". The extra mark keeps it from counting as an error.
        Json skipped = Json::object();
        skipped["success"] = false;
        skipped["skipped"] = true;
        co_return ApiResult(std::move(skipped));
    }
    co_return co_await api->get(std::move(path), std::move(query));
}

// A decimal whole number, sign allowed; "12.0" and "12,5" are not one.
std::optional<long long> wholeNumberText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A sign counts only in first place and with something after it, so "-5" passes while "-"
        // and "5-" do not.
        const bool sign = i == 0 && (c == u'-' || c == u'+') && text.size() > 1;
        if (!sign && !(c.unicode() >= '0' && c.unicode() <= '9'))
            return std::nullopt;
    }
    bool ok = false;
    // The loop has already refused blanks, which toLongLong would accept around the number. What
    // can still fail here is a value too large for long long.
    const long long value = text.toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

// "." is the only decimal point here; blanks around the number are allowed.
std::optional<double> decimalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString creditNumberText(double value)
{
    // Below this bound a double holds every whole number exactly and the cast to long long cannot
    // overflow.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15)
        return QString::number(static_cast<long long>(value));
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative such as -0.001 rounds to "-0.00", which the chopping above leaves as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

} // namespace

int WorkspaceCore::paginationTotal(const Json &data)
{
    const Json &pagination = jsonMember(data, "pagination");
    if (data.is_object() && pagination.is_object()) {
        const std::optional<long long> total = wholeNumberText(toQString(jsonText(jsonMember(pagination, "total"))));
        // The range is checked before the narrowing cast. A total that is unreadable or does not
        // fit an int gives 0, not the number of rows; rows are counted only when there is no
        // pagination object.
        if (!total || *total > std::numeric_limits<int>::max() || *total < std::numeric_limits<int>::min())
            return 0;
        return static_cast<int>(*total);
    }
    return static_cast<int>(ApiController::dataList(data).size());
}

// The order of the keys is their priority. Null and blank values are passed over, the winner is
// returned untrimmed, and "-" stands for no value at all.
QString WorkspaceCore::firstValue(const Json &map, const std::vector<std::string> &keys)
{
    for (const std::string &key : keys) {
        const Json &value = jsonMember(map, key);
        if (value.is_null())
            continue;
        const QString text = toQString(jsonText(value));
        if (!text.trimmed().isEmpty())
            return text;
    }
    return QStringLiteral("-");
}

// Query rows take precedence over a ready-made figure. Each row adds credit minus used minus
// expired, with an unreadable field counted as 0: rows of 100, 30, 20 and 10.5, 0, 0 give 50 +
// 10.5, shown as "60,5".
QString WorkspaceCore::calculateCreditText(const Json &counter)
{
    const Json &queries = jsonMember(counter, "documentCreditQueryList");
    if (queries.is_array() && !queries.empty()) {
        const auto number = [](const Json &row, const char *key) {
            return decimalText(toQString(jsonText(jsonMember(row, key)))).value_or(0.0);
        };
        double remaining = 0;
        for (const Json &row : queries) {
            if (row.is_object())
                remaining += number(row, "creditQty") - number(row, "usedCreditQty") - number(row, "expiredCreditQty");
        }
        return creditNumberText(remaining);
    }
    const QString text = firstValue(counter, {"remainingCredit", "remaining", "balance", "credit", "count", "counter"});
    // The comma becomes a point for parsing only, so "1250,75" is read as 1250.75. Text that still
    // is no number, such as "1.250,75" or the "-" of firstValue, is returned as it came.
    const std::optional<double> value = decimalText(QString(text).replace(u',', u'.'));
    return value ? creditNumberText(*value) : text;
}

QCoro::Task<void> WorkspaceCore::loadDashboard()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    // The core may be destroyed while the reads are awaited, so no member may be touched
    // afterwards until this pointer has been checked.
    const QPointer<WorkspaceCore> self(this);
    dashboardLoading.set(true);
    dashboardError.set(QString());

    const QueryMap firstHundred{{QStringLiteral("limit"), QStringLiteral("100")},
                                {QStringLiteral("offset"), QStringLiteral("0")}};
    // The account, product and stock reads are for the total in the pagination only.
    const QueryMap oneRow{{QStringLiteral("limit"), QStringLiteral("1")},
                          {QStringLiteral("offset"), QStringLiteral("0")}};
    const QString invoicesPath = companyPath(companyId, {QStringLiteral("invoices")});
    const QString accountsPath = companyPath(companyId, {QStringLiteral("accounts")});
    const QString productsPath = companyPath(companyId, {QStringLiteral("products")});
    const QString balancesPath = companyPath(companyId, {QStringLiteral("stock"), QStringLiteral("balances")});
    const QString counterPath = companyPath(companyId, {QStringLiteral("e-document"), QStringLiteral("counter")});
    const QString summaryPath = companyPath(companyId, {QStringLiteral("accounting"), QStringLiteral("reports"),
                                                        QStringLiteral("financial-summary")});

    // QCoro tasks begin running when they are called, so all six requests are under way before the
    // first is awaited.
    std::vector<QCoro::Task<ApiResult>> started;
    started.push_back(
        readIfAllowed(&api, hasPermission(QStringLiteral("edoc.invoice.read")), invoicesPath, firstHundred));
    started.push_back(readIfAllowed(&api, hasPermission(QStringLiteral("crm.account.read")), accountsPath, oneRow));
    started.push_back(
        readIfAllowed(&api, hasPermission(QStringLiteral("inventory.product.read")), productsPath, oneRow));
    started.push_back(readIfAllowed(&api, hasPermission(QStringLiteral("inventory.stock.read")), balancesPath, oneRow));
    started.push_back(readIfAllowed(&api, hasPermission(QStringLiteral("edoc.credit.read")), counterPath, QueryMap()));
    started.push_back(
        readIfAllowed(&api, hasPermission(QStringLiteral("accounting.report.read")), summaryPath, QueryMap()));
    // Awaiting in starting order fixes the index of each answer; the references taken from
    // answers[0] to answers[5] below depend on the order of the push_back calls above.
    std::vector<ApiResult> answers;
    for (QCoro::Task<ApiResult> &read : started)
        answers.push_back(co_await read);
    if (!self)
        co_return;

    // An expired login ends the load before any figure is overwritten. The loading flag is cleared
    // first because nothing after forceLogout does it.
    for (const ApiResult &answer : answers) {
        if (!isSkipped(answer) && requiresLogin(answer)) {
            dashboardLoading.set(false);
            co_await forceLogout(apiResultMessage(answer));
            co_return;
        }
    }

    const ApiResult &invoicesRead = answers[0];
    const ApiResult &accountsRead = answers[1];
    const ApiResult &productsRead = answers[2];
    const ApiResult &stockRead = answers[3];
    const ApiResult &counterRead = answers[4];
    const ApiResult &summaryRead = answers[5];

    dashboardInvoicesOk.set(invoicesRead.success());
    dashboardAccountsOk.set(accountsRead.success());
    dashboardProductsOk.set(productsRead.success());
    dashboardStockOk.set(stockRead.success());
    dashboardCounterOk.set(counterRead.success());
    dashboardSummaryOk.set(summaryRead.success());

    if (invoicesRead.success()) {
        dashboardInvoiceTotal.set(paginationTotal(invoicesRead.data()));
        dashboardRecentInvoices.assign(ApiController::dataList(invoicesRead.data(), {"items"}));
    } else {
        dashboardInvoiceTotal.set(0);
        dashboardRecentInvoices.clear();
    }
    dashboardAccountTotal.set(accountsRead.success() ? paginationTotal(accountsRead.data()) : 0);
    dashboardProductTotal.set(productsRead.success() ? paginationTotal(productsRead.data()) : 0);
    dashboardStockBalanceTotal.set(stockRead.success() ? paginationTotal(stockRead.data()) : 0);
    // The credit and summary readers need an object, so a successful answer of another shape shows
    // the same as a failed one.
    const bool counterMap = counterRead.success() && counterRead.data().is_object();
    dashboardCreditText.set(counterMap ? calculateCreditText(counterRead.data()) : QStringLiteral("-"));
    const bool summaryMap = summaryRead.success() && summaryRead.data().is_object();
    dashboardFinancialSummary.set(summaryMap ? summaryRead.data() : Json::object());

    // Only a complete failure is an error: a partial answer, or a user who may read none of
    // the six, shows what there is.
    const ApiResult *firstMade = nullptr;
    bool anySucceeded = false;
    for (const ApiResult &answer : answers) {
        if (isSkipped(answer))
            continue;
        if (!firstMade)
            firstMade = &answer;
        anySucceeded = anySucceeded || answer.success();
    }
    // The message comes from the first read that was really sent. With all six skipped firstMade
    // stays null and the error stays empty.
    if (firstMade && !anySucceeded)
        dashboardError.set(apiResultMessage(*firstMade));
    dashboardLoading.set(false);
}

} // namespace korvane
