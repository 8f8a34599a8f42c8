/*
 * Turns the server's migration job and the chosen files into the values and Turkish texts the
 * screen shows, without touching any widget. Job fields are read through member() and integerOf(),
 * which turn missing or malformed data into a null value or no number, so the public functions
 * fall back to defaults. Apart from constant tables the functions keep no state, so they can be
 * called in any order.
 */
#include "layouts/panelPage/modules/people/migrationRules.h"

#include <QFileInfo>

#include <algorithm>

namespace korvane {

namespace {

// Gives a shared null value when the map is not an object or lacks the key. A null is not an
// object either, so nested calls can walk through missing levels without checks. The result is a
// reference into the map, so the map must outlive it.
const Json &member(const Json &map, const char *key)
{
    static const Json none;
    return map.is_object() && map.contains(key) ? map.at(key) : none;
}

// Takes an integer as it is and otherwise tries the value's text: " 42 " gives 42, while "12.5"
// and "abc" give nothing.
std::optional<qint64> integerOf(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    bool ok = false;
    const qint64 number = toQString(jsonText(value)).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

qint64 migrationChunkBytes(const Json &job)
{
    const std::optional<qint64> asked = integerOf(member(job, "chunkBytes"));
    // A size out of range is not clamped to the nearest limit: 8,388,608 is accepted, but
    // 8,388,609 falls back to 393,216.
    if (!asked || *asked <= 0 || *asked > kMigrationMaxChunkBytes)
        return kMigrationDefaultChunkBytes;
    return *asked;
}

QString migrationFileName(const QString &path) { return QFileInfo(path).fileName(); }

// Only the last dot counts and the case is kept: "a.tar.gz" gives ".gz" and "R.XLSX" gives
// ".XLSX".
QString migrationFileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

// 1,572,864 bytes read "1.5 MB". Below 1 MiB the value is rounded to whole KB, so 100 bytes read
// "0 KB" and 1,048,575 bytes read "1024 KB".
QString migrationSizeText(qint64 bytes)
{
    if (bytes <= 0)
        return {};
    if (bytes >= 1024 * 1024)
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(qRound64(double(bytes) / 1024.0)) + QStringLiteral(" KB");
}

qint64 migrationCount(const Json &map, const char *key) { return integerOf(member(map, key)).value_or(0); }

// The order of the checks matters: an accepted commit or a finished status wins over everything,
// even without a job id. Preview needs both an id and exactly "READY"; any other status keeps the
// file step on screen.
MigrationStep migrationStep(const QString &jobId, const Json &job, bool committed)
{
    const QString status = toQString(jsonText(member(job, "status")));
    const bool finished = status == u"COMPLETED" || status == u"PARTIAL";
    if (committed || finished)
        return MigrationStep::Completed;
    if (!jobId.isEmpty() && status == u"READY")
        return MigrationStep::Preview;
    return MigrationStep::Files;
}

// Codes are compared exactly; one that is not in the table is returned unchanged, so a new kind of
// record still gets a readable tile.
QString migrationEntityTitle(const QString &code)
{
    static const std::vector<std::pair<QString, QString>> titles = {
        {QStringLiteral("ACCOUNT"), QStringLiteral("Müşteri / Tedarikçi")},
        {QStringLiteral("PRODUCT"), QStringLiteral("Ürün / Stok")},
        {QStringLiteral("BANK_ACCOUNT"), QStringLiteral("Banka Hesabı")},
        {QStringLiteral("PRODUCT_PRICE"), QStringLiteral("Stok Fiyatı")},
        {QStringLiteral("INVOICE_LINE"), QStringLiteral("Fatura Satırı")},
        {QStringLiteral("CASH_MOVEMENT"), QStringLiteral("Kasa Hareketi")},
        {QStringLiteral("ACCOUNT_GROUP"), QStringLiteral("Cari Grubu")},
        {QStringLiteral("PRODUCT_GROUP"), QStringLiteral("Stok Grubu")},
        {QStringLiteral("UNIT_LOOKUP"), QStringLiteral("Birim")},
        {QStringLiteral("UNKNOWN"), QStringLiteral("Tanımlanamayan")},
    };
    for (const auto &[key, title] : titles)
        if (key == code)
            return title;
    return code;
}

std::vector<MigrationTile> migrationTiles(const Json &job)
{
    std::vector<MigrationTile> tiles;
    const Json &counts = member(member(job, "summaryLive"), "entityCounts");
    if (!counts.is_object())
        return tiles;
    // The ordered map keeps the server's order, which equal counts keep.
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        MigrationTile tile;
        tile.code = toQString(it.key());
        tile.label = migrationEntityTitle(tile.code);
        // The count is looked up again by key so that it passes the same lenient reading; an entry
        // whose count is not numeric still gets a tile, showing 0.
        tile.count = migrationCount(counts, it.key().c_str());
        if (tile.code == u"ACCOUNT")
            tile.icon = QStringLiteral("people");
        else if (tile.code == u"PRODUCT")
            tile.icon = QStringLiteral("inventory");
        else if (tile.code == u"BANK_ACCOUNT")
            tile.icon = QStringLiteral("bank");
        else if (tile.code == u"INVOICE_LINE")
            tile.icon = QStringLiteral("receipt");
        else if (tile.code == u"CASH_MOVEMENT")
            tile.icon = QStringLiteral("payments");
        else
            tile.icon = QStringLiteral("table_rows");
        tiles.push_back(std::move(tile));
    }
    // The sort has to be stable for ties: ACCOUNT 5, PRODUCT 9, BANK_ACCOUNT 5 becomes PRODUCT,
    // ACCOUNT, BANK_ACCOUNT.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const MigrationTile &a, const MigrationTile &b) { return a.count > b.count; });
    return tiles;
}

QString migrationReadyText(const Json &job, bool *allValid)
{
    const Json &counts = member(member(job, "summaryLive"), "statusCounts");
    // Records with a warning are imported too and do not clear allValid. With READY 120, WARNING 5
    // and INVALID 3 the text announces 125 importable records and 3 rows left out.
    const qint64 importable = migrationCount(counts, "WARNING") + migrationCount(counts, "READY");
    const qint64 invalid = migrationCount(counts, "INVALID");
    if (allValid)
        *allValid = invalid < 1;
    if (invalid < 1)
        return QString::number(importable)
               + QStringLiteral(" kayıt aktarılmaya hazır. Aynı Bilsoft kayıtları tekrar yüklenirse Korvane mümkün "
                                "olduğunca çoğaltmaz.");
    return QString::number(importable) + QStringLiteral(" kayıt aktarılabilir. ") + QString::number(invalid)
           + QStringLiteral(" satır güvenlik nedeniyle aktarılmayacak; ham veri staging alanında korunuyor.");
}

MigrationCompletedTexts migrationCompletedTexts(const Json &commitResult, const Json &job)
{
    // An empty object counts as no result. Once a result is held, the job is not consulted at all,
    // so a count missing from the result reads as 0.
    const bool held = commitResult.is_object() && !commitResult.empty();
    const Json &counts = held ? commitResult : member(member(job, "summary"), "import");
    const qint64 failed = migrationCount(counts, "failed");
    MigrationCompletedTexts texts;
    texts.clean = failed < 1;
    texts.title = texts.clean ? QStringLiteral("Tamamlandı")
                              : QStringLiteral("Aktarım tamamlandı, bazı kayıtlar ayrıldı.");
    texts.line = QString::number(migrationCount(counts, "imported")) + QStringLiteral(" kayıt aktarıldı • ")
                 + QString::number(migrationCount(counts, "skipped")) + QStringLiteral(" tekrar kayıt atlandı");
    // The third part appears only with failures: 40 imported, 2 skipped and 1 failed end in "1
    // kayıt kontrol istiyor".
    if (!texts.clean)
        texts.line += QStringLiteral(" • ") + QString::number(failed) + QStringLiteral(" kayıt kontrol istiyor");
    return texts;
}

QString migrationUploadingText(const QString &fileName, int position, int count)
{
    return fileName + QStringLiteral(" yükleniyor (") + QString::number(position) + QLatin1Char('/')
           + QString::number(count) + QLatin1Char(')');
}

QString migrationFileShrankText(const QString &fileName)
{
    return fileName
           + QStringLiteral(" okunamadı: dosya aktarım sırasında değişti. Dosyayı yeniden seçip tekrar deneyin.");
}

double migrationProgress(qint64 sent, qint64 total)
{
    if (total <= 0)
        return 0.0;
    // Both sides are converted before dividing, as integer division would give 0 until the end: 50
    // of 200 gives 0.25. More bytes sent than the total still gives 1.
    return std::clamp(double(sent) / double(total), 0.0, 1.0);
}

} // namespace korvane
