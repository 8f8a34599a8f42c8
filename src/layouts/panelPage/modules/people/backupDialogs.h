#pragma once

// The four forms of the backup screen: a destination (the server's storage or an S3-compatible
// bucket), an automatic plan, a run started by hand and the recorded result of a restore test.
// Each checks its input, builds its request and calls one operation of the workspace controller;
// it closes when the server took it and stays open with its input otherwise (nothing is kept
// offline). The S3 keys live only in the destination form's masked fields: they leave once, in
// the creating request, and the fields are emptied when the form closes.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/keyedFormDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/people/backupRules.h"

#include <memory>
#include <optional>

namespace korvane {

class BackupDestinationDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    BackupDestinationDialog(PanelController &controller, QWidget *context);
    ~BackupDestinationDialog() override;

    BackupDestinationDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void showKind();

    QComboBox *m_kindCombo = nullptr;
    PanelTextField *m_name = nullptr;
    QWidget *m_s3 = nullptr;
    PanelTextField *m_endpoint = nullptr;
    PanelTextField *m_bucket = nullptr;
    PanelTextField *m_region = nullptr;
    PanelTextField *m_accessKey = nullptr;
    PanelTextField *m_secretKey = nullptr;
};

class BackupPolicyDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    BackupPolicyDialog(PanelController &controller, QWidget *context);
    ~BackupPolicyDialog() override;

    BackupPolicyDraft draft() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void showFrequency();

    QComboBox *m_destinationCombo = nullptr;
    PanelTextField *m_name = nullptr;
    QComboBox *m_frequencyCombo = nullptr;
    PanelTextField *m_hour = nullptr;
    QWidget *m_weekday = nullptr;
    QComboBox *m_weekdayCombo = nullptr;
    PanelTextField *m_retention = nullptr;
};

// A run keeps the keys of its action while it is open: a press after an answer that was lost
// or a server failure sends the same `runKey` and `Idempotency-Key`, so the server starts one
// backup; a press after a success or a refusal is a new run.
class BackupRunDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    BackupRunDialog(PanelController &controller, QWidget *context);
    ~BackupRunDialog() override;

    QString mode() const;
    std::optional<QString> destinationId() const;
    std::optional<QString> policyId() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    QComboBox *m_destinationCombo = nullptr;
    QComboBox *m_policyCombo = nullptr;
    QComboBox *m_modeCombo = nullptr;
};

class RestoreDrillDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    RestoreDrillDialog(PanelController &controller, const Json &run, QWidget *context);
    ~RestoreDrillDialog() override;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override { return std::nullopt; }
    QCoro::Task<bool> send() override;

private:
    QString result() const;

    QString m_runId;
    QComboBox *m_resultCombo = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
