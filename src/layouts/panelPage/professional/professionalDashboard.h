#pragma once

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "core/json.h"
#include "layouts/panelPage/professional/dashboardRules.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QVBoxLayout;

namespace korvane {

class DashboardFlow;
class SalesFamily;
class WorkspaceCore;

// "Firmanızı Korvane’ye Hazırlayın", or only the button that brings it back once dismissed.
class DashboardGettingStartedSection : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardGettingStartedSection(WorkspaceCore &core, QWidget *parent = nullptr);

    QToolButton *reopenButton() const { return m_reopen; }  // null unless dismissed
    QPushButton *checkButton() const { return m_check; }    // null when dismissed
    QLabel *progressText() const { return m_progressText; } // null until prepared
    bool buttonBeside() const { return m_beside; }

    QCoro::Task<void> reopenGuide();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void arrange();

    WorkspaceCore &m_core;
    QVBoxLayout *m_column = nullptr;
    QBoxLayout *m_row = nullptr;
    QPointer<QToolButton> m_reopen;
    QPointer<QPushButton> m_check;
    QPointer<QLabel> m_progressText;
    QPointer<PanelSpinner> m_checkSpinner;
    bool m_panel = false;
    bool m_beside = false;
};

// A goal the user can name without knowing the module: opens the quick command with a search.
class DashboardGoalTile : public QFrame
{
    Q_OBJECT
public:
    DashboardGoalTile(const professional::DashboardGoal &goal, std::function<void(const QString &)> onOpen,
                      QWidget *parent = nullptr);

    QString query() const { return m_query; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_query;
    std::function<void(const QString &)> m_onOpen;
};

// "Ne yapmak istiyorsunuz?" and the six goal tiles.
class DashboardGoalSection : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardGoalSection(WorkspaceCore &core, QWidget *parent = nullptr);

    DashboardFlow *tiles() const { return m_tiles; }

private:
    DashboardFlow *m_tiles = nullptr;
};

class DashboardMetricCard : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardMetricCard(const professional::DashboardMetric &metric, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

namespace professional {

// The professional frame's home: greeting, key figures within the user's permissions and the
// ways into the work, in the sections and order the user chose. Keeps no state of its own and
// acts only through the workspace and the shell's dialogs.
class DashboardModule : public QWidget
{
    Q_OBJECT
public:
    DashboardModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);

    DashboardScreenState screenState() const { return m_state; }
    // The keys of the sections on screen, in order.
    QStringList sectionKeys() const;
    QWidget *section(const QString &key) const;
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *customizeButton() const { return m_customize; }
    PanelSpinner *refreshSpinner() const { return m_spinner; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshState();
    void rebuildHeader();
    void rebuildSections();
    void refreshLoading();

    WorkspaceCore &m_core;
    DashboardScreenState m_state = DashboardScreenState::content;
    QVBoxLayout *m_root = nullptr;
    QPointer<QWidget> m_placeholder; // the loading or error state
    QWidget *m_content = nullptr;
    QVBoxLayout *m_headerSlot = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QPointer<PanelModuleHeader> m_header;
    QPointer<QToolButton> m_refresh;
    QPointer<QToolButton> m_customize;
    QPointer<PanelSpinner> m_spinner;
    std::vector<std::pair<QString, QPointer<QWidget>>> m_sectionWidgets;
    bool m_hasContentSections = false;
};

} // namespace professional
} // namespace korvane
