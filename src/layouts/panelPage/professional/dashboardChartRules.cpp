/*
 * Holds the calculations and texts behind the dashboard's finance and invoice cards, apart from
 * any widget. Financial figures go from the summary to card values, then through a common scale to
 * bar fractions and tones. Invoices take two paths: the first ten become values, chips and line
 * geometry, while the whole list is grouped into status rows. The functions keep no state between
 * calls beyond constant tables, and the invoice list is expected newest first.
 */
#include "layouts/panelPage/professional/dashboardChartRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "services/offline/offlineEffects.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvane::professional {

namespace {

// Halves away from zero, and never a "-0".
double roundedTo(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    const double rounded = std::round(value * factor) / factor;
    // The comparison is also true for -0, so -0.04 at one decimal, which rounds to -0, comes back
    // as plain 0 and prints without a minus.
    return rounded == 0 ? 0.0 : rounded;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

// Shortens an amount for the chart's scale label. With TRY, 1250000 becomes "₺1,3 Mn", 1500
// becomes "₺1,5 B" and 850.4 becomes "₺850".
QString compactMoney(const QString &currencyCode, double amount)
{
    const QString code = panelUpper(currencyCode);
    QString prefix;
    if (code == QLatin1String("TRY"))
        prefix = QStringLiteral("₺");
    else if (code == QLatin1String("USD"))
        prefix = QStringLiteral("$");
    else if (code == QLatin1String("EUR"))
        prefix = QStringLiteral("€");
    else
        prefix = currencyCode + u' ';

    // The size alone picks the unit, so negative amounts are shortened too; their minus comes
    // after the prefix, as in "₺-1,5 B".
    const double magnitude = std::fabs(amount);
    QString number;
    if (magnitude >= 1'000'000)
        number = QString::number(roundedTo(amount / 1'000'000, 1), 'f', 1) + QStringLiteral(" Mn");
    else if (magnitude >= 1'000)
        number = QString::number(roundedTo(amount / 1'000, 1), 'f', 1) + QStringLiteral(" B");
    else
        number = QString::number(roundedTo(amount, 0), 'f', 0);
    // The decimal comma is put into the number only, so a dot in an unlisted currency code would
    // stay.
    return prefix + number.replace(u'.', u',');
}

// Gives day and month as "05.03" without the year, or "Tarih yok" for anything that is not a
// readable date text.
QString dashboardDateLabel(const Json &value)
{
    const QString none = QStringLiteral("Tarih yok");
    if (!value.is_string())
        return none;
    const QString text = toQString(value.get<std::string>()).trimmed();
    if (text.isEmpty())
        return none;
    QDate date;
    static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A bare date never passes through a time zone, so its day cannot shift. An impossible one
    // such as 2024-02-30 matches the pattern but is caught by the validity check at the end.
    if (dateOnly.match(text).hasMatch()) {
        date = QDate::fromString(text, Qt::ISODate);
    } else {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            return none;
        // A text without a zone is parsed as local time, which is how it is recognised here.
        if (parsed.timeSpec() == Qt::LocalTime) {
            // No zone: the day as written, whatever this computer's zone is.
            const QDateTime asWritten = QDateTime::fromString(text + u'Z', Qt::ISODateWithMs);
            date = asWritten.isValid() ? asWritten.date() : parsed.date();
        } else {
            // With a zone or offset the UTC day counts: 2024-03-05T23:30:00-03:00 is 02:30 UTC on
            // the next day and gives "06.03".
            date = parsed.toUTC().date();
        }
    }
    if (!date.isValid())
        return none;
    return twoDigits(date.day()) + u'.' + twoDigits(date.month());
}

// The comparison is exact, so the state must already be in upper case, as dashboardStatusRows()
// passes it. A state in none of the lists gets the neutral accent tone.
DashboardTone dashboardStatusTone(const QString &state)
{
    static const QStringList good = {QStringLiteral("DELIVERED"), QStringLiteral("ACCEPTED"), QStringLiteral("SENT")};
    static const QStringList bad = {QStringLiteral("FAILED"), QStringLiteral("REJECTED"), QStringLiteral("CANCELLED")};
    static const QStringList waiting = {QStringLiteral("SENDING"), QStringLiteral("CANCEL_REQUESTED")};
    if (good.contains(state))
        return DashboardTone::success;
    if (bad.contains(state))
        return DashboardTone::error;
    if (waiting.contains(state))
        return DashboardTone::warning;
    return DashboardTone::accent;
}

Json dashboardMap(const Json &map, const char *key)
{
    const Json &value = jsonMember(map, key);
    // A missing or wrongly typed member becomes an empty object, so callers can look up keys in
    // the result without checking its type. The result is a copy.
    return value.is_object() ? value : Json::object();
}

// Either end of the period may be absent; an empty text marks that, and each of the four
// combinations has its own wording.
QString dashboardFinancePeriodText(const Json &summary)
{
    const Json &period = jsonMember(summary, "period");
    const QString from = panelDateOnly(jsonMember(period, "from"), QString());
    const QString to = panelDateOnly(jsonMember(period, "to"), QString());
    if (!from.isEmpty() && !to.isEmpty())
        return QStringLiteral("Dönem: %1 - %2").arg(from, to);
    if (!to.isEmpty())
        return QStringLiteral("Dönem: %1 tarihine kadar tüm kayıtlar").arg(to);
    if (!from.isEmpty())
        return QStringLiteral("Dönem: %1 tarihinden bu yana").arg(from);
    return QStringLiteral("Dönem: Tüm kayıtlar (tarih sınırı yok)");
}

std::vector<DashboardFinanceCardData> dashboardFinanceCards(const Json &summary, const QString &currencyCode)
{
    // Each card shows two figures of one map of the summary and their net.
    struct CardSpec
    {
        const char *title;
        const char *text;
        DashboardFinanceIcon icon;
        const char *map;
        const char *labels[3]; // the two figures', then the net's
        const char *keys[2];
    };
    // The order is part of the contract: the section takes the cards by index, and the stock
    // footnote goes to the last one.
    static const CardSpec kCards[] = {
        {"Gelir & Gider Özeti",
         "Muhasebe kayıtlarından hesaplanan toplam gelir, gider ve net sonucu gösterir.",
         DashboardFinanceIcon::statistics,
         "profitLoss",
         {"Gelir", "Gider", "Net Sonuç"},
         {"revenue", "expenses"}},
        {"Nakit Akışı",
         "Muhasebeleştirilmiş nakit girişlerini, çıkışlarını ve kalan net hareketi gösterir.",
         DashboardFinanceIcon::waterfall,
         "cashFlow",
         {"Nakit Girişi", "Nakit Çıkışı", "Net Nakit"},
         {"inflow", "outflow"}},
    };
    // Text and bar amount come from the same number, so they cannot disagree. Both flags start as
    // false and are set only for the net.
    const auto value = [&](const char *label, const Json &map, const char *key) {
        const double figure = offlineNumber(jsonMember(map, key));
        return DashboardFinanceValue{QString::fromUtf8(label), panelMoney(Json(figure), currencyCode), figure, false,
                                     false};
    };
    std::vector<DashboardFinanceCardData> cards;
    for (const CardSpec &spec : kCards) {
        const Json map = dashboardMap(summary, spec.map);
        DashboardFinanceCardData card;
        card.title = QString::fromUtf8(spec.title);
        card.text = QString::fromUtf8(spec.text);
        card.icon = spec.icon;
        card.period = dashboardFinancePeriodText(summary);
        // A net result's bar shows its size; the sign stays in the text and the colour.
        DashboardFinanceValue net = value(spec.labels[2], map, "net");
        net.emphasised = true;
        // The sign has to be noted before the next line removes it. A net of -300 keeps its signed
        // text, is marked negative and gets the amount 300 for its bar.
        net.negative = net.amount < 0;
        net.amount = std::fabs(net.amount);
        card.values = {value(spec.labels[0], map, spec.keys[0]), value(spec.labels[1], map, spec.keys[1]), net};
        cards.push_back(std::move(card));
    }
    cards.back().footnote =
        QStringLiteral("Stok değeri: ")
        + panelMoney(Json(offlineNumber(jsonMember(dashboardMap(summary, "inventory"), "value"))), currencyCode);
    return cards;
}

// The largest size among the values, regardless of sign; an empty list gives 0, which
// dashboardFinanceFraction() handles.
double dashboardFinanceScale(const std::vector<DashboardFinanceValue> &values)
{
    double scale = 0;
    for (const DashboardFinanceValue &value : values)
        scale = std::max(scale, std::fabs(value.amount));
    return scale;
}

double dashboardFinanceFraction(const DashboardFinanceValue &value, double scale)
{
    // Prevents a division by zero when all amounts are 0; written as a negation, it also turns
    // away a scale that is not a number.
    if (!(scale > 0))
        return 0;
    return std::clamp(std::fabs(value.amount) / scale, 0.0, 1.0);
}

DashboardTone dashboardFinanceTone(const DashboardFinanceValue &value)
{
    // Must be tested first: a negative net is emphasised too and would otherwise get the success
    // tone.
    if (value.negative)
        return DashboardTone::error;
    return value.emphasised ? DashboardTone::success : DashboardTone::accent;
}

// The limit itself counts as wide enough: 860 is side by side, 859 is not.
bool dashboardPairSideBySide(int width) { return width >= 860; }

std::vector<Json> dashboardTrendInvoices(const std::vector<Json> &invoices)
{
    // Takes the first ten, so the input has to be newest first; reversing the copy then puts the
    // oldest on the left of the chart. Shorter lists are used whole.
    const std::size_t count = std::min<std::size_t>(10, invoices.size());
    std::vector<Json> trend(invoices.begin(), invoices.begin() + static_cast<std::ptrdiff_t>(count));
    std::reverse(trend.begin(), trend.end());
    return trend;
}

std::vector<double> dashboardTrendValues(const std::vector<Json> &trendInvoices)
{
    std::vector<double> values;
    values.reserve(trendInvoices.size());
    // Adds one value for each invoice without skipping any, so positions match those of the chips.
    for (const Json &invoice : trendInvoices)
        values.push_back(offlineNumber(jsonMember(dashboardMap(invoice, "totals"), "grandTotalAmount")));
    return values;
}

bool dashboardTrendIsFlat(const std::vector<double> &values)
{
    // Also true for an empty list. One value other than 0, even a negative one, is enough for a
    // chart.
    return std::all_of(values.cbegin(), values.cend(), [](double value) { return value == 0; });
}

QString dashboardTrendChip(const Json &invoice)
{
    // A record id is no name a user can read: a draft without its number is "Taslak".
    return dashboardDateLabel(jsonMember(invoice, "issueDate")) + QStringLiteral(" • ")
           + panelMapValue(invoice, {QStringLiteral("documentNo")}, QStringLiteral("Taslak"));
}

// Calculates everything the view paints, in widget coordinates where y grows downwards. The
// margins leave room for the scale label above and some space around the plot.
DashboardLineChart dashboardLineChart(const std::vector<double> &values, QSizeF size, const QString &currencyCode)
{
    DashboardLineChart chart;
    if (values.empty())
        return chart;
    constexpr double left = 12, right = 10, top = 18, bottom = 24;
    const double width = size.width();
    // The lower bounds of 1 keep the plot from getting a zero or negative size in a tiny widget.
    const double plotWidth = std::max(1.0, width - left - right);
    const double plotHeight = std::max(1.0, size.height() - top - bottom);

    double scaleTop = 0;
    for (double value : values)
        scaleTop = std::max(scaleTop, value);
    // All at or below zero: the scale still needs a top, and the points fall below the base.
    if (scaleTop <= 0)
        scaleTop = 1;
    chart.scaleTop = scaleTop;

    // Four lines split the plot into thirds. At a height of 190 the plot is 148 high, so the lines
    // run from y = 18 to y = 166.
    for (int i = 0; i <= 3; ++i) {
        const double y = top + plotHeight * i / 3.0;
        chart.gridLines.emplace_back(left, y, width - right, y);
    }
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A single value is centred, which also avoids dividing by n - 1 = 0. Otherwise the points
        // span the plot: four values at a width of 322 lie at x = 12, 112, 212 and 312.
        const double x = n == 1 ? left + plotWidth / 2 : left + double(i) * plotWidth / double(n - 1);
        // Subtracting from the base turns the axis round: at a height of 190 the largest value
        // lies at y = 18, half of it at 92 and zero at 166.
        const double y = top + plotHeight - (values[i] / scaleTop) * plotHeight;
        chart.points.emplace_back(x, y);
    }
    chart.scaleLabel = compactMoney(currencyCode, scaleTop);
    chart.labelTopLeft = QPointF(left, 0);
    chart.labelMaxWidth = width - 20;
    return chart;
}

std::vector<DashboardStatusRow> dashboardStatusRows(const std::vector<Json> &invoices)
{
    std::vector<DashboardStatusRow> rows;
    for (const Json &invoice : invoices) {
        // Upper case merges spellings that differ only in case, and invoices without a status are
        // counted together under one fallback state.
        const QString state =
            panelUpper(panelMapValue(invoice, {QStringLiteral("status")}, QStringLiteral("BILINMIYOR")));
        auto it =
            std::find_if(rows.begin(), rows.end(), [&](const DashboardStatusRow &row) { return row.state == state; });
        if (it == rows.end()) {
            DashboardStatusRow row;
            row.state = state;
            rows.push_back(row);
            // push_back() may move the rows in memory, so the iterator has to be taken again
            // before the count is raised.
            it = rows.end() - 1;
        }
        ++it->count;
    }
    // Stable sorting keeps equally frequent states in the order in which they first appeared. It
    // must come before the cut, or frequent states could be dropped.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DashboardStatusRow &a, const DashboardStatusRow &b) { return a.count > b.count; });
    if (rows.size() > 7)
        rows.resize(7);
    // The total covers all invoices, including those of states cut off above, so the shares shown
    // may add up to less than 100 %. With no invoices there are no rows, and nothing is divided by
    // 0.
    const double total = double(invoices.size());
    for (DashboardStatusRow &row : rows) {
        row.label = panelStatusText(Json(toStd(row.state)));
        row.fraction = row.count / total;
        // Three of eight invoices give 0.375 and the text "3 • %38", as the half is rounded up.
        row.countText = QString::number(row.count) + QStringLiteral(" • %")
                        + QString::number(roundedTo(row.fraction * 100, 0), 'f', 0);
        row.tone = dashboardStatusTone(row.state);
    }
    return rows;
}

QString dashboardStatusHeading(std::size_t invoiceCount)
{
    // The number named in the heading stops at 100: 42 invoices give 42, 140 give 100.
    return QStringLiteral("En yeni ") + QString::number(std::min<std::size_t>(invoiceCount, 100))
           + QStringLiteral(" faturanın mevcut işlem durumlarının dağılımını gösterir.");
}

} // namespace korvane::professional
