/*
 * Turns the state of the offline queue into the Turkish wording and row data that the badge and
 * the synchronisation centre display. The functions keep no state and touch no widgets, so the
 * same input gives the same text, apart from the computer's time zone. A queue row enters as JSON
 * and leaves as an OfflineRowView. For a conflict, that also means comparing the stored request
 * body with the stored server answer.
 */
#include "layouts/panelPage/modules/workspace/offlineSyncTexts.h"

#include "services/offline/offlineChangeRecord.h"

namespace korvane {

// The tests run in order of urgency and the first hit wins: 2 conflicts while offline with 5
// pending gives "2 işlemde sorun var", with no word of the lost connection or the 5.
std::optional<OfflineBadge> offlineSyncBadge(bool isOffline, int pendingCount, int conflictCount)
{
    if (conflictCount >= 1)
        return OfflineBadge{OfflineBadge::Icon::Problem, QStringLiteral("%1 işlemde sorun var").arg(conflictCount)};
    if (isOffline) {
        if (pendingCount <= 0)
            return OfflineBadge{OfflineBadge::Icon::CloudOff, QStringLiteral("İnternet yok")};
        return OfflineBadge{OfflineBadge::Icon::CloudOff,
                            QStringLiteral("İnternet yok · %1 işlem bekliyor").arg(pendingCount)};
    }
    if (pendingCount <= 0)
        return std::nullopt;
    return OfflineBadge{OfflineBadge::Icon::CloudUpload, QStringLiteral("%1 işlem kaydedilecek").arg(pendingCount)};
}

QString offlineConnectionText(bool isOffline)
{
    return isOffline ? QStringLiteral(
               "Çevrimdışı çalışıyorsunuz. Güvenli işlemler bu bilgisayardaki SQLite kuyruğunda saklanır.")
                     : QStringLiteral("İnternet bağlı. Bekleyen işlemler merkezi Korvane veritabanına güvenli "
                                      "Idempotency-Key ile aktarılır.");
}

// PENDING and RETRY read the same because both still wait to be sent. A status outside this list
// is returned unchanged, so it stays visible instead of becoming blank.
QString offlineStatusText(const QString &status)
{
    if (status == QLatin1String("PENDING") || status == QLatin1String("RETRY"))
        return QStringLiteral("Bekliyor");
    if (status == QLatin1String("SYNCED"))
        return QStringLiteral("Senkronize");
    if (status == QLatin1String("CONFLICT"))
        return QStringLiteral("Çakışma");
    if (status == QLatin1String("FAILED"))
        return QStringLiteral("Hata");
    if (status == QLatin1String("DISCARDED"))
        return QStringLiteral("Kaldırıldı");
    return status;
}

QString offlineClock(const QDateTime &localTime) { return localTime.toString(QStringLiteral("HH:mm")); }

QString offlineLastSyncText(const std::optional<QDateTime> &lastSyncAt)
{
    if (!lastSyncAt)
        return QStringLiteral("Henüz sync yok");
    // offlineClock formats whatever time it is handed, so the conversion to local time has to
    // happen here.
    return QStringLiteral("Son sync ") + offlineClock(lastSyncAt->toLocalTime());
}

OfflineRowView offlineRowView(const Json &row)
{
    const auto text = [&row](const char *key) { return toQString(jsonText(jsonMember(row, key))); };
    const QString status = text("status");
    const QString error = text("last_error");

    OfflineRowView view;
    const bool problem = status == QLatin1String("CONFLICT") || status == QLatin1String("FAILED");
    // Any status that is neither SYNCED nor a problem falls through to Waiting, unknown ones
    // included.
    view.icon = status == QLatin1String("SYNCED") ? OfflineRowView::Icon::Synced
                : problem                         ? OfflineRowView::Icon::Problem
                                                  : OfflineRowView::Icon::Waiting;
    view.title = text("method") + u' ' + text("path");
    view.subtitle = offlineStatusText(status);
    // An error made only of spaces counts as none, which avoids a subtitle ending in a bare
    // separator.
    if (!error.trimmed().isEmpty())
        view.subtitle += QStringLiteral(" · ") + error;
    view.discardable = problem;
    if (status == QLatin1String("CONFLICT")) {
        const std::optional<Json> body = parseJson(text("body_json").toUtf8());
        const std::optional<Json> answer = parseJson(text("response_json").toUtf8());
        // An unreadable answer leaves a null value here. The subject below is then described from
        // what was sent, since null is not an object.
        const Json current = answer ? offlineConflictCurrentRecord(*answer) : Json();
        const Json sent = body ? *body : Json();
        const OfflineChangeSubject subject = offlineChangeSubject(text("path"), current.is_object() ? current : sent);
        view.recordText = subject.recordText;
        view.moduleKey = subject.moduleKey;
        view.recordId = offlineChangeRecordId(text("path"));
        view.changeLines = offlineChangeLines(offlineChangeFields(sent, current));
    }
    return view;
}

QStringList offlineChangeLines(const std::vector<OfflineChangeField> &fields)
{
    QStringList lines;
    for (const OfflineChangeField &field : fields) {
        QString line =
            offlineFieldLabel(field.key) + QStringLiteral(": gönderilen «") + field.sent + QStringLiteral("»");
        if (field.current)
            line += QStringLiteral(" · şu an «") + *field.current + QStringLiteral("»");
        lines << line;
    }
    return lines;
}

QString offlineUnusableFileText(const UnusableStoreFile &file)
{
    if (!file.setAside)
        return QStringLiteral("Açılamayan yerel DB: %1 · çevrimdışı işlemler açılana kadar saklanamıyor.")
            .arg(file.path);
    QString waiting;
    if (!file.waitingChanges)
        waiting = QStringLiteral("bekleyen işlem sayısı okunamadı");
    else if (*file.waitingChanges == 0)
        waiting = QStringLiteral("bekleyen işlem yoktu");
    else
        waiting = QStringLiteral("%1 bekleyen işlem gönderilemedi").arg(*file.waitingChanges);
    // Both values go into one arg call, so a "%2" inside the path is not taken for the second
    // placeholder.
    return QStringLiteral("Kenara alınan yerel DB: %1 · %2").arg(file.path, waiting);
}

} // namespace korvane
