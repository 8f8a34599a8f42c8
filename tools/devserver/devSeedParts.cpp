/*
 * Folds every listed part file into the parsed seed before the server loads it. mergeSeedParts
 * takes the parts in their listed order and finds each section's company through companyEntry;
 * addFields then overwrites fields and addRecords appends to lists. On a shared field a later part
 * therefore wins over an earlier one. The first failure ends the merge, and what was merged by
 * then stays in the seed.
 */
#include "devSeedParts.h"

#include <QDir>
#include <QFile>

namespace korvane::devserver {

namespace {

QString text(const Json &value) { return QString::fromStdString(jsonText(value)); }

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Shallow: a key held by both takes the new value whole, so a nested map is replaced and not
// merged.
void addFields(Json &target, const Json &fields)
{
    if (!fields.is_object())
        return;
    if (!target.is_object())
        target = Json::object();
    for (const auto &[key, value] : fields.items())
        target[key] = value;
}

// Appends without comparing ids: a list of 2 given 3 more holds 5, the earlier ones first.
void addRecords(Json &collections, const Json &more)
{
    if (!more.is_object())
        return;
    if (!collections.is_object())
        collections = Json::object();
    for (const auto &[key, records] : more.items()) {
        Json &list = collections[key];
        if (!list.is_array())
            list = Json::array();
        for (const Json &record : records)
            list.push_back(record);
    }
}

// The pointer leads into the seed's own array, so it holds only while "companies" does not grow.
Json *companyEntry(Json &seed, const QString &id)
{
    for (Json &entry : seed["companies"]) {
        if (text(jsonMember(jsonMember(entry, "company"), "id")) == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool mergeSeedParts(Json &seed, const QString &folder, QString *error)
{
    // A copy, so the loop does not walk a value inside the seed it is changing.
    const Json parts = jsonMember(seed, "parts");
    if (!parts.is_array())
        return true;
    for (const Json &name : parts) {
        const QString path = QDir(folder).filePath(text(name));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        const std::optional<Json> part = parseJson(file.readAll());
        if (!part || !part->is_object())
            return fail(error, QStringLiteral("%1 is not a JSON object").arg(path));
        for (const Json &more : jsonMember(*part, "companies")) {
            const QString id = text(jsonMember(more, "id"));
            Json *entry = companyEntry(seed, id);
            if (!entry)
                return fail(error, QStringLiteral("%1 names a company the seed does not hold: %2").arg(path, id));
            addFields((*entry)["company"], jsonMember(more, "company"));
            addRecords((*entry)["collections"], jsonMember(more, "collections"));
            for (const auto &[path, document] : jsonMember(more, "documents").items()) {
                // A document the seed holds takes the part's fields beside its own.
                Json &held = (*entry)["documents"][path];
                if (held.is_object() && document.is_object())
                    addFields(held, document);
                else
                    held = document;
            }
        }
        // Records outside the companies (support tickets) are added as the companies' are.
        addRecords(seed["userCollections"], jsonMember(*part, "userCollections"));
    }
    return true;
}

} // namespace korvane::devserver
