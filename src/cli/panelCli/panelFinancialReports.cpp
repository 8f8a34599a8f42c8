// The financial reports screen's own operations: the general ledger of one chart account and
// the snapshot of the report on screen. The six reports themselves are read by
// loadFinancialReports (panelFinanceFamily.cpp).
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "core/clock.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kReportRead = QStringLiteral("accounting.report.read");

} // namespace

FinancialReportRange financialReportDefaultRange(const QDateTime &now)
{
    const QDate today = now.date();
    if (!today.isValid())
        return {};
    return {QDate(today.year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")),
            today.toString(QStringLiteral("yyyy-MM-dd"))};
}

FinancialReportRange FinanceFamily::financialReportDays() const
{
    FinancialReportRange days = financialReportRange.get();
    const FinancialReportRange yearSoFar = financialReportDefaultRange(Clock::instance().now());
    if (days.from.isEmpty())
        days.from = yearSoFar.from;
    if (days.to.isEmpty())
        days.to = yearSoFar.to;
    return days;
}

QCoro::Task<void> FinanceFamily::loadChosenFinancialReports()
{
    const FinancialReportRange days = financialReportDays();
    co_await loadFinancialReports(days.from, days.to, financialReportBranch.get());
}

void FinanceFamily::clearGeneralLedger()
{
    ++m_generalLedgerRead;
    generalLedger.set(Json::object());
}

QCoro::Task<void> FinanceFamily::loadGeneralLedger(QString accountId, QString branchId, QString from, QString to)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kReportRead))
        co_return;
    const QString account = accountId.trimmed();
    if (account.isEmpty()) {
        clearGeneralLedger();
        co_return;
    }
    const quint64 read = ++m_generalLedgerRead;
    const QPointer<FinanceFamily> self(this);
    // The identifier comes from the chart: it stays one path segment whatever it holds.
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("reports"),
                                                            QStringLiteral("general-ledger"), account});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("500"));
    WorkspaceCore::addTrimmed(query, QStringLiteral("from"), from);
    WorkspaceCore::addTrimmed(query, QStringLiteral("to"), to);
    WorkspaceCore::addTrimmed(query, QStringLiteral("branchId"), branchId);
    const ApiResult result = co_await api().get(path, std::move(query));
    // A later choice (another account, or none) owns the ledger now.
    if (!self || read != m_generalLedgerRead)
        co_return;
    if (!result.success()) {
        generalLedger.set(Json::object());
        p.showApiError(result);
        co_return;
    }
    generalLedger.set(WorkspaceCore::_dataMap(result));
}

QCoro::Task<bool> FinanceFamily::createFinancialReportSnapshot(QString reportType, QString branchId, QString from,
                                                               QString to)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.body["reportType"] = toStd(reportType);
    if (!from.trimmed().isEmpty())
        change.body["from"] = toStd(from.trimmed());
    if (!to.trimmed().isEmpty())
        change.body["to"] = toStd(to.trimmed());
    if (!branchId.trimmed().isEmpty())
        change.body["branchId"] = toStd(branchId.trimmed());
    change.path = companyPath(p.currentCompanyId(),
                              {QStringLiteral("accounting"), QStringLiteral("reports"), QStringLiteral("snapshots")});
    change.successTitle = QStringLiteral("Rapor Anlık Görüntüsü Kaydedildi");
    change.successText = QStringLiteral("Bu raporun mevcut hali değiştirilemez bir referans olarak kaydedildi.");
    // The snapshot is kept on the server; nothing on screen changes, so nothing is reloaded.
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
