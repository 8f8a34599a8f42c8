#pragma once

#include "layouts/panelPage/profileDialogs/profileFormDialog.h"

class QAction;
class QLineEdit;

namespace korvane {

// "Şifre Değiştir": current password, new password and its repetition. Changes it through the
// workspace (which keeps this device signed in with the answer's tokens).
class ChangePasswordDialog : public ProfileFormDialog
{
    Q_OBJECT
public:
    explicit ChangePasswordDialog(WorkspaceCore &core, QWidget *parent = nullptr);

private:
    std::optional<FormProblem> problem() const override;
    QCoro::Task<bool> send() override;
    void applyVisibility();

    bool m_hideCurrent = true;
    bool m_hideNew = true; // both new-password fields at once
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QAction *m_currentEye = nullptr;
    QAction *m_newEye = nullptr;
};

} // namespace korvane
