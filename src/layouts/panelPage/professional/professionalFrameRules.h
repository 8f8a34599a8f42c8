#pragma once

#include "core/json.h"

#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// The professional frame's decisions that depend only on widths, keys and lists. The widgets ask
// these and nothing else, so every breakpoint and every grouping can be checked in a table.
namespace korvane::professional {

// ---- Header (compares the whole window's width) ----
// Badge, user block and shortcuts button only above 720.
bool headerIsWide(int windowWidth);
// The mode switch carries its text only above 1120.
bool modeSwitchLabelled(int windowWidth);

// Where the account menu opens (global coordinates): under the button with its right edge on the
// button's, pulled inside the window on either side, and above the button when it would run past
// the window's bottom and fits above.
QPoint accountMenuOrigin(const QRect &button, const QSize &menu, const QRect &window);

// ---- Content area (compares the width left for it, not the window's) ----
enum class ContentArrangement {
    moduleBar, // below 930: the module bar above the body
    sidebar,   // the sidebar beside the body
};

struct ContentLook
{
    ContentArrangement arrangement = ContentArrangement::moduleBar;
    int padding = 0;
    int sidebarWidth = 0; // 0 with the module bar
    int gap = 0;          // between sidebar and body

    bool operator==(const ContentLook &) const = default;
};
ContentLook contentLook(int availableWidth);

// ---- Body ----
enum class BodyCase {
    dashboardGuard, // no company and a key that needs one: the dashboard alone
    loading,        // a module other than the dashboard is loading
    column,         // context banner, result banner and the module screen
};
BodyCase bodyCase(const QString &currentCompanyId, const QString &activeKey, bool moduleLoading);
bool showsContextBanner(const QString &activeKey);

// ---- Context banner ----
// The lines under "İşlem öncesi etki özeti": "• " + each bullet, or the impact sentence itself
// when the module has no bullets; nothing when there is no impact text.
QStringList contextImpactLines(const QString &moduleKey, const QString &impactText);
// From 620 on the "Açıkla" button stands beside the text, below that under it.
bool contextBannerSideBySide(int bannerWidth);

// ---- Sidebar ----
// Locale-independent upper case: "i" becomes "I", never "İ".
QString sidebarCategoryTitle(const QString &title);

inline const QString kFavoritesCollapseKey = QStringLiteral("__favorites__");

struct SidebarGroup
{
    QString title;       // as stored; drawn through sidebarCategoryTitle
    QString collapseKey; // "__favorites__", or title + "_" + position among the category groups
    std::vector<Json> modules;
    bool star = false; // only the favourites group

    bool operator==(const SidebarGroup &) const = default;
};

// The menu: "Favoriler" first (only without a query and with favourites), then one group per run
// of one category among the rest. `favoriteModules` are the customised favourites.
std::vector<SidebarGroup> sidebarGroups(const std::vector<Json> &filteredModules,
                                        const std::vector<Json> &favoriteModules, const QStringList &favoriteKeys,
                                        const QString &searchQuery);

// The chip of the company card: membership.status as it comes, else "AKTİF".
QString companyStatusChip(const Json &currentCompany);

// ---- Customisation dialogs ----
// A copy of `order` with the key at `from` moved so that it lands at `to`, where `to` counts the
// moved row itself (a list's drop index): it is reduced by one when from < to.
QStringList movedByDrop(const QStringList &order, int from, int to);

// The sidebar dialog's private copy: nothing reaches the controller before save.
class SidebarDraft
{
public:
    // `listedKeys`: the accessible modules' keys in catalogue order.
    SidebarDraft(const QStringList &listedKeys, const QStringList &storedOrder, const QStringList &storedHidden,
                 const QStringList &storedFavorites);

    const QStringList &orderedKeys() const { return m_ordered; }
    bool hidden(const QString &key) const; // "dashboard" is always shown
    bool favorite(const QString &key) const { return m_favorites.contains(key); }

    void moveUp(int index);
    void moveDown(int index);
    void drop(int from, int to);
    // Hiding drops the star; showing does not bring it back.
    void setShown(const QString &key, bool shown);
    void toggleFavorite(const QString &key);

    // Order by position, hidden and favourites as sets.
    bool hasChanges() const;

    struct Saved
    {
        QStringList favorites;
        QStringList hidden;
        QStringList order;
        bool operator==(const Saved &) const = default;
    };
    // What save hands the controller: the stored entries of modules the user cannot open now
    // (`listedKeys` are the current accessible keys) are kept, not dropped.
    Saved saved(const QStringList &listedKeys, const QStringList &storedOrder, const QStringList &storedHidden,
                const QStringList &storedFavorites) const;

private:
    QStringList m_ordered;
    QStringList m_hidden; // ordered sets
    QStringList m_favorites;
    QStringList m_initialOrdered;
    QSet<QString> m_initialHidden;
    QSet<QString> m_initialFavorites;
};

// The dashboard dialog's section label; an unknown key shows itself.
QString dashboardSectionLabel(const QString &key);

// A module entry's text member ("title", "key", "icon"), empty when missing, and whether it
// is live (a missing or non-boolean "live" counts as not live).
QString moduleEntryText(const Json &entry, const char *name);
bool moduleEntryLive(const Json &entry);

} // namespace korvane::professional
