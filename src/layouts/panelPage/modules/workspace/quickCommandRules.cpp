/*
 * Builds, filters and ranks what the quick command palette offers, and decides what Enter and the
 * arrow keys pick. The path starts at quickCommandState, which gathers the workspace's modules and
 * access checks; quickCommandEntries turns these into one ordered list, and quickCommandView
 * narrows that list by the query and joins it with the record results. Entries travel as JSON maps
 * with the same six keys throughout, so matching, ranking and opening read the same members. The
 * functions hold nothing between calls.
 */
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/rules/panelFormat.h"

#include <algorithm>

namespace korvane {

namespace {

QString text(const Json &entry, std::string_view key) { return toQString(jsonText(jsonMember(entry, key))); }

Json entry(const QString &group, const QString &title, const QString &subtitle, const QString &moduleKey,
           const QString &icon, const QString &keywords)
{
    Json made = Json::object();
    made["group"] = toStd(group);
    made["title"] = toStd(title);
    made["subtitle"] = toStd(subtitle);
    made["moduleKey"] = toStd(moduleKey);
    made["icon"] = toStd(icon);
    made["keywords"] = toStd(keywords);
    return made;
}

// The fields are plain C strings holding UTF-8, as the table is made of literals. They must go
// through QString::fromUtf8 before use, or the Turkish letters break.
struct Task
{
    const char *group;
    const char *title;
    const char *subtitle;
    const char *moduleKey;
    const char *icon;
    const char *keywords;
};

// The everyday tasks, in the order the palette offers them.
const Task kTasks[] = {
    {"Satış", "Yeni satış faturası hazırlamak", "E-Fatura / E-Arşiv ekranına git", "fatura", "description",
     "satış belge müşteri e-fatura e-arşiv"},
    {"Satış", "Teklif veya proforma hazırlamak", "Müşteriye fiyat teklifi oluştur", "teklif", "request_quote",
     "satış teklif proforma fiyat"},
    {"Cari", "Müşteri / tedarikçi eklemek", "Cari Hesaplar ekranına git", "cari", "groups",
     "cari müşteri tedarikçi borç alacak tahsilat ödeme"},
    {"Cari", "Tahsilat veya ödeme kaydetmek", "İlgili cariyi seçip finans ekranını aç", "cari", "payments",
     "para tahsilat ödeme cari kasa"},
    {"Stok", "Ürün veya hizmet kartı oluşturmak", "Stok & Ürün Yönetimi ekranına git", "stok", "inventory",
     "stok ürün hizmet kart barkod"},
    {"Stok", "Depo ve stok durumunu görmek", "Depolar ekranına git", "depo", "warehouse", "depo stok bakiye transfer"},
    {"Alış", "Tedarikçi alış belgesi girmek", "Alış Muhasebesi ekranına git", "alis", "shopping_cart_checkout",
     "alış satın alma tedarikçi fatura stok giriş"},
    {"Üretim", "Yeni iş emri başlatmak", "İş Emri & Vardiya Takibi ekranına git", "isemri", "precision_manufacturing",
     "üretim iş emri vardiya mamul reçete"},
    {"İK", "Personel devam takibi yapmak", "PDKS & Personel Devam Takibi ekranına git", "pdks", "schedule",
     "personel ik giriş çıkış pdks mesai"},
    {"Rapor", "Firmanın finansal durumunu görmek", "Finansal Raporlar ekranına git", "karzarar", "analytics",
     "rapor kar zarar bilanço mizan finans"},
    {"Yardım", "Bir ERP terimini öğrenmek", "Yardım & Öğrenme Merkezi ekranına git", "yardim", "school",
     "yardım öğrenme nedir nasıl dokümantasyon"},
};

// Both limits are std::size_t because std::min needs its two arguments to have one type, and they
// are compared with vector sizes.
constexpr std::size_t kRecentRecords = 6;
constexpr std::size_t kShownEntries = 18;

} // namespace

// The lists are held by the state itself, but the two callbacks keep a reference to the core. The
// state must therefore not be used after the workspace is destroyed.
QuickCommandState quickCommandState(const WorkspaceCore &core)
{
    QuickCommandState state;
    state.recentModules = core.recentModules();
    state.visibleModules = core.visibleModules();
    const std::vector<QString> &keys = core.recentModuleKeys.get();
    state.recentModuleKeys = QStringList(keys.cbegin(), keys.cend());
    state.moduleByKey = [&core](const QString &key) { return core.moduleByKey(key); };
    state.canAccessModule = [&core](const Json &module) { return core.canAccessModule(module); };
    return state;
}

// The order of insertion is the order shown for an empty query: recent modules, tasks, other
// modules, home. A recent module is left out of the later module part, so it has one module entry,
// though tasks may still point to the same module.
std::vector<Json> quickCommandEntries(const QuickCommandState &state)
{
    std::vector<Json> entries;
    for (const Json &module : state.recentModules) {
        const QString key = text(module, "key");
        // Without a key the entry could not be opened, so the module is dropped. A missing title
        // is milder: the key stands in for it.
        if (key.isEmpty())
            continue;
        const QString title = text(module, "title");
        entries.push_back(
            entry(QStringLiteral("Son Kullanılan"), title.isEmpty() ? key : title,
                  QStringLiteral("Son açtığınız modüllerden biri"), key, text(module, "icon"),
                  QStringLiteral("son kullanılan geçmiş ") + text(module, "category") + u' ' + text(module, "desc")));
    }
    for (const Task &task : kTasks)
        entries.push_back(entry(QString::fromUtf8(task.group), QString::fromUtf8(task.title),
                                QString::fromUtf8(task.subtitle), QString::fromUtf8(task.moduleKey),
                                QString::fromUtf8(task.icon), QString::fromUtf8(task.keywords)));
    const auto moduleEntry = [](const Json &module, const QString &key) {
        const QString title = text(module, "title");
        return entry(QStringLiteral("Modül"), title.isEmpty() ? key : title, text(module, "desc"), key,
                     text(module, "icon"), text(module, "category") + u' ' + text(module, "desc"));
    };
    // Points into state.visibleModules, which is const here and so cannot move its elements before
    // the pointer is used after the loop.
    const Json *dashboard = nullptr;
    for (const Json &module : state.visibleModules) {
        const QString key = text(module, "key");
        // The home is noted before the skip test below, which would otherwise pass over it and
        // lose it.
        if (key == QLatin1String("dashboard"))
            dashboard = &module;
        if (key.isEmpty() || key == QLatin1String("dashboard") || state.recentModuleKeys.contains(key))
            continue;
        entries.push_back(moduleEntry(module, key));
    }
    // The home is never a recent module, so it comes last, whatever was opened.
    if (dashboard)
        entries.push_back(moduleEntry(*dashboard, QStringLiteral("dashboard")));
    // A task whose module is missing or closed to the user is not offered.
    std::vector<Json> offered;
    for (Json &made : entries) {
        // If either callback is unset, no entry passes and the result is empty. Access is asked
        // again for every entry because tasks come from a fixed table that knows nothing of the
        // user's rights.
        const std::optional<Json> module = state.moduleByKey ? state.moduleByKey(text(made, "moduleKey"))
                                                             : std::nullopt;
        if (module && state.canAccessModule && state.canAccessModule(*module))
            offered.push_back(std::move(made));
    }
    return offered;
}

// A query of spaces trims to nothing and returns the whole list unranked. Otherwise this filters
// first and ranks only what is left.
std::vector<Json> matchQuickCommandEntries(const std::vector<Json> &entries, const QString &query)
{
    const QString needle = panelSearchLower(query.trimmed());
    if (needle.isEmpty())
        return entries;
    std::vector<Json> matching;
    for (const Json &candidate : entries) {
        // The fields are joined into one text, so a query can run across two of them: "hazırlamak
        // e-fatura" finds the first task, whose title ends with the one word and whose subtitle
        // begins with the other.
        const QString haystack = panelSearchLower(QStringList{text(candidate, "title"), text(candidate, "subtitle"),
                                                              text(candidate, "keywords"), text(candidate, "group")}
                                                      .join(u' '));
        if (haystack.contains(needle))
            matching.push_back(candidate);
    }
    return rankQuickCommandEntries(std::move(matching), query);
}

std::vector<Json> rankQuickCommandEntries(std::vector<Json> matching, const QString &query)
{
    return panelRankedByTitle(std::move(matching), panelSearchLower(query.trimmed()));
}

// The caller passes all entries, not matched ones, because the matching is done here. With 25
// matches the first 18 are kept, and these are the best ones since ranking comes before the cut.
QuickCommandView quickCommandView(const QString &query, const std::vector<Json> &entries,
                                  const std::vector<Json> &searchResults, const QString &searchError, bool searching,
                                  const std::vector<Json> &recentRecords)
{
    QuickCommandView view;
    const bool emptyQuery = query.trimmed().isEmpty();
    view.error = searchError;
    view.records = searchResults;
    // The copy stops at the shorter of the list and the limit: 9 records give 6, and 4 give 4.
    // Once something is typed, the recent records stay empty.
    if (emptyQuery)
        view.recentRecords.assign(recentRecords.cbegin(),
                                  recentRecords.cbegin() + std::min(recentRecords.size(), kRecentRecords));
    const std::vector<Json> matching = matchQuickCommandEntries(entries, query);
    view.entries.assign(matching.cbegin(), matching.cbegin() + std::min(matching.size(), kShownEntries));
    if (!view.entries.empty())
        view.entriesHeading = emptyQuery ? QStringLiteral("Hızlı İşlemler ve Modüller")
                                         : QStringLiteral("Modül / İşlem Sonuçları");
    // While a search is running the view is not called empty, so the "no result" message does not
    // flash up before the answer arrives.
    view.empty = !searching && view.records.empty() && view.recentRecords.empty() && view.entries.empty();
    return view;
}

// Exact titles are tried in both lists before any first row is taken, so a loosely matching record
// cannot displace a module typed in full. The final fallback takes the front of matchingEntries,
// which should therefore come in ranked.
std::optional<QuickCommandTarget> quickCommandEnterTarget(const std::vector<Json> &searchResults,
                                                          const std::vector<Json> &matchingEntries,
                                                          const QString &query)
{
    const QString needle = panelSearchLower(query.trimmed());
    const auto exact = [&needle](const Json &row) {
        return panelTitleMatchRank(panelSearchLower(text(row, "title")), needle) == 0;
    };
    const auto record = std::find_if(searchResults.cbegin(), searchResults.cend(), exact);
    if (record != searchResults.cend())
        return QuickCommandTarget{true, *record};
    const auto entry = std::find_if(matchingEntries.cbegin(), matchingEntries.cend(), exact);
    if (entry != matchingEntries.cend())
        return QuickCommandTarget{false, *entry};
    if (!searchResults.empty())
        return QuickCommandTarget{true, searchResults.front()};
    if (!matchingEntries.empty())
        return QuickCommandTarget{false, matchingEntries.front()};
    return std::nullopt;
}

QString quickCommandEntityIcon(const QString &type)
{
    if (type == QLatin1String("Cari"))
        return QStringLiteral("groups");
    // QLatin1String reads bytes as Latin-1 and would garble the UTF-8 letters of this literal,
    // hence QStringLiteral here and for "İş Emri".
    if (type == QStringLiteral("Ürün"))
        return QStringLiteral("inventory");
    if (type == QLatin1String("Fatura"))
        return QStringLiteral("description");
    if (type == QLatin1String("Personel"))
        return QStringLiteral("badge");
    if (type == QStringLiteral("İş Emri"))
        return QStringLiteral("precision_manufacturing");
    return QStringLiteral("search");
}

int quickCommandStep(int current, int count, int step)
{
    if (count <= 0)
        return -1;
    // Covers a mark left beyond the end after the list became shorter, as well as no mark at all.
    if (current < 0 || current >= count)
        return step < 0 ? count - 1 : 0;
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // remainder. From 0 of 5, a step up gives -1, then 4; from 4, a step down gives 5, then 0.
    return ((current + step) % count + count) % count;
}

} // namespace korvane
