#pragma once

#include "core/json.h"

#include <QLineF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

// What the dashboard's financial and invoice sections draw, worked out from the controller's
// figures alone: amounts, bars, the trend's points and the distribution of invoice states. The
// widgets paint these and decide nothing themselves.
namespace korvane::professional {

// The colour a figure is drawn in; the widgets turn it into the theme's colour.
enum class DashboardTone { primaryText, accent, success, error, warning };

// The short money of the chart's scale: "₺1,2 Mn", "₺15,3 B", "€950", "GBP 2,0 B". Halves
// round away from zero; the sign is kept.
QString compactMoney(const QString &currencyCode, double amount);

// Day and month of an ISO date or date-time ("05.03"); a value with a zone is read in UTC, one
// without as written. "Tarih yok" when missing or unreadable.
QString dashboardDateLabel(const Json &value);

// The colour of an invoice state (exact upper-case codes).
DashboardTone dashboardStatusTone(const QString &state);

// The map under `key`, or an empty map when there is none: a malformed summary reads as zeros.
Json dashboardMap(const Json &map, const char *key);

// ---- Financial section ----
struct DashboardFinanceValue
{
    QString label;
    QString text;            // the formatted amount, sign kept
    double amount = 0;       // what the bar measures
    bool emphasised = false; // a net result
    bool negative = false;   // a net result below zero

    bool operator==(const DashboardFinanceValue &) const = default;
};

enum class DashboardFinanceIcon { statistics, waterfall };

struct DashboardFinanceCardData
{
    QString title;
    QString text;
    DashboardFinanceIcon icon = DashboardFinanceIcon::statistics;
    std::vector<DashboardFinanceValue> values;
    QString footnote; // empty: none
    QString period;   // which days the figures cover (dashboardFinancePeriodText)
};

// Which days the summary's figures cover, from its `period` {from, to}: "Dönem: 01.01.2026 -
// 16.12.2026", one end alone, or "Dönem: Tüm kayıtlar (tarih sınırı yok)" for a summary read
// without days (the home's read asks for none).
QString dashboardFinancePeriodText(const Json &summary);

// "Gelir & Gider Özeti" and "Nakit Akışı" from the summary's `profitLoss`, `cashFlow` and
// `inventory` maps.
std::vector<DashboardFinanceCardData> dashboardFinanceCards(const Json &summary, const QString &currencyCode);
// The largest magnitude among the rows (0 for none): the longest bar is always full.
double dashboardFinanceScale(const std::vector<DashboardFinanceValue> &values);
// The row's share of the scale, within 0 and 1; 0 when the scale is 0.
double dashboardFinanceFraction(const DashboardFinanceValue &value, double scale);
DashboardTone dashboardFinanceTone(const DashboardFinanceValue &value);

// From 860 the two cards (and the trend beside the statuses) stand side by side.
bool dashboardPairSideBySide(int width);

// ---- Invoice trend ----
// The newest ten, oldest first (the list comes newest first).
std::vector<Json> dashboardTrendInvoices(const std::vector<Json> &invoices);
// Each invoice's `totals.grandTotalAmount`; 0 when unreadable.
std::vector<double> dashboardTrendValues(const std::vector<Json> &trendInvoices);
bool dashboardTrendIsFlat(const std::vector<double> &values); // every value exactly 0
// "05.03 • FTR-1": the date label and the document number, else the id, else "Taslak".
QString dashboardTrendChip(const Json &invoice);

// Where the line chart's parts lie in a box of `size`. No points: nothing is drawn at all.
struct DashboardLineChart
{
    std::vector<QLineF> gridLines; // top (the scale top) to bottom (0)
    std::vector<QPointF> points;
    double scaleTop = 1;
    QString scaleLabel;
    QPointF labelTopLeft;
    double labelMaxWidth = 0;
};
DashboardLineChart dashboardLineChart(const std::vector<double> &values, QSizeF size, const QString &currencyCode);

// ---- Invoice states ----
struct DashboardStatusRow
{
    QString state; // upper case; "BILINMIYOR" for an invoice without one
    QString label; // the Turkish text of the state
    int count = 0;
    QString countText; // "60 • %60"
    double fraction = 0;
    DashboardTone tone = DashboardTone::accent;

    bool operator==(const DashboardStatusRow &) const = default;
};
// The seven most frequent states, most frequent first; ties keep the order of first sight.
std::vector<DashboardStatusRow> dashboardStatusRows(const std::vector<Json> &invoices);
QString dashboardStatusHeading(std::size_t invoiceCount);

} // namespace korvane::professional
