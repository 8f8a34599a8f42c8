#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Kayıtları Aktar", the entry screen of "aktarim": Bilsoft's export files go up in Base64
// chunks into one migration job, the server's counts show, and the user commits the job. The
// screen keeps its own state (MigrationSession), whose steps are the core's migration operations
// (panelMigration.h); it shows one step card at a time: the files, the preview or the import.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/migrationSession.h"

#include <QWidget>

#include <memory>

class QProgressBar;

namespace korvane {

class FileOpenChooser;

class MigrationModule : public QWidget
{
    Q_OBJECT
public:
    explicit MigrationModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    ~MigrationModule() override;

    // Who shows the file dialog; the platform's when none is set.
    void setFileChooser(FileOpenChooser *chooser) { m_chooser = chooser; }
    MigrationSession &session() const { return *m_session; }

    // ---- What tests look at ----
    QLabel *errorBox() const { return m_error; }
    QWidget *stepCard() const { return m_step; }
    QPushButton *pickButton() const { return m_pick; }
    QPushButton *readButton() const { return m_read; }     // file step with files only
    QPushButton *commitButton() const { return m_commit; } // preview step only
    QPushButton *restartButton() const { return m_restart; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    std::vector<QLabel *> tileCounts() const;

private:
    void rebuild();
    QWidget *fileStep();
    QWidget *previewStep();
    QWidget *completedStep();
    void addStatus(QVBoxLayout *layout, QWidget *parent, bool withProgress);

    WorkspaceCore &m_core;
    PeopleFamily &m_people;
    MigrationSession *m_session = nullptr;
    FileOpenChooser *m_chooser = nullptr;
    std::unique_ptr<FileOpenChooser> m_desktopChooser;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_step = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_read = nullptr;
    QPushButton *m_commit = nullptr;
    QPushButton *m_restart = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace korvane
