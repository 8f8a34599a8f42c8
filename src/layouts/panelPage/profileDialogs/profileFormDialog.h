#pragma once

#include "components/iconComponent/lineIcons.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace korvane {

class WorkspaceCore;
struct FormProblem;

// The frame the profile and password dialogs share: icon and title, the dialog's own content,
// then "Vazgeç" and the save button. Saving checks the typed values first, locks both buttons
// while the workspace works (it shows the notices) and closes only on success.
// Deleted when closed.
class ProfileFormDialog : public QDialog
{
    Q_OBJECT
public:
    bool busy() const { return m_busy; }
    // A second go while one runs sends nothing.
    QCoro::Task<void> save();

    // Opens a `Dialog` for the frame's workspace (the account menus' "profile" and "password").
    template <typename Dialog>
    static Dialog *openFor(WorkspaceCore &core, QWidget *parent)
    {
        auto *dialog = new Dialog(core, parent);
        dialog->open();
        return dialog;
    }

protected:
    ProfileFormDialog(WorkspaceCore &core, const QString &name, LineIcon icon, const QString &title, QWidget *parent);

    // The content goes under the title; the buttons, named `prefix` + "Cancel" / "Save", `gapAbove`
    // under it and `gapBetween` apart.
    void addContent(QWidget *content, int stretch = 0);
    void addButtons(const QString &prefix, int gapAbove, int gapBetween, QString (*saveText)(bool busy));

    // Why the typed values may not be sent, if they may not.
    virtual std::optional<FormProblem> problem() const = 0;
    // The controller's call for the typed values: true when it succeeded.
    virtual QCoro::Task<bool> send() = 0;

    WorkspaceCore &m_core;

private:
    void setBusy(bool busy);

    QVBoxLayout *m_column = nullptr;
    QString (*m_saveText)(bool) = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    bool m_busy = false;
};

} // namespace korvane
