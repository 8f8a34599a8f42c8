#pragma once

#include "core/json.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <QWidget>

namespace korvane {

struct HelpArticle;

// One article as a card whose steps and note unfold under its title.
class HelpArticleCard : public QWidget
{
    Q_OBJECT
public:
    HelpArticleCard(const HelpArticle &article, QWidget *parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    QPushButton *toggle() const { return m_toggle; }
    QWidget *body() const { return m_body; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_toggle = nullptr;
    QWidget *m_body = nullptr;
};

// "Yardım & Öğrenme Merkezi", the entry screen of "yardim": the consistency-check results,
// the search and subject group, and the matching articles. Reads and calls only the workspace
// controller; the group and search live only as long as the screen.
class HelpCenterModule : public QWidget
{
    Q_OBJECT
public:
    // Below this width the group drop-down stands under the search field.
    static constexpr int kWideSearch = 720;

    explicit HelpCenterModule(PanelController &controller, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QComboBox *categoryBox() const { return m_category; }
    QPushButton *checkButton() const { return m_check; }
    QWidget *pilotChecks() const { return m_checks; }
    QWidget *searchCard() const { return m_searchCard; }
    bool searchInOneRow() const { return m_oneRow; }
    QString category() const { return m_categoryValue; }
    // The shown cards, in order (empty when nothing matches).
    QList<HelpArticleCard *> cards() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildChecks();
    void rebuildArticles();
    void placeSearch();

    PanelController &m_controller;
    QString m_categoryValue;
    QLineEdit *m_search = nullptr;
    QComboBox *m_category = nullptr;
    QPushButton *m_check = nullptr;
    QWidget *m_checks = nullptr;
    QVBoxLayout *m_checksLayout = nullptr;
    QWidget *m_searchCard = nullptr;
    QWidget *m_searchRow = nullptr;
    QWidget *m_articles = nullptr;
    QVBoxLayout *m_articlesLayout = nullptr;
    bool m_oneRow = true;
};

} // namespace korvane
