#pragma once

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace korvane {

class PanelController;

// "Profilim": first and last name, user name and phone of the signed-in user; the e-mail is
// shown but cannot be changed here. Saves through the workspace controller, which shows the
// notices; closes only when the save succeeded. Deleted when closed.
class ProfileDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 560;

    explicit ProfileDialog(PanelController &controller, QWidget *parent = nullptr);

    // Opens the dialog for the registered workspace controller (the account menus' "profile");
    // none when no workspace is signed in.
    static ProfileDialog *openFor(QWidget *parent);

    bool saving() const { return m_saving; }
    QCoro::Task<void> save();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSaving(bool saving);
    void arrangeNames(bool sideBySide);

    PanelController &m_controller;
    bool m_saving = false;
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
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    int m_namesSideBySide = -1; // unknown until the first layout
};

} // namespace korvane
