#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

// The help centre's fixed articles and the plain rules its screens use: subject groups, the
// search filter, the setup guide's percentage and the look of a consistency-check row.

#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

struct HelpArticle
{
    QString category;
    QString title;
    QString summary;
    QStringList steps; // 2 to 8
    QString note;      // empty when the article has none
};

// The 34 articles, in the order they are listed.
const std::vector<HelpArticle> &helpArticles();

// The group that shows every article.
QString helpAllCategories();

// "Tümü", then each article group once, in the order of its first article.
QStringList helpCategories();

// Trimmed and lower-cased by the workspace's search rule (panelSearchLower).
QString helpSearchText(const QString &text);

// Indexes into helpArticles() of the articles in `category` (or any with "Tümü") whose title,
// summary or a step contains the query, in list order. Notes are not searched.
std::vector<int> filterHelpArticles(const QString &query, const QString &category);

// "%" and the share as a whole percentage, rounded half away from zero.
QString setupGuidePercentText(double progress);

// How a consistency-check row is marked: its level, "INFO" when missing.
enum class PilotCheckMark { Pass, Error, Warn, Info };
PilotCheckMark pilotCheckMark(const QString &level);

} // namespace korvane
