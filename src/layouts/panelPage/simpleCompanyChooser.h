#pragma once

#include <QDialog>
#include <QPushButton>

#include <vector>

class QVBoxLayout;

namespace korvane {

class WorkspaceCore;

namespace simple {

// One company of the chooser: its name on up to two lines and a check mark for the company in
// use. The name is the button's accessible name; the company in use is the checked one.
class CompanyButton : public QPushButton
{
    Q_OBJECT
public:
    CompanyButton(const QString &name, bool current, QWidget *parent = nullptr);
};

// "Hangi firma?": one button per membership; choosing one closes the chooser and switches the
// company (the one in use is loaded again). A click outside closes it too.
class CompanyChooserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CompanyChooserDialog(WorkspaceCore &core, QWidget *parent = nullptr);

    const std::vector<CompanyButton *> &buttons() const { return m_buttons; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    WorkspaceCore &m_core;
    QVBoxLayout *m_list = nullptr;
    std::vector<CompanyButton *> m_buttons;
};

} // namespace simple
} // namespace korvane
