#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of "aktarim": the chunk size the server asks for, the name and extension a file
// is registered with, the size line, which step shows, the tiles and texts of the preview and
// completed steps, and the progress and status lines of an upload run.

#include "core/json.h"

#include <QString>

#include <vector>

namespace korvane {

inline constexpr qint64 kMigrationDefaultChunkBytes = 393216;
// Larger chunks than this would hold too much Base64 text at once; such a size is not taken.
inline constexpr qint64 kMigrationMaxChunkBytes = 8 * 1024 * 1024;

// The job's `chunkBytes` (a number or a numeric text); 393,216 when missing, not an integer, not
// above 0 or above 8 MiB, so the chunk loop always advances.
qint64 migrationChunkBytes(const Json &job);
// The platform's file name of a chosen path, never the folders above it.
QString migrationFileName(const QString &path);
// From the name's last "." to the end, dot included; "" without a dot.
QString migrationFileExtension(const QString &fileName);
// "1.5 MB" from 1 MiB, "0 KB".."1024 KB" below, "" for 0 bytes or an unknown length.
QString migrationSizeText(qint64 bytes);
// Every count is read from its text as an integer; missing or not numeric: 0.
qint64 migrationCount(const Json &map, const char *key);

enum class MigrationStep { Files, Preview, Completed };
// `committed`: the commit POST of this job was accepted.
MigrationStep migrationStep(const QString &jobId, const Json &job, bool committed);

struct MigrationTile
{
    QString code;
    QString label;
    QString icon; // icon name of the kit's set
    qint64 count = 0;
};
// One tile an entry of `summaryLive.entityCounts`, highest count first, equal counts in the
// server's order.
std::vector<MigrationTile> migrationTiles(const Json &job);
QString migrationEntityTitle(const QString &code);
// The preview's message from `summaryLive.statusCounts`; `ready` tells which icon goes beside it.
QString migrationReadyText(const Json &job, bool *allValid = nullptr);

struct MigrationCompletedTexts
{
    bool clean = true; // no failed record: the green mark
    QString title;
    QString line;
};
// From the commit result or, when the screen holds none, from `summary.import` of the job.
MigrationCompletedTexts migrationCompletedTexts(const Json &commitResult, const Json &job);

// "rapor.xlsx yükleniyor (2/3)"
QString migrationUploadingText(const QString &fileName, int position, int count);
// A file that ended before its size said: it shrank while it was being sent.
QString migrationFileShrankText(const QString &fileName);
// Sent bytes over the total, kept between 0 and 1; 0 without a total.
double migrationProgress(qint64 sent, qint64 total);

} // namespace korvane
