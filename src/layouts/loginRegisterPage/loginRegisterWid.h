#pragma once

#include <QPointer>
#include <QScrollArea>

class QHBoxLayout;
class QVariantAnimation;
class QVBoxLayout;

namespace korvane {

class LoginRegisterController;
class PanelLeftLogin;
class PanelLeftRegister;

// The promotional half of the wide card: gradient, badge and the two sentences.
class PanelRightContainer : public QWidget
{
    Q_OBJECT
public:
    explicit PanelRightContainer(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Holds the form panel that matches the controller's isLogin and cross-fades to the other one
// (400 ms, the outgoing panel shrinking to 95 %, the incoming one growing from 95 %).
class LoginFormSwitcher : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSwitchMs = 400;

    explicit LoginFormSwitcher(LoginRegisterController &controller, QWidget *parent = nullptr);

    void setButtonFill(bool fill);
    // Which corners meet the card's rounded edge (all when the promotional half is hidden).
    void setRoundRightCorners(bool round);

    QWidget *currentPanel() const { return m_current; }
    bool switching() const;
    // Ends a running switch at once (also used before a second switch starts).
    void finishSwitch();

    // Focus to the shown panel's first field.
    void focusFirstField();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPanel(bool login);
    QWidget *createPanel(bool login);

    LoginRegisterController &m_controller;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_overlay; // paints the cross-fade while the switch runs
    QVariantAnimation *m_animation = nullptr;
    bool m_buttonFill = false;
    bool m_roundRight = true;
};

// The card in its scrolling area: as wide as the area below 760 px of available width, with
// the form alone; otherwise 900 × 550 with the promotional half beside the form.
class LoginRegisterWid : public QScrollArea
{
    Q_OBJECT
public:
    explicit LoginRegisterWid(LoginRegisterController &controller, QWidget *parent = nullptr);

    void setWindowWidth(int width);

    LoginFormSwitcher *switcher() const { return m_switcher; }
    int availableWidth() const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void applyAvailableWidth();

    QWidget *m_card = nullptr;
    LoginFormSwitcher *m_switcher = nullptr;
    PanelRightContainer *m_promo = nullptr;
};

} // namespace korvane
