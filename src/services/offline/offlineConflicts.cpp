/*
 * Turns a change that ended in conflict into the words a user reads, and decides whether a refused
 * change may be sent once more. A change's path is split into its collection and record, which
 * give the module, the noun and the identifier; its body is split into fields, which give the
 * summary. offlineReadRecord keeps the values a change was made on, and offlineFieldDisjointRetry
 * later holds them against the server's record. Both skip the same keys as the field list: the
 * version check, empty keys and those starting with an underscore. The functions keep no state
 * between calls beyond constant tables.
 */
#include "services/offline/offlineConflicts.h"

#include "services/offline/offlineChangeRecord.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <array>

namespace korvane {

namespace {

// `collection` may span two path segments, as "field-service/jobs" does. `collection` and
// `moduleKey` are read as Latin-1 and so must stay plain ASCII, while `noun` is read as UTF-8 and
// may hold Turkish letters.
struct SubjectRow
{
    const char *collection;
    const char *moduleKey;
    const char *noun;
};

// The collections whose records a change edits, the module that lists them and the record's name.
constexpr std::array<SubjectRow, 14> kSubjects = {{
    {"accounts", "cari", "Cari hesap"},
    {"products", "stok", "Ürün"},
    {"warehouses", "depo", "Depo"},
    {"branches", "sube", "Şube"},
    {"despatches", "irsaliye", "E-İrsaliye taslağı"},
    {"professional-receipts", "smm", "E-SMM makbuzu"},
    {"reconciliations", "mutabakat", "Mutabakat"},
    {"cheque-bills", "ceksenet", "Çek/senet"},
    {"invoices", "fatura", "Fatura taslağı"},
    {"quotes", "teklif", "Teklif"},
    {"work-orders", "isemri", "İş emri"},
    {"field-service/jobs", "saha", "Saha servis kaydı"},
    {"subcontracts", "fason", "Fason kaydı"},
    {"quality-inspections", "kalite", "Kalite kontrolü"},
}};

QString textOf(const Json &value)
{
    // A field the change clears still shows something after its label, as in "Telefon: -".
    if (value.is_null())
        return QStringLiteral("-");
    if (value.is_structured())
        return toQString(value.dump());
    return toQString(jsonText(value));
}

// The name a record goes by, where it has one.
QString nameOf(const Json &record)
{
    // The order is the preference: the first key whose text is not blank after trimming wins. A
    // record with a blank `name` and `code` "A7" goes by "A7".
    for (const char *key : {"accountName", "name", "title", "documentNo", "documentNumber", "number", "code"}) {
        const QString name = toQString(jsonText(jsonMember(record, key))).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// What a change's path names: "/companies/<company>/<collection>[/<record>[/<action>…]]".
struct NamedRecord
{
    bool company = false;            // the company's own record
    const SubjectRow *row = nullptr; // null for a collection no module lists
    QString recordId;                // "" for the collection itself
};

// Splits the path into segments and matches their start against kSubjects.
// "/companies/c1/field-service/jobs/j1/status" leaves "field-service", "jobs", "j1", "status"
// after the prefix; the two-segment row matches, so the record is "j1".
NamedRecord namedRecord(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    NamedRecord named;
    if (parts.size() == 2 && parts.at(0) == QLatin1String("companies")) {
        named.company = true;
        return named;
    }
    // A path without the company prefix is read from its first segment, so "accounts/a1" names the
    // same record as "/companies/c1/accounts/a1".
    const bool underCompany = parts.size() >= 3 && parts.at(0) == QLatin1String("companies");
    const QStringList rest = underCompany ? parts.mid(2) : parts;
    // This stands when no row matches: "/companies/c1/other/x1" still yields "x1", with `row` left
    // null.
    qsizetype idAt = 1; // after a collection of one segment
    for (const SubjectRow &row : kSubjects) {
        const QStringList collection = QString::fromLatin1(row.collection).split(u'/');
        // Whole segments are compared, so "accounts-old" does not match "accounts". A path shorter
        // than the collection gives a shorter list, which is simply unequal.
        if (rest.mid(0, collection.size()) == collection) {
            named.row = &row;
            idAt = collection.size();
            break;
        }
    }
    // value() gives an empty string past the end, which is how a path that stops at the collection
    // ends up without a record.
    named.recordId = rest.value(idAt);
    return named;
}

} // namespace

OfflineChangeSubject offlineChangeSubject(const QString &path, const Json &record)
{
    const NamedRecord named = namedRecord(path);
    if (named.company)
        return OfflineChangeSubject{QStringLiteral("firma"), QStringLiteral("Firma bilgileri")};
    OfflineChangeSubject subject;
    QString noun = QStringLiteral("Kayıt");
    if (named.row) {
        subject.moduleKey = QString::fromLatin1(named.row->moduleKey);
        noun = QString::fromUtf8(named.row->noun);
    }
    // The record's own name is preferred, then the identifier from the path, then the noun alone,
    // as for a creation whose record has no name.
    const QString name = record.is_object() ? nameOf(record) : QString();
    if (!name.isEmpty())
        subject.recordText = noun + QStringLiteral(" «") + name + QStringLiteral("»");
    else if (!named.recordId.isEmpty())
        subject.recordText = noun + u' ' + named.recordId;
    else
        subject.recordText = noun;
    return subject;
}

QString offlineChangeRecordId(const QString &path) { return namedRecord(path).recordId; }

std::vector<OfflineChangeField> offlineChangeFields(const Json &body, const Json &current)
{
    std::vector<OfflineChangeField> fields;
    if (!body.is_object())
        return fields;
    for (const auto &[key, value] : body.items()) {
        // The empty key has to be ruled out before front() is called, which is undefined on an
        // empty string.
        if (key == "expectedUpdatedAt" || key.empty() || key.front() == '_')
            continue;
        OfflineChangeField field;
        field.key = toQString(key);
        field.sent = textOf(value);
        // `current` stays unset when the record lacks the key, which differs from a null value
        // there: that one is shown as "-".
        if (current.is_object() && current.contains(key))
            field.current = textOf(current[key]);
        fields.push_back(std::move(field));
    }
    return fields;
}

Json offlineConflictCurrentRecord(const Json &answer)
{
    const Json &current = jsonMember(jsonMember(answer, "details"), "current");
    if (current.is_object())
        return current;
    // Without `details.current`, `data` counts as the record when it carries an `id`; a map
    // without one is not taken for a record.
    const Json &data = jsonMember(answer, "data");
    if (data.is_object() && data.contains("id"))
        return data;
    return Json();
}

// The table is built on the first call and kept. Several keys share one label ("phone" and
// "telephone"), so a label cannot be turned back into its key.
QString offlineFieldLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("name"), QStringLiteral("Ad")},
        {QStringLiteral("accountName"), QStringLiteral("Ünvan")},
        {QStringLiteral("title"), QStringLiteral("Başlık")},
        {QStringLiteral("telephone"), QStringLiteral("Telefon")},
        {QStringLiteral("phone"), QStringLiteral("Telefon")},
        {QStringLiteral("email"), QStringLiteral("E-posta")},
        {QStringLiteral("address"), QStringLiteral("Adres")},
        {QStringLiteral("city"), QStringLiteral("Şehir")},
        {QStringLiteral("district"), QStringLiteral("İlçe")},
        {QStringLiteral("taxNumber"), QStringLiteral("Vergi / Kimlik No")},
        {QStringLiteral("identifierNumber"), QStringLiteral("Vergi / Kimlik No")},
        {QStringLiteral("taxOffice"), QStringLiteral("Vergi Dairesi")},
        {QStringLiteral("taxOfficeName"), QStringLiteral("Vergi Dairesi")},
        {QStringLiteral("creditLimit"), QStringLiteral("Kredi Limiti")},
        {QStringLiteral("accountType"), QStringLiteral("Cari Türü")},
        {QStringLiteral("note"), QStringLiteral("Not")},
        {QStringLiteral("notes"), QStringLiteral("Not")},
        {QStringLiteral("description"), QStringLiteral("Açıklama")},
        {QStringLiteral("amount"), QStringLiteral("Tutar")},
        {QStringLiteral("currencyCode"), QStringLiteral("Para Birimi")},
        {QStringLiteral("code"), QStringLiteral("Kod")},
        {QStringLiteral("accountCode"), QStringLiteral("Kod")},
        {QStringLiteral("productCode"), QStringLiteral("Kod")},
        {QStringLiteral("productName"), QStringLiteral("Ürün Adı")},
        {QStringLiteral("barcode"), QStringLiteral("Barkod")},
        {QStringLiteral("unitCode"), QStringLiteral("Birim")},
        {QStringLiteral("quantity"), QStringLiteral("Miktar")},
        {QStringLiteral("unitPrice"), QStringLiteral("Birim Fiyat")},
        {QStringLiteral("salesPrice"), QStringLiteral("Satış Fiyatı")},
        {QStringLiteral("vatRate"), QStringLiteral("KDV Oranı")},
        {QStringLiteral("salesVatRate"), QStringLiteral("KDV Oranı")},
        {QStringLiteral("documentNo"), QStringLiteral("Belge No")},
        {QStringLiteral("serialNo"), QStringLiteral("Seri No")},
        {QStringLiteral("issueDate"), QStringLiteral("Düzenleme Tarihi")},
        {QStringLiteral("dueDate"), QStringLiteral("Vade Tarihi")},
        {QStringLiteral("transactionDate"), QStringLiteral("İşlem Tarihi")},
        {QStringLiteral("startDate"), QStringLiteral("Başlangıç Tarihi")},
        {QStringLiteral("endDate"), QStringLiteral("Bitiş Tarihi")},
        {QStringLiteral("period"), QStringLiteral("Dönem")},
        {QStringLiteral("status"), QStringLiteral("Durum")},
        {QStringLiteral("type"), QStringLiteral("Tür")},
        {QStringLiteral("eDespatchType"), QStringLiteral("İrsaliye Türü")},
        {QStringLiteral("bankName"), QStringLiteral("Banka")},
        {QStringLiteral("iban"), QStringLiteral("IBAN")},
        {QStringLiteral("drawer"), QStringLiteral("Keşideci")},
        {QStringLiteral("lines"), QStringLiteral("Satırlar")},
    };
    return labels.value(key, key);
}

QString offlineChangeSummary(const std::vector<OfflineChangeField> &fields)
{
    QStringList parts;
    for (const OfflineChangeField &field : fields)
        parts << offlineFieldLabel(field.key) + QStringLiteral(": ") + field.sent;
    return parts.join(QStringLiteral(", "));
}

OfflineConflictNotice offlineConflictNotice(const std::vector<OfflineConflict> &conflicts)
{
    OfflineConflictNotice notice;
    notice.title = QStringLiteral("Senkronizasyon Çakışması");
    // No conflicts leaves the title set and the text empty.
    if (conflicts.empty())
        return notice;
    const OfflineConflict &first = conflicts.front();
    // The server's record names the subject when it is known; otherwise the change's own body
    // does, which may hold a name too.
    const OfflineChangeSubject subject =
        offlineChangeSubject(first.path, first.current.is_object() ? first.current : first.body);
    // The summary uses the sent values alone, so no current record is passed.
    const QString change = offlineChangeSummary(offlineChangeFields(first.body, Json()));
    QString text = subject.recordText
                   + QStringLiteral(" siz okuduktan sonra başka bir kullanıcı veya cihaz "
                                    "tarafından değiştirildi; değişikliğiniz");
    // A change without fields, such as one with an empty body, is described by its method and path
    // instead.
    text += change.isEmpty() ? QStringLiteral(" (") + first.method + u' ' + first.path + QStringLiteral(")")
                             : QStringLiteral(" (") + change + QStringLiteral(")");
    text += QStringLiteral(" gönderilmedi.");
    // The first conflict is already named, so three conflicts add "2 işlem daha". arg() works on
    // this literal alone, so a "%1" inside a user's value above is left untouched.
    if (conflicts.size() > 1)
        text += QStringLiteral(" %1 işlem daha çakıştı.").arg(conflicts.size() - 1);
    text += QStringLiteral(" Senkronizasyon Merkezi'nden değişikliği ve kaydın güncel halini kontrol edin.");
    notice.text = text;
    return notice;
}

Json offlineReadRecord(const Json &record, const Json &changes, const std::optional<QString> &version)
{
    if (!record.is_object())
        return Json();
    Json read = Json::object();
    // An absent or empty version leaves the key out, and offlineReadVersion then answers "".
    if (version && !version->isEmpty())
        read["version"] = version->toStdString();
    // The keys kept must be the ones offlineFieldDisjointRetry checks: a field missing here counts
    // there as unknown and can block the retry.
    Json values = Json::object();
    if (changes.is_object())
        for (const auto &[key, value] : changes.items())
            if (key != "expectedUpdatedAt" && !key.empty() && key.front() != '_')
                values[key] = jsonMember(record, key);
    read["values"] = std::move(values);
    return read;
}

QString offlineReadVersion(const Json &readAs) { return toQString(jsonText(jsonMember(readAs, "version"))).trimmed(); }

// Compares moments, so "10:00:00+03:00" equals "07:00:00Z" on the same day. When either side does
// not parse as a date, the trimmed texts must be identical.
bool offlineSameVersion(const QString &a, const QString &b)
{
    const QDateTime left = QDateTime::fromString(a.trimmed(), Qt::ISODateWithMs);
    const QDateTime right = QDateTime::fromString(b.trimmed(), Qt::ISODateWithMs);
    if (left.isValid() && right.isValid())
        return left.toMSecsSinceEpoch() == right.toMSecsSinceEpoch();
    return a.trimmed() == b.trimmed();
}

namespace {

// A value as read and as the server holds it now: the same, a number and its text alike.
bool sameValue(const Json &read, const Json &now)
{
    if (read == now)
        return true;
    // Lists, maps and nulls match by the strict comparison above or not at all, so a cleared field
    // is never taken for one holding text. Below, 5 and "5" match by their text.
    if (read.is_structured() || now.is_structured() || read.is_null() || now.is_null())
        return false;
    return jsonText(read) == jsonText(now);
}

} // namespace

std::optional<Json> offlineFieldDisjointRetry(const Json &sent, const Json &readAs, const Json &current)
{
    if (!sent.is_object() || !current.is_object())
        return std::nullopt;
    const QString now = toQString(jsonText(jsonMember(current, "updatedAt"))).trimmed();
    const QString madeOn = toQString(jsonText(jsonMember(sent, "expectedUpdatedAt"))).trimmed();
    // A change already made on the server's present version was refused for some other reason;
    // sending it again would repeat the same request.
    if (now.isEmpty() || (!madeOn.isEmpty() && offlineSameVersion(now, madeOn)))
        return std::nullopt;
    const Json &values = jsonMember(readAs, "values");
    if (!values.is_object())
        return std::nullopt;
    // Tells a body that holds nothing but the version check and markers from one that sets a
    // field; the former has nothing worth sending again.
    bool setsAny = false;
    for (const auto &[key, value] : sent.items()) {
        if (key == "expectedUpdatedAt" || key.empty() || key.front() == '_')
            continue;
        setsAny = true;
        // A field that already holds what this edit sets loses nothing to it (the edit's own
        // earlier retry may have put it there, its answer lost).
        const Json &now = jsonMember(current, key);
        // With "A" read and "B" sent, a server value of "A" or "B" lets the field pass, while "C"
        // stops the whole retry. One such field is enough, since the change is sent whole or not
        // at all.
        if (!sameValue(value, now) && (!values.contains(key) || !sameValue(values[key], now)))
            return std::nullopt;
    }
    if (!setsAny)
        return std::nullopt;
    // Markers and fields go along as they were; the version alone is replaced, so a further edit
    // on the server in the meantime can still be refused.
    Json again = sent;
    again["expectedUpdatedAt"] = now.toStdString();
    return again;
}

// The record is put under `current` in the details, where offlineConflictCurrentRecord looks
// first, with 409, the HTTP status for a conflict.
ApiResult offlineConflictAnswer(const QString &message, const Json &current)
{
    Json details = Json::object();
    details["current"] = current;
    return errorResult("RECORD_VERSION_CONFLICT", message.toStdString(), 409, std::move(details));
}

} // namespace korvane
