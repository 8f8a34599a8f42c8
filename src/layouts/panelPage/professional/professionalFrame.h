#pragma once

#include "layouts/panelPage/panelShell.h"

#include <QFrame>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace korvane {

class PanelController;

// The left menu: company card, live filter, quick command and customise buttons, then the
// favourites and the category runs. Everything it shows lives in the controller.
class ProfessionalSidebar : public QWidget
{
    Q_OBJECT
public:
    ProfessionalSidebar(PanelController &controller, std::function<void()> openQuickCommand, QWidget *parent = nullptr);

private:
    void rebuildCard();
    void rebuildMenu();

    PanelController &m_controller;
    QVBoxLayout *m_card = nullptr;
    QVBoxLayout *m_menu = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_quickButton = nullptr;
};

// Below the header: the sidebar or the module bar beside or above the body, chosen by the width
// this area gets.
class ProfessionalContent : public QWidget
{
    Q_OBJECT
public:
    ProfessionalContent(const PanelFrameContext &context, QWidget *parent = nullptr);

    ProfessionalSidebar *sidebar() const { return m_sidebar; }
    QWidget *moduleBar() const { return m_moduleBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void rebuildBody();
    void rebuildModuleBar();

    PanelController &m_controller;
    ProfessionalSidebar *m_sidebar = nullptr;
    QWidget *m_moduleBar = nullptr;
    QComboBox *m_moduleChoice = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    QPointer<QWidget> m_bodyTop;
    int m_lastWidth = -1;
};

// The header and the content area of the professional frame.
PanelFrameParts makeProfessionalFrame(const PanelFrameContext &context, QWidget *parent);

} // namespace korvane
