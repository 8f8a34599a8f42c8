#pragma once

#include "core/json.h"
#include "layouts/panelPage/professional/professionalPieces.h"

#include <QColor>
#include <QToolButton>

#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QVBoxLayout;

namespace korvane {

class WorkspaceCore;

namespace professional {

// One module entry of the menu: icon, title, a star for a favourite, a clock while the module is
// not live. Its text is the title for readers and tests; the drawn content is its labels.
class PanelSidebarButton : public FrameOnlyToolButton
{
    Q_OBJECT
public:
    PanelSidebarButton(const Json &module, bool selected, bool favorite, const QColor &ink, QWidget *parent = nullptr);

    const Json &module() const { return m_module; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Json m_module;
};

// One collapsible group: a header (star for the favourites, the title upper-cased, a chevron)
// and, while open, a button per module. The header's click asks the controller to toggle.
class PanelSidebarCategory : public QWidget
{
    Q_OBJECT
public:
    PanelSidebarCategory(QString title, QString collapseKey, std::vector<Json> modules, bool star, WorkspaceCore &core,
                         QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &collapseKey() const { return m_collapseKey; }
    const std::vector<Json> &modules() const { return m_modules; }
    bool hasIcon() const { return m_star; }
    QToolButton *header() const { return m_header; }

private:
    QString m_title;
    QString m_collapseKey;
    std::vector<Json> m_modules;
    bool m_star = false;
    QToolButton *m_header = nullptr;
};

// The left menu: company card, live filter, quick command and customise buttons, then the
// favourites and the category runs. Everything it shows lives in the controller; it redraws
// when those fields change and when the theme changes the colours its icons are drawn in.
class PanelSidebar : public QWidget
{
    Q_OBJECT
public:
    PanelSidebar(WorkspaceCore &core, std::function<void()> openQuickCommand, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildCard();
    void rebuildMenu();

    WorkspaceCore &m_core;
    QVBoxLayout *m_card = nullptr;
    QVBoxLayout *m_menu = nullptr;
    QAction *m_searchIcon = nullptr;
    QWidget *m_quickButton = nullptr;
    QColor m_ink; // the secondary text colour the menu was last drawn in
    bool m_rebuildQueued = false;
};

} // namespace professional
} // namespace korvane
