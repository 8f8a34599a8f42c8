#pragma once

#include "core/json.h"
#include "layouts/panelPage/professional/dashboardChartRules.h"

#include <QWidget>

#include <vector>

namespace korvane {

class WorkspaceCore;

// A card of amounts with proportional bars ("Gelir & Gider Özeti", "Nakit Akışı").
class DashboardFinanceCard : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardFinanceCard(const professional::DashboardFinanceCardData &data, QWidget *parent = nullptr);
};

// The two finance cards from the financial summary; nothing unless the summary was read.
QWidget *dashboardFinancialSection(WorkspaceCore &core, QWidget *parent);

// The line of the newest invoice totals, painted from the geometry the rules give.
class DashboardLineChartView : public QWidget
{
    Q_OBJECT
public:
    DashboardLineChartView(std::vector<double> values, QString currencyCode, QWidget *parent = nullptr);

    const std::vector<double> &values() const { return m_values; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<double> m_values;
    QString m_currencyCode;
};

// "Son Fatura Tutarları": the chart (or the flat-amount note) and the invoices' chips.
class DashboardInvoiceTrend : public QWidget
{
    Q_OBJECT
public:
    DashboardInvoiceTrend(const std::vector<Json> &invoices, const QString &currencyCode, QWidget *parent = nullptr);
};

// "Fatura Durumları": the seven most frequent states with their shares.
class DashboardInvoiceStatuses : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardInvoiceStatuses(const std::vector<Json> &invoices, QWidget *parent = nullptr);
};

// The trend beside (or above) the statuses; nothing unless the invoices were read.
QWidget *dashboardInvoiceSection(WorkspaceCore &core, QWidget *parent);

} // namespace korvane
