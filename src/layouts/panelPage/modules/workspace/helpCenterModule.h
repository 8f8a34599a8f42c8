#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QWidget>

#include <memory>

namespace korvane {

// "Yardım & Öğrenme Merkezi", the entry screen of "yardim": the consistency-check results,
// the search and subject group, and the matching articles. Reads and calls only the workspace;
// the group and search live only as long as the screen.
class HelpCenterModule : public QWidget
{
    Q_OBJECT
public:
    // Below this width the group drop-down stands under the search field.
    static constexpr int kWideSearch = 720;

    explicit HelpCenterModule(WorkspaceCore &core, QWidget *parent = nullptr);
    ~HelpCenterModule() override;

    // The subject group chosen now; whether the group stands beside the search.
    QString category() const;
    bool searchInOneRow() const;
    // The shown article cards ("helpArticleCard"), in order (empty when nothing matches). A card
    // unfolds its "helpArticleBody" by its "helpArticleToggle".
    QList<QWidget *> cards() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Parts;

    void rebuildChecks();
    void rebuildArticles();
    void placeSearch();

    WorkspaceCore &m_core;
    std::unique_ptr<Parts> m_parts;
};

} // namespace korvane
