#pragma once

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/simpleActionChooserRules.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QIcon>
#include <QPointer>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace korvane {

class WorkspaceCore;

// One answer of the chooser: a large card with an icon square, title, subtitle and an arrow.
class HugeChoiceButton : public QAbstractButton
{
    Q_OBJECT
public:
    HugeChoiceButton(const QString &title, const QString &subtitle, const QIcon &icon, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Enter and Return choose, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
};

// The simple frame's way in: one short question per step, each answer a large button. "Do"
// answers that create a record open the module first and then its create dialog (`openCreate`).
class SimpleActionChooserDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    SimpleActionChooserDialog(WorkspaceCore &core, OpenCreateDialog openCreate, QWidget *context);

    ChooserStep step() const { return m_step; }
    QLabel *headingTitle() const { return m_title; }
    QLabel *headingText() const { return m_text; }
    QToolButton *topButton() const { return m_top; }
    QList<HugeChoiceButton *> choiceButtons() const;
    // "Bunlardan değil" on the first step, "Başka bir şey" on the others; none without a company.
    QPushButton *everythingButton() const { return m_everything; }

private:
    void render();
    void choose(const ChooserChoice &choice);
    void back();
    void showEverything();
    bool available(const QString &moduleKey) const;

    QPointer<WorkspaceCore> m_core;
    OpenCreateDialog m_openCreate;
    QPointer<QWidget> m_context;
    ChooserStep m_step = ChooserStep::first;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_top = nullptr;
    QPushButton *m_everything = nullptr;
};

// Carries out an answer after the chooser has closed: opens the module and, for the create
// answers, the create dialog once the module's data are there (or the warning why not).
QCoro::Task<void> runChooserChoice(QPointer<WorkspaceCore> core, QPointer<QWidget> context, QString id,
                                   OpenCreateDialog openCreate);

// Opens the chooser for `core` over `context`, always on its first step.
SimpleActionChooserDialog *openSimpleActionChooser(WorkspaceCore &core, OpenCreateDialog openCreate, QWidget *context);

} // namespace korvane
