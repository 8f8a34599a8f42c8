#pragma once

#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/panelBodyPages.h"

#include <QPointer>

class QPushButton;
class QHBoxLayout;

namespace korvane {

class PanelShell;

namespace simple {

// The simple frame's body: the home alone while no company is selected, the loading state while
// a module's data loads, otherwise one scrolling column with the way back home, the last
// operation's banner and the module switch. The switch stays alive behind the loading state, so
// a screen shared by two keys keeps its state across the load between them.
class PanelBody : public PanelBodyPages
{
    Q_OBJECT
public:
    PanelBody(PanelController &workspace, const PanelShell &shell, QWidget *parent = nullptr);

    PanelOperationResultBanner *banner() const { return m_banner; }

private:
    void refresh();
    void refreshBanner();
    void showBanner(const QString &title, const QString &text);
    void hideBanner();

    QScrollArea *m_homePage = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_backGap = nullptr;
    QWidget *m_bannerSlot = nullptr;
    QPointer<PanelOperationResultBanner> m_banner;
    QString m_bannerIdentity;
};

// The content area below the header: centred, at most 1040 wide on the dashboard and 1540
// elsewhere, padded by 18 on windows from 700 wide and by 12 below.
class PanelContent : public QWidget
{
    Q_OBJECT
public:
    PanelContent(PanelController &workspace, const PanelShell &shell, QWidget *parent = nullptr);

    int padding() const;

private:
    void refreshWidth();

    WorkspaceCore &m_core;
    QHBoxLayout *m_layout = nullptr;
    PanelBody *m_body = nullptr;
};

} // namespace simple
} // namespace korvane
