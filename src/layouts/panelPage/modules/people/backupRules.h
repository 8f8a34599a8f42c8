#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the data-backup screen ("yedek") and its four forms, apart from the widgets:
// the primary action of each tab, the lines of a run, plan and destination card, the size of a
// backup file, which runs take a restore-test record, the choices the forms offer, their checks
// and the destination and plan bodies. The run and drill bodies are the workspace's.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- The screen ----

enum class BackupTab { Runs, Policies, Destinations };

// The header's filled button on a tab: its label and whether it can be pressed. A run and a plan
// need a destination to go to; a destination can always be added.
struct BackupPrimaryAction
{
    QString label;
    bool enabled = false;
    bool operator==(const BackupPrimaryAction &) const = default;
};
BackupPrimaryAction backupPrimaryAction(BackupTab tab, bool hasDestinations);

// A file size: at least 2^30 in GB and at least 2^20 in MB with two decimals, at least 1024 in
// KB with one, else whole bytes ("1023 B"); a point before the decimals, halves rounded away
// from zero. A value that does not read as a number counts as 0.
QString backupSizeText(const Json &value);

struct BackupRunTexts
{
    QString heading; // destination name " • " mode label
    QString badge;   // the run status label, "" without a status
    QString times;   // "Başlangıç: … • Bitiş: …"
    QString size;    // "Boyut: …"; "" without `sizeBytes`
    QString error;   // the failure text trimmed; "" when none
    bool operator==(const BackupRunTexts &) const = default;
};
BackupRunTexts backupRunTexts(const Json &run);
// A restore test is recorded only for a run whose status is exactly "SUCCEEDED" or "SIMULATED",
// as stored (no trimming, no case change).
bool backupRunTakesDrill(const Json &run);

struct BackupPolicyTexts
{
    QString name;
    QString badge;   // "Aktif" only for the boolean true, else "Pasif"
    QString summary; // frequency " • " destination " • " days " gün saklama"
    QString times;   // "Sonraki: … • Son çalıştırma: …"
    bool operator==(const BackupPolicyTexts &) const = default;
};
BackupPolicyTexts backupPolicyTexts(const Json &policy);

// A plan or a run as its card shows it. One just made names its destination by `destinationId`
// alone: `destinationName` comes from that destination of `destinations`. A plan switched on that
// the server has not scheduled yet gets `nextRunAt` from its own schedule: the next full hour
// (HOURLY), or the next `hourUtc` o'clock UTC after `now`, on the `weekdayUtc` (0 Sunday) for
// WEEKLY. What the record brings stands.
Json backupPolicyShown(Json policy, const std::vector<Json> &destinations, const QDateTime &now);
Json backupRunShown(Json run, const std::vector<Json> &destinations);

struct BackupDestinationTexts
{
    QString name;
    QString provider;
    QString credentials;
    QString badge;
    bool operator==(const BackupDestinationTexts &) const = default;
};
BackupDestinationTexts backupDestinationTexts(const Json &destination);

// ---- The forms ----

// Each listed destination as its id text with its name (or "-").
std::vector<FormChoice> backupDestinationChoices(const std::vector<Json> &destinations);
// "Plansız manuel yedek" (no plan), then each plan as its id text with its name (or "-").
std::vector<FormChoice> backupPolicyChoices(const std::vector<Json> &policies);
// "Korvane Sunucusu" (LOCAL), "S3 Uyumlu Bulut" (S3_COMPATIBLE).
std::vector<FormChoice> backupDestinationKinds();
// "Saatlik", "Günlük", "Haftalık".
std::vector<FormChoice> backupFrequencies();
// "Pazar" 0 to "Cumartesi" 6.
std::vector<FormChoice> backupWeekdays();
// "Gerçek Yedek" (REAL), "Simülasyon" (SIMULATE).
std::vector<FormChoice> backupRunModes();
// "Başarılı", "Başarısız", "Simüle Edildi".
std::vector<FormChoice> backupDrillResults();
// "Yedeklemeyi Başlat", or "Simülasyonu Başlat" for a simulation.
QString backupRunSaveText(const QString &mode);

struct BackupDestinationDraft
{
    QString kind = QStringLiteral("LOCAL");
    QString name;
    QString endpoint;
    QString bucket;
    QString region = QStringLiteral("us-east-1");
    QString accessKeyId;
    QString secretAccessKey;
};
// A name of two characters or more; for S3 also an endpoint, a bucket and both keys.
bool backupDestinationComplete(const BackupDestinationDraft &draft);
// LOCAL: an empty `config` and no `credentials`, whatever the S3 fields hold. S3: the trimmed
// texts, a blank region as "us-east-1", and the keys under `credentials`.
Json backupDestinationBody(const BackupDestinationDraft &draft);

struct BackupPolicyDraft
{
    std::optional<QString> destinationId;
    QString name;
    QString frequency = QStringLiteral("DAILY");
    QString hour = QStringLiteral("2");
    int weekday = 0;
    QString retention = QStringLiteral("30");
};
// A typed whole number (panelReadTypedNumber: "1.000" is a thousand); none for "2,5", "" or letters.
std::optional<int> backupWholeNumber(const QString &text);
// A destination, a name of two characters or more, a retention of at least one day and, unless
// hourly, an hour from 0 to 23.
bool backupPolicyComplete(const BackupPolicyDraft &draft);
// The first of those that is missing, for the focus; None when the plan is complete.
enum class BackupPolicyField { None, Destination, Name, Retention, Hour };
BackupPolicyField backupPolicyMissing(const BackupPolicyDraft &draft);
// `hourUtc` unless hourly, `weekdayUtc` only weekly, `enabled` always true.
Json backupPolicyBody(const BackupPolicyDraft &draft);

} // namespace korvane
