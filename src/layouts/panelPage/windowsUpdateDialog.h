#pragma once

#include "layouts/panelPage/panelReleaseCycle.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace korvane {

// Offers a release: "12 Saat Sonra" (not for a required release) and "Güncelle ve Yeniden
// Başlat". A required release's dialog cannot be dismissed in any way; any other closes with
// a click outside it or Escape, which counts as "later".
class WindowsUpdateDialog : public QDialog
{
    Q_OBJECT
public:
    enum Answer { Dismissed = 0, Update = 1, Later = 2 };

    explicit WindowsUpdateDialog(const WindowsReleaseInfo &release, QWidget *parent = nullptr);

    bool required() const { return m_required; }
    QPushButton *laterButton() const { return m_later; } // null for a required release
    QPushButton *updateButton() const { return m_update; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_required = false;
    QPushButton *m_later = nullptr;
    QPushButton *m_update = nullptr;
};

// Shows the preparation of an update; nobody can close it but the page.
class WindowsUpdateProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WindowsUpdateProgressDialog(QWidget *parent = nullptr);

    void setProgressText(const QString &text);
    QString progressText() const;
    // Closes it for good (the preparation failed).
    void finish();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_text = nullptr;
    bool m_closing = false;
};

// The release cycle's dialogs and messages over the workspace page.
class PanelReleaseDialogs final : public QObject, public ReleaseCycleUi
{
    Q_OBJECT
public:
    explicit PanelReleaseDialogs(QWidget *host);

    QCoro::Task<std::optional<WindowsUpdateDialogAction>> askWindowsUpdate(WindowsReleaseInfo release) override;
    void showUpdateProgress(const QString &text) override;
    void closeUpdateProgress() override;
    void showReleaseMessage(const QString &text) override;

    WindowsUpdateProgressDialog *progressDialog() const { return m_progress; }

private:
    QPointer<QWidget> m_host;
    QPointer<WindowsUpdateProgressDialog> m_progress;
};

} // namespace korvane
