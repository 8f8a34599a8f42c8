/*
 * Decides from plain widths, keys and JSON lists what the professional frame shows, without
 * touching a widget. The free functions keep no changing state: each answers from its arguments,
 * and sidebarGroups splits the modules into favourites and category runs. SidebarDraft is the
 * stateful part: it is filled from the stored lists, edited by key or position, compared with its
 * starting copy by hasChanges, and read out through saved, which merges in the stored keys of
 * unlisted modules.
 */
#include "layouts/panelPage/professional/professionalFrameRules.h"

#include "components/panelComponent/rules/uxFoundationHelpers.h"

#include <QHash>

#include <algorithm>

namespace korvane::professional {

namespace {

QString keyOf(const Json &module) { return toQString(jsonText(jsonMember(module, "key"))); }

void appendOnce(QStringList &list, const QString &key)
{
    if (!list.contains(key))
        list.append(key);
}

} // namespace

bool headerIsWide(int windowWidth) { return windowWidth > 720; }

bool modeSwitchLabelled(int windowWidth) { return windowWidth > 1120; }

QPoint accountMenuOrigin(const QRect &button, const QSize &menu, const QRect &window)
{
    // QRect::right() is the last pixel inside, hence the + 1: a 40 wide button at x 1000 ends at
    // 1040, so a 240 wide menu starts at 800. The left edge is applied last and wins when the menu
    // is wider than the window.
    int x = button.right() + 1 - menu.width();
    x = std::max(window.left(), std::min(x, window.right() + 1 - menu.width()));
    int y = button.bottom() + 1;
    if (y + menu.height() > window.bottom() + 1 && button.top() - menu.height() >= window.top())
        y = button.top() - menu.height();
    return {x, y};
}

ContentLook contentLook(int availableWidth)
{
    if (availableWidth < 930)
        return {ContentArrangement::moduleBar, 12, 0, 0};
    if (availableWidth < 1200)
        return {ContentArrangement::sidebar, 12, 255, 12};
    return {ContentArrangement::sidebar, 18, 290, 18};
}

BodyCase bodyCase(const QString &currentCompanyId, const QString &activeKey, bool moduleLoading)
{
    // Screens that make sense before a company is chosen.
    static const QStringList companyFree = {"dashboard", "yardim", "destek", "subcheck", "subqr", "subspeed"};
    // Tested before loading, so without a company a key outside the list gets the guard even while
    // its module loads.
    if (currentCompanyId.isEmpty() && !companyFree.contains(activeKey))
        return BodyCase::dashboardGuard;
    if (moduleLoading && activeKey != QLatin1String("dashboard"))
        return BodyCase::loading;
    return BodyCase::column;
}

bool showsContextBanner(const QString &activeKey)
{
    return activeKey != QLatin1String("dashboard") && activeKey != QLatin1String("yardim");
}

QStringList contextImpactLines(const QString &moduleKey, const QString &impactText)
{
    if (impactText.isEmpty())
        return {};
    const QStringList bullets = moduleImpactBullets(moduleKey);
    if (bullets.isEmpty())
        return {impactText};
    QStringList lines;
    for (const QString &bullet : bullets)
        lines << QStringLiteral("• ") + bullet;
    return lines;
}

bool contextBannerSideBySide(int bannerWidth) { return bannerWidth >= 620; }

QString sidebarCategoryTitle(const QString &title)
{
    // QString::toUpper follows Unicode's default mapping, not a locale, so "i" stays "I".
    return title.toUpper();
}

std::vector<SidebarGroup> sidebarGroups(const std::vector<Json> &filteredModules,
                                        const std::vector<Json> &favoriteModules, const QStringList &favoriteKeys,
                                        const QString &searchQuery)
{
    std::vector<SidebarGroup> groups;
    if (filteredModules.empty())
        return groups;
    // A query empties the favourites, which also switches off the filter in the loop below, so a
    // starred module found by a search is listed under its category.
    const std::vector<Json> favorites = searchQuery.trimmed().isEmpty() ? favoriteModules : std::vector<Json>{};
    std::vector<Json> rest;
    for (const Json &module : filteredModules)
        if (favorites.empty() || !favoriteKeys.contains(keyOf(module)))
            rest.push_back(module);
    if (!favorites.empty())
        groups.push_back({QStringLiteral("Favoriler"), kFavoritesCollapseKey, favorites, true});
    // The position keeps collapse keys apart when a category comes up twice: runs A, B, A give
    // A_0, B_1 and A_2. The favourites group is not counted.
    int position = 0;
    for (const Json &section : menuSectionsPreservingOrder(rest)) {
        const QString title = toQString(jsonText(jsonMember(section, "category")));
        std::vector<Json> modules(section["modules"].begin(), section["modules"].end());
        groups.push_back({title, title + u'_' + QString::number(position++), std::move(modules), false});
    }
    return groups;
}

QString companyStatusChip(const Json &currentCompany)
{
    const Json &membership = jsonMember(currentCompany, "membership");
    if (membership.is_object() && membership.contains("status") && !membership["status"].is_null())
        return toQString(jsonText(membership["status"]));
    return QStringLiteral("AKTİF");
}

QStringList movedByDrop(const QStringList &order, int from, int to)
{
    QStringList moved = order;
    if (from < 0 || from >= moved.size())
        return moved;
    // Taking the row out shifts the later ones: in a, b, c, d a drop from 0 to 2 becomes a move to
    // 1 and gives b, a, c, d, while 3 to 1 stays as it is and gives a, d, b, c.
    if (from < to)
        --to;
    // The early return has ruled out an empty list, so the upper bound is at least 0.
    to = std::clamp(to, 0, int(moved.size()) - 1);
    moved.move(from, to);
    return moved;
}

SidebarDraft::SidebarDraft(const QStringList &listedKeys, const QStringList &storedOrder,
                           const QStringList &storedHidden, const QStringList &storedFavorites)
    : m_ordered(normalizeModuleOrder(storedOrder, listedKeys))
{
    for (const QString &key : storedHidden)
        appendOnce(m_hidden, key);
    for (const QString &key : storedFavorites)
        appendOnce(m_favorites, key);
    // Copied after normalising and removing duplicates, so tidying the stored lists does not by
    // itself count as a change.
    m_initialOrdered = m_ordered;
    m_initialHidden = QSet<QString>(m_hidden.cbegin(), m_hidden.cend());
    m_initialFavorites = QSet<QString>(m_favorites.cbegin(), m_favorites.cend());
}

bool SidebarDraft::hidden(const QString &key) const
{
    return key != QLatin1String("dashboard") && m_hidden.contains(key);
}

void SidebarDraft::moveUp(int index)
{
    if (index > 0 && index < m_ordered.size())
        m_ordered.move(index, index - 1);
}

void SidebarDraft::moveDown(int index)
{
    if (index >= 0 && index < m_ordered.size() - 1)
        m_ordered.move(index, index + 1);
}

void SidebarDraft::drop(int from, int to) { m_ordered = movedByDrop(m_ordered, from, to); }

void SidebarDraft::setShown(const QString &key, bool shown)
{
    if (key == QLatin1String("dashboard"))
        return;
    if (shown) {
        m_hidden.removeAll(key);
        return;
    }
    appendOnce(m_hidden, key);
    // A key hidden here may not stay starred; toggleFavorite keeps the same rule from its side by
    // refusing hidden keys.
    m_favorites.removeAll(key);
}

void SidebarDraft::toggleFavorite(const QString &key)
{
    if (hidden(key))
        return;
    if (m_favorites.contains(key))
        m_favorites.removeAll(key);
    else
        m_favorites.append(key);
}

bool SidebarDraft::hasChanges() const
{
    // Sets ignore position: unstarring a key and starring it again moves it to the end of
    // m_favorites, yet is no change. Swapping two rows of m_ordered is one.
    return m_ordered != m_initialOrdered || QSet<QString>(m_hidden.cbegin(), m_hidden.cend()) != m_initialHidden
           || QSet<QString>(m_favorites.cbegin(), m_favorites.cend()) != m_initialFavorites;
}

SidebarDraft::Saved SidebarDraft::saved(const QStringList &listedKeys, const QStringList &storedOrder,
                                        const QStringList &storedHidden, const QStringList &storedFavorites) const
{
    Saved result;
    // Stored keys outside listedKeys go in first. The draft may hold them too, as its constructor
    // does not filter them, so appendOnce keeps the next loop from writing them twice.
    for (const QString &key : storedHidden)
        if (!listedKeys.contains(key))
            appendOnce(result.hidden, key);
    for (const QString &key : m_hidden)
        appendOnce(result.hidden, key);
    for (const QString &key : storedFavorites)
        if (!listedKeys.contains(key))
            appendOnce(result.favorites, key);
    for (const QString &key : m_favorites)
        appendOnce(result.favorites, key);
    result.order = m_ordered;
    // Unlisted keys lose their old place and go to the end: stored x, a, b with a and b listed and
    // a draft of b, a gives b, a, x.
    for (const QString &key : storedOrder)
        if (!listedKeys.contains(key))
            result.order.append(key);
    return result;
}

QString dashboardSectionLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {"gettingStarted", "İlk Kurulum Rehberi"},
        {"goals", "Ne yapmak istiyorsunuz?"},
        {"metrics", "Temel Göstergeler"},
        {"financial", "Finansal Özet"},
        {"invoices", "Fatura Analizi"},
        {"recent", "Son Kullanılanlar"},
        {"quickAccess", "Hızlı Erişim"},
    };
    return labels.value(key, key);
}

QString moduleEntryText(const Json &entry, const char *name) { return toQString(jsonText(jsonMember(entry, name))); }

bool moduleEntryLive(const Json &entry)
{
    const Json &live = jsonMember(entry, "live");
    // The type is tested first, so get<bool>() runs only on a boolean.
    return live.is_boolean() && live.get<bool>();
}

} // namespace korvane::professional
