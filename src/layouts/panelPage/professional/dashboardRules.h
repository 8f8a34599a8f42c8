#pragma once

#include "core/json.h"
#include "layouts/panelPage/professional/dashboardChartRules.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {
class WorkspaceCore;
}

// The professional dashboard's decisions: which state the screen is in, which sections stand
// in which order, what the goal tiles, metric cards, recent-use chips and quick-access buttons
// are, and how many of them fit a row. Pure, so each can be checked in a table.
namespace korvane::professional {

// The icons the dashboard asks for; `module` means the catalogue icon named beside it.
enum class DashboardIcon {
    rocket,
    compass,
    pointOfSale,
    wallet,
    box,
    badge,
    factory,
    analytics,
    document,
    people,
    warehouse,
    bolt,
    eyeOff,
    history,
    starOutline,
    module,
};

// ---- Screen state ----
enum class DashboardScreenState { loading, error, content };

struct DashboardLoadView
{
    bool loading = false;
    bool hasInvoices = false;      // dashboardRecentInvoices not empty
    bool hasSummary = false;       // dashboardFinancialSummary not empty
    bool anyReadSucceeded = false; // one of the six flags of the last load
    QString error;
};
// The loading state only while nothing from an earlier load can be shown; the error only when
// the controller reports one (it does so when every attempted read failed).
DashboardScreenState dashboardScreenState(const DashboardLoadView &view);
DashboardLoadView dashboardLoadViewOf(const WorkspaceCore &core);

QString dashboardGreeting(const QString &userName);
QString dashboardDescription(const QString &companyName);

// ---- Sections ----
struct DashboardSectionSlot
{
    QString key;
    int gapBefore = 0;

    bool operator==(const DashboardSectionSlot &) const = default;
};
// The visible sections of the stored order; a hidden key and an unknown one take no room.
std::vector<DashboardSectionSlot> dashboardSectionPlan(const QStringList &order, const QStringList &hidden);

// Tiles, cards and chips flow in rows: how many a row holds at `width`, and how wide each is.
int dashboardGoalColumns(int width);
int dashboardMetricColumns(int width);
double dashboardFlowItemWidth(int width, int columns, int gap);

// ---- Getting started ----
// "Kurulum ilerlemesi: %43" for 3 of 7.
QString dashboardSetupProgressText(double progress);
// From an inner width of 620 the button stands beside the texts.
bool dashboardGettingStartedSideBySide(int innerWidth);

// ---- Goals ----
struct DashboardGoal
{
    QString title;
    QString text;
    DashboardIcon icon = DashboardIcon::compass;
    QString query; // handed to the quick command

    bool operator==(const DashboardGoal &) const = default;
};
std::vector<DashboardGoal> dashboardGoals();

// ---- Metrics ----
struct DashboardFigures
{
    bool invoicesOk = false;
    bool accountsOk = false;
    bool productsOk = false;
    bool stockOk = false;
    bool counterOk = false;
    bool summaryOk = false;
    int invoiceTotal = 0;
    int accountTotal = 0;
    int productTotal = 0;
    int stockBalanceTotal = 0;
    QString creditText;
    Json summary = Json::object();
    QString currencyCode;
};
DashboardFigures dashboardFiguresOf(const WorkspaceCore &core);

struct DashboardMetric
{
    QString title;
    QString value;
    QString text;
    DashboardIcon icon = DashboardIcon::document;
    DashboardTone tone = DashboardTone::primaryText;

    bool operator==(const DashboardMetric &) const = default;
};
// One card per read that succeeded; none at all means "Gösterilebilecek özet bulunmuyor".
std::vector<DashboardMetric> dashboardMetrics(const DashboardFigures &figures);

// ---- Recent use ----
enum class DashboardChipAction { openRecord, selectModule };

struct DashboardChip
{
    QString label;
    QString tooltip;
    DashboardIcon icon = DashboardIcon::module;
    QString iconName; // the catalogue's icon name, for DashboardIcon::module
    Json target;      // the record reference or the module entry
    DashboardChipAction action = DashboardChipAction::selectModule;
};

struct DashboardChipGroup
{
    QString label;
    int gapBefore = 0;
    std::vector<DashboardChip> chips;
};

// The record kind's icon, by the exact `type` text.
DashboardIcon dashboardEntityIcon(const QString &type);
// The groups that have entries, in their fixed order; empty: the section draws nothing.
std::vector<DashboardChipGroup> dashboardRecentGroups(const std::vector<Json> &recentEntities,
                                                      const std::vector<Json> &recentModules,
                                                      const std::vector<Json> &favoriteReports,
                                                      const std::vector<Json> &mostUsed);

// ---- Quick access ----
// Live modules other than the dashboard and outside links: the favourites, then the others
// in catalogue order; at most six.
std::vector<Json> dashboardQuickAccessModules(const std::vector<Json> &favorites, const std::vector<Json> &visible);

} // namespace korvane::professional
