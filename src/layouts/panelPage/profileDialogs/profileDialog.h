#pragma once

#include "core/json.h"
#include "layouts/panelPage/profileDialogs/profileFormDialog.h"

class QGridLayout;
class QLineEdit;
class QScrollArea;

namespace korvane {

// "Profilim": first and last name, user name and phone of the signed-in user; the e-mail is
// shown but cannot be changed here.
class ProfileDialog : public ProfileFormDialog
{
    Q_OBJECT
public:
    explicit ProfileDialog(WorkspaceCore &core, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<FormProblem> problem() const override;
    QCoro::Task<bool> send() override;
    void arrangeNames(bool sideBySide);

    Json m_opened; // the profile the fields were filled from: a cleared field is sent as cleared
    QWidget *m_firstBox = nullptr;
    QWidget *m_lastBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QGridLayout *m_names = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_phone = nullptr;
    int m_namesSideBySide = -1; // unknown until the first layout
};

} // namespace korvane
