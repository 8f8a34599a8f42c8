/*
 * Decides list states, header texts, status actions and reason checks from plain values, without
 * touching a widget or keeping state. Text fields of a JSON entry are read through one trimming
 * helper, so a field of blanks counts as absent throughout.
 */
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

namespace {

QString entryText(const Json &entry, const char *key) { return toQString(jsonText(jsonMember(entry, key))).trimmed(); }

} // namespace

bool recordHasId(const Json &record) { return !entryText(record, "id").isEmpty(); }

ModuleListState moduleListState(const ModuleListRead &read, bool hasRows, const ModuleListPolicy &policy)
{
    // Loading wins over existing rows only if the policy hides them. With rows shown and
    // loadingHidesRows false, a reload falls through to Rows.
    if (read.loading && (!hasRows || policy.loadingHidesRows))
        return ModuleListState::Loading;
    // Rows are tested before failure, so a failed reload keeps showing what is there; Error needs
    // no rows, a failed read and showsErrors.
    if (hasRows)
        return ModuleListState::Rows;
    return read.failed && policy.showsErrors ? ModuleListState::Error : ModuleListState::Empty;
}

QString moduleListTruncatedText(bool hasMore, std::size_t shown)
{
    if (!hasMore || shown == 0)
        return QString();
    return QStringLiteral("İlk %1 kayıt gösteriliyor; aramayı daraltın.").arg(shown);
}

QString storedFiguresNote(bool fromStore, const std::optional<QDateTime> &readAt)
{
    if (!fromStore)
        return QString();
    // A missing time and an invalid one are treated alike, so panelDate is handed only a valid
    // date.
    if (!readAt || !readAt->isValid())
        return QStringLiteral("Çevrimdışı mod: Bu ekran bekleyen yerel Korvane işlemlerinden oluşturuldu.");
    return QStringLiteral("Çevrimdışı: %1 itibarıyla okunan bilgiler").arg(panelDate(*readAt));
}

ModuleHeaderTexts moduleHeaderTexts(const Json &entry, const ModuleHeaderSource &source)
{
    // With keys {"a", "b"} an entry keyed "c" is foreign and yields just the screen's title and
    // text, even when entryTexts is set.
    const bool ours = source.keys.isEmpty() || source.keys.contains(entryText(entry, "key"));
    ModuleHeaderTexts texts;
    texts.title = source.title;
    texts.text = source.text;
    if (!ours)
        return texts;
    texts.icon = entryText(entry, "icon");
    texts.note = entryText(entry, "partial");
    if (source.entryTexts) {
        const QString title = entryText(entry, "title");
        const QString text = entryText(entry, "desc");
        // Title and description are replaced separately: an entry with a title but no desc shows
        // its own title above the screen's text.
        if (!title.isEmpty())
            texts.title = title;
        if (!text.isEmpty())
            texts.text = text;
    }
    return texts;
}

QStringList actionsForStatus(const std::vector<StatusActions> &table, const QString &status)
{
    // The first matching row decides; a later row with the same status is not merged in.
    for (const StatusActions &entry : table) {
        if (entry.status == status)
            return entry.actions;
    }
    return {};
}

ReasonCheck checkReason(const QString &reason, int minimumLength)
{
    // With a minimum of 10, "  abc " trims to 3 and is TooShort, while blanks alone trim to 0 and
    // are Blank. The minimum is tested first, so with 0 even an empty reason is Accepted.
    const qsizetype length = reason.trimmed().size();
    if (length >= minimumLength)
        return ReasonCheck::Accepted;
    return length == 0 ? ReasonCheck::Blank : ReasonCheck::TooShort;
}

QString reasonTooShortText(int minimumLength)
{
    return QStringLiteral("Neden en az %1 karakter olmalıdır.").arg(minimumLength);
}

QString moduleWithoutScreenText() { return QStringLiteral("Bu modül için kullanılabilir bir ekran bulunamadı."); }

} // namespace korvane
