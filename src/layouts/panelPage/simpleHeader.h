#pragma once

#include <QFrame>
#include <QPointer>
#include <QPushButton>

class QLabel;
class QMenu;

namespace korvane {

class DarkLightController;
class WorkspaceCore;
class PanelShell;
class PanelUiModeController;

namespace simple {

class CompanyChooserDialog;
class HeaderWideTools;

// A button whose one-line label is cut with an ellipsis when the room runs out; the layout
// sizes it by its full label.
class ElidedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ElidedButton(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    void setHorizontalPadding(int padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShownText();

    QString m_full;
    int m_padding = 20;
};

// The simple frame's header: home button, the large main button that opens the one-question
// chooser, the synchronisation badge and the mode switch on wide windows, and the menu that
// holds everything else.
class PanelHeader : public QFrame
{
    Q_OBJECT
public:
    PanelHeader(WorkspaceCore &core, DarkLightController &theme, PanelUiModeController &uiMode, const PanelShell &shell,
                QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }

    // The menu as it opens now: entries by the window width, the theme and the companies.
    QMenu *buildMenu(QWidget *parent);
    // Runs a menu entry by its value ("home", "company", "sync", …).
    void runMenuEntry(const QString &value);
    CompanyChooserDialog *showCompanyChooser();

private:
    void applyWindowWidth(int width);
    void refreshMainButton();

    WorkspaceCore &m_core;
    DarkLightController &m_theme;
    PanelUiModeController &m_uiMode;
    const PanelShell &m_shell;
    bool m_wide = true;
    // The home button's product word and the gap after it narrow away with the window.
    QLabel *m_word = nullptr;
    QWidget *m_homeGap = nullptr;
    ElidedButton *m_main = nullptr;
    HeaderWideTools *m_wideTools = nullptr;
    QPointer<QMenu> m_openMenu;
};

} // namespace simple
} // namespace korvane
