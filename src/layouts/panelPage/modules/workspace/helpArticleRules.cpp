/*
 * Derives what the help centre and its neighbours display from plain values, keeping no state of
 * its own. The category list and the article filter both read the fixed table behind
 * helpArticles(), and they share one label that stands for no category restriction. The filter
 * normalises the query and the article text in the same way and answers with positions in that
 * table, so a caller looks the articles up there again. Two independent helpers turn a progress
 * fraction into a percent label and a check level into a mark.
 */
#include "layouts/panelPage/modules/workspace/helpArticles.h"

#include "components/panelComponent/rules/panelFormat.h"

#include <cmath>

namespace korvane {

// This one string is both the first entry of the category list and the value the filter compares
// against to skip the category test. Both sides take it from here, so a reworded label keeps
// working. An article must not use it as its own category: it would get no separate entry, and
// choosing it would list every article.
QString helpAllCategories() { return QStringLiteral("Tümü"); }

// Collects the categories from the articles themselves, so a new category in the table appears
// here without another edit. The order is that of first appearance, not alphabetical.
QStringList helpCategories()
{
    // Seeding the list with the catch-all label puts it first and keeps it there even if the table
    // were empty.
    QStringList groups{helpAllCategories()};
    // A category may come back later in the table and still gives one entry. "Üretim" first occurs
    // before "Muhasebe" and again after "Ticaret"; the contains() test drops the later ones, so it
    // keeps its place between "Stok" and "Muhasebe". The comparison is exact, so a different
    // spelling or letter case would become a second category.
    for (const HelpArticle &article : helpArticles())
        if (!groups.contains(article.category))
            groups.append(article.category);
    return groups;
}

// Trims before lowering, so spaces around the typed text don't prevent a match and a query of
// nothing but spaces counts as empty. Spaces between words stay and have to occur in the article
// as typed.
QString helpSearchText(const QString &text) { return panelSearchLower(text.trimmed()); }

// Returns positions in helpArticles(), in table order, of the articles that pass both the category
// test and the text test. An empty query with "E-Belge" gives 9 and 10; with "Üretim" it gives 12
// and then 21 to 24. A category that no article carries, an empty string included, gives an empty
// result rather than everything.
std::vector<int> filterHelpArticles(const QString &query, const QString &category)
{
    // Prepared once, outside the loop, because it is the same for each article. The article text
    // goes through panelSearchLower as well; lowering just one side would make matches depend on
    // letter case.
    const QString needle = helpSearchText(query);
    // Decided by the label's text, so the caller has to pass the value from helpAllCategories()
    // and not an empty string to search the whole table.
    const bool anyGroup = category == helpAllCategories();
    std::vector<int> found;
    const std::vector<HelpArticle> &articles = helpArticles();
    // The index is what gets returned, hence a counted loop instead of a range-based one.
    for (int i = 0; i < int(articles.size()); ++i) {
        const HelpArticle &article = articles[size_t(i)];
        // The cheap category comparison comes first and spares articles of other groups the
        // lowering and searching of their text.
        if (!anyGroup && article.category != category)
            continue;
        // An empty needle matches at once, which makes an empty search box list the whole chosen
        // category. Otherwise the needle must occur as one unbroken piece inside a single field:
        // words are not searched separately, and a phrase can't begin in the title and end in the
        // summary.
        bool match = needle.isEmpty() || panelSearchLower(article.title).contains(needle)
                     || panelSearchLower(article.summary).contains(needle);
        // Steps are searched only if title and summary gave nothing, and the loop ends at the
        // first step that matches. The query "barkod", for example, is in no title or summary but
        // occurs in a step of the article at position 6, so that article is found here. The
        // closing example text of an article takes no part in the search.
        for (int s = 0; !match && s < article.steps.size(); ++s)
            match = panelSearchLower(article.steps[s]).contains(needle);
        if (match)
            found.push_back(i);
    }
    // Positions are in ascending order without duplicates, since each article is visited once and
    // added at most once.
    return found;
}

// Expects a fraction, not a percentage: 0.456 becomes 45.6, rounds to 46 and reads "%46", with the
// sign in front as Turkish writes it. The value is not clamped, so 1.2 reads "%120".
QString setupGuidePercentText(double progress)
{
    // NaN and infinity are replaced by 0 before the integer conversion below, which has no defined
    // result for them. std::round takes halves away from zero, so 0.125 gives 12.5 and then 13.
    const double percent = std::isfinite(progress) ? std::round(progress * 100.0) : 0.0;
    // Converting to an integer first picks the whole-number overload of QString::number. The one
    // for double would switch to exponent notation for large values, and could print a tiny
    // negative progress as "-0".
    return QStringLiteral("%") + QString::number(qint64(percent));
}

// Maps the level text to a mark by exact, case-sensitive comparison; nothing is trimmed or lowered
// first.
PilotCheckMark pilotCheckMark(const QString &level)
{
    if (level == QLatin1String("PASS"))
        return PilotCheckMark::Pass;
    if (level == QLatin1String("ERROR"))
        return PilotCheckMark::Error;
    if (level == QLatin1String("WARN"))
        return PilotCheckMark::Warn;
    // The fallback for whatever is left, so "pass" in small letters, an empty string or a level
    // added later shows as information instead of failing.
    return PilotCheckMark::Info;
}

} // namespace korvane
