#pragma once

#include "core/json.h"

#include <QString>

#include <vector>

// The simple frame's decisions that depend only on sizes, keys and records. The widgets ask
// these and nothing else, so every breakpoint and every text can be checked in a table.
namespace korvane::simple {

// ---- Header ----
// A window of 760 or more gets the wide header (badge, mode switch, longer labels).
bool headerIsWide(int windowWidth);
int headerHeight(bool wide);
int headerPadding(bool wide);
// Between the home button and the main button.
int headerGap(bool wide);
// The mode switch carries its text from 1120 on, an icon below.
bool modeSwitchLabelled(int windowWidth);

struct MainButtonLook
{
    bool start = false; // play icon on the dashboard, plus elsewhere
    QString label;
    QString accessibleName;
    int horizontalPadding = 0;
    int fontSize = 0;

    bool operator==(const MainButtonLook &) const = default;
};
MainButtonLook mainButtonLook(const QString &activeKey, bool wideHeader);

// ---- Menu ----
// One entry of the header's menu; `value` "-" is the divider.
struct MenuEntry
{
    QString value;
    QString title;
    QString subtitle;

    bool operator==(const MenuEntry &) const = default;
};
std::vector<MenuEntry> menuEntries(bool wideHeader, int membershipCount, bool dark, const QString &companyName);

// ---- Company chooser ----
// A membership's company record: its `company` map, else the membership itself.
QString membershipCompanyId(const Json &membership);
// `shortName`, else `legalName`, else "Firma".
QString membershipCompanyName(const Json &membership);

struct CompanyChoice
{
    QString id;
    QString name;
    bool current = false;
    bool enabled = false;

    bool operator==(const CompanyChoice &) const = default;
};
std::vector<CompanyChoice> companyChoices(const std::vector<Json> &memberships, const QString &currentCompanyId,
                                          bool moduleLoading);

// ---- Body ----
enum class BodyCase {
    home,    // no company: the home alone
    loading, // module data on its way
    column,  // back button, result banner and the module switch
};
BodyCase bodyCase(const QString &currentCompanyId, const QString &activeKey, bool moduleLoading);
bool showsBackButton(const QString &activeKey);
bool showsResultBanner(const QString &title, const QString &operationModule, const QString &activeKey);
int contentMaxWidth(const QString &activeKey);
int contentPadding(int windowWidth);

// ---- Home ----
int homeVerticalPadding(int windowHeight);
int homeHeadlineSize(int windowWidth);
// "Merhaba " + the trimmed name; empty when there is no name.
QString homeGreeting(const QString &userName);

} // namespace korvane::simple
