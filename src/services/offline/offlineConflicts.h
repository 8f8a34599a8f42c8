#pragma once

// What the user is told about a change that ended in conflict: the record it was made on, the
// module that shows that record, and each field with the value the change sent beside the
// record's value now. Plain decisions over the outbox row and the answer kept with it.

#include "core/apiResult.h"
#include "core/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// A change a synchronisation pass ended in conflict, as the notice names it.
struct OfflineConflict
{
    QString mutationId;
    QString method;
    QString path;
    Json body;    // as it was kept
    Json current; // the record as the server holds it now, when known; null otherwise
};

// The record a change's path names: the module that shows it ("" when none does) and how the
// record is called ("Cari hesap a1").
struct OfflineChangeSubject
{
    QString moduleKey;
    QString recordText;
    bool operator==(const OfflineChangeSubject &) const = default;
};
// `record`, when it is a map, gives the record's own name ("Cari hesap «Yıldız»").
OfflineChangeSubject offlineChangeSubject(const QString &path, const Json &record = Json());

// One field a change sets: the value sent, and the record's value now where it is known.
struct OfflineChangeField
{
    QString key;
    QString sent;
    std::optional<QString> current;
    bool operator==(const OfflineChangeField &) const = default;
};
// The fields of `body` the user set (the version check and the program's own markers left out),
// in the body's order, with their values in `current` where it holds them.
std::vector<OfflineChangeField> offlineChangeFields(const Json &body, const Json &current);

// The record as the server holds it now, from a refusal or a read kept with a conflicting
// change (`details.current`, else the answer's record in `data`); null when it holds none.
Json offlineConflictCurrentRecord(const Json &answer);

// The name a user reads for a field a change sets ("telephone" → "Telefon"); a field without one
// is named by its key.
QString offlineFieldLabel(const QString &key);

// The change in one line: "Telefon: 0312 555 00 00, E-posta: …" ("" for a change without fields).
QString offlineChangeSummary(const std::vector<OfflineChangeField> &fields);

// The notice of a pass that ended changes in conflict: the first is named with its change; more
// are counted.
struct OfflineConflictNotice
{
    QString title;
    QString text;
    bool operator==(const OfflineConflictNotice &) const = default;
};
OfflineConflictNotice offlineConflictNotice(const std::vector<OfflineConflict> &conflicts);

// What this computer read of `record` when a change of `changes` was made: {"version": the
// server's version it was read at (absent when none), "values": each field `changes` sets, with the
// value `record` held (null when it held none)}. Null when `record` is no map.
Json offlineReadRecord(const Json &record, const Json &changes, const std::optional<QString> &version);

// The version `readAs` was read at ("" when none).
QString offlineReadVersion(const Json &readAs);

// Two versions name the same moment ("…:00Z" and "…:00.000Z" do).
bool offlineSameVersion(const QString &a, const QString &b);

// `sent` to be sent once more after a version refusal: on the version `current` has now, when
// every field `sent` sets still holds on the server the value this computer read (`readAs`), or
// already the value `sent` sets. None when a field changed there to anything else, a field's read
// value is not known, `current` names no version, or `sent` was made on that version already.
std::optional<Json> offlineFieldDisjointRetry(const Json &sent, const Json &readAs, const Json &current);

// A refusal that holds the record as it is now, made of a read of the record: kept with a change
// ended in conflict before it was sent, so the centre shows the same as for a refusal.
ApiResult offlineConflictAnswer(const QString &message, const Json &current);

} // namespace korvane
