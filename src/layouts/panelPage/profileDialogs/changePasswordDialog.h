#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QAction;
class QLineEdit;
class QPushButton;

namespace korvane {

class PanelController;

// "Şifre Değiştir": current password, new password and its repetition. Changes it through the
// workspace controller (which keeps this device signed in with the answer's tokens) and closes
// only on success. Deleted when closed.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 500;

    explicit ChangePasswordDialog(PanelController &controller, QWidget *parent = nullptr);

    // Opens the dialog for the registered workspace controller (the account menus' "password").
    static ChangePasswordDialog *openFor(QWidget *parent);

    bool busy() const { return m_busy; }
    QCoro::Task<void> changePassword();

private:
    void setBusy(bool busy);
    void applyVisibility();

    PanelController &m_controller;
    bool m_busy = false;
    bool m_hideCurrent = true;
    bool m_hideNew = true; // both new-password fields at once
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QAction *m_currentEye = nullptr;
    QAction *m_newEye = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace korvane
