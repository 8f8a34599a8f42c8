/*
 * Translates between the JSON records of e-documents and what their editors, lists and card menus
 * show. A draft's data runs one way: edocReadDraftHeader fills an EdocDraftHeader from a record,
 * edocDraftProblem checks it after editing, and edocDraftBodyHead, edocNotesBody and
 * edocPutTypedDate turn it back into a body. The check has to pass before a body is built, because
 * edocDraftBodyHead puts in an empty account or a rate of 1 where the header has none it can use.
 * Status codes are mapped apart from that, to labels, tones and menu entries. The functions share
 * nothing that changes, just constant patterns and tables built on first use.
 */
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace korvane {

namespace {

// Only the ASCII digits count: a date typed in other digits is left as it was typed.
const QRegularExpression &isoStart()
{
    // There is no end anchor, so "2024-03-05T10:30" matches as well and its first ten characters
    // are the date.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    return pattern;
}

const QRegularExpression &dayMonthYear()
{
    // Anchored at both ends with a four-digit year, so "5.3.24" and a date followed by a time do
    // not match.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    return pattern;
}

QString warehouseLabel(const Json &warehouse)
{
    return panelMapValue(warehouse, {QStringLiteral("warehouseName"), QStringLiteral("name"), QStringLiteral("code")});
}

} // namespace

QString panelEdocApiDate(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    if (isoStart().match(text).hasMatch())
        return text.left(10);
    const QRegularExpressionMatch day = dayMonthYear().match(text);
    if (day.hasMatch()) {
        // "5.3.2024" is captured as 5, 3 and 2024 and joined as "2024-03-05". The padding supplies
        // the two digits of month and day; no calendar check is made.
        const QChar zero = QLatin1Char('0');
        return day.captured(3) + u'-' + day.captured(2).rightJustified(2, zero) + u'-'
               + day.captured(1).rightJustified(2, zero);
    }
    return text;
}

QString edocSnapshotName(const Json &record)
{
    const Json &snapshot = jsonMember(record, "accountSnapshot");
    // A snapshot that is null or plain text ends here as well, not just an absent one.
    if (!snapshot.is_object())
        return QStringLiteral("-");
    return panelMapValue(snapshot,
                         {QStringLiteral("accountName"), QStringLiteral("shortName"), QStringLiteral("name")});
}

QString edocAccountLabel(const Json &account)
{
    // The empty fallback lets a missing code be told from a real one. The name below keeps the
    // default fallback, as it is shown in either case: code "A1" and name "Deniz" give "A1 •
    // Deniz".
    const QString code = panelMapValue(account, {QStringLiteral("accountCode"), QStringLiteral("code")}, QString());
    const QString name =
        panelMapValue(account, {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")});
    if (!code.isEmpty() && code != QLatin1String("-"))
        return code + QStringLiteral(" • ") + name;
    return name;
}

bool edocIsActiveRecord(const Json &record)
{
    return panelMapValue(record, {QStringLiteral("status")}, QStringLiteral("ACTIVE")) == QLatin1String("ACTIVE");
}

std::vector<Json> edocActiveRecords(JsonRows records)
{
    // The records are copied, so the result stays valid when the loaded rows change.
    std::vector<Json> active;
    for (const Json &record : records) {
        if (edocIsActiveRecord(record))
            active.push_back(record);
    }
    return active;
}

QString edocRecordId(const Json &record) { return panelValue(jsonMember(record, "id"), QString()); }

std::vector<FormChoice> edocChoicesOf(JsonRows records, QString (*label)(const Json &))
{
    return recordIdChoices(records, label);
}

std::vector<FormChoice> edocAccountChoices(JsonRows accounts)
{
    // The filtered vector is a temporary that lives just until this statement ends, so choices
    // must hold their own text and never refer back to the records.
    return edocChoicesOf(edocActiveRecords(accounts), &edocAccountLabel);
}

QString edocBranchLabel(const Json &branch)
{
    return panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName"), QStringLiteral("code")});
}

std::vector<FormChoice> edocBranchChoices(const std::vector<Json> &branches)
{
    return edocChoicesOf(branches, &edocBranchLabel);
}

std::vector<FormChoice> edocCompanyWideBranchChoices(const std::vector<Json> &branches)
{
    std::vector<FormChoice> choices = edocBranchChoices(branches);
    // The entry's missing value is what ends up as a null branchId in edocDraftBodyHead.
    choices.insert(choices.begin(), FormChoice{QStringLiteral("Firma Geneli / Otomatik"), std::nullopt});
    return choices;
}

std::vector<FormChoice> edocWarehouseChoices(const std::vector<Json> &warehouses)
{
    return edocChoicesOf(warehouses, &warehouseLabel);
}

std::optional<QString> edocShownChoice(const std::vector<FormChoice> &choices, const std::optional<QString> &chosen)
{
    if (!chosen)
        return std::nullopt;
    for (const FormChoice &choice : choices) {
        // Both sides are optionals, so an entry without a value can't match here: `chosen` is
        // known to hold one.
        if (choice.value == chosen)
            return chosen;
    }
    return std::nullopt;
}

Json edocFigureJson(double value)
{
    // Below this bound a double still holds whole numbers exactly (the limit is 2^53, about
    // 9.007e15) and the cast fits a long long. 100.0 becomes 100 and 2.5 stays as it is. Infinity
    // fails the bound and NaN fails the comparison, so neither reaches the cast, which would be
    // undefined for them.
    if (std::trunc(value) == value && std::fabs(value) < 9e15)
        return Json(static_cast<long long>(value));
    return Json(value);
}

std::optional<double> edocTypedRate(const QString &currency, const QString &typed)
{
    if (typed.trimmed().isEmpty()) {
        const QString code = currency.trimmed().toUpper();
        // " try " with a blank rate gives 1, "USD" with a blank rate gives none. The explicit
        // optional gives both branches of the conditional a common type.
        return code.isEmpty() || code == QLatin1String("TRY") ? std::optional<double>(1.0) : std::nullopt;
    }
    return panelReadTypedNumber(typed);
}

std::optional<EdocDraftProblem> edocHeaderProblem(const std::optional<QString> &accountId, const QString &currency,
                                                  const QString &rate, const QString &accountMessage)
{
    EdocDraftProblem problem;
    if (!accountId || accountId->isEmpty()) {
        // The field is not set here because a new EdocDraftProblem already points at the account.
        problem.warning = {QStringLiteral("Cari Seçimi"), accountMessage};
        return problem;
    }
    // A rate that does not read is refused, never sent as 1.
    const std::optional<double> typed = edocTypedRate(currency, rate);
    // The empty case is tested first, since reading `*typed` without a value is undefined. "0" and
    // negative rates do read but are refused here.
    if (!typed || *typed <= 0) {
        problem.warning = {QStringLiteral("Kur Geçersiz"),
                           panelTypedNumberMessage(rate, QStringLiteral("Para birimi kuru sıfırdan büyük olmalıdır."))};
        problem.field = EdocDraftField::Rate;
        return problem;
    }
    return std::nullopt;
}

EdocDraftProblem edocLineProblem(int line, InvoiceLineField field, const FormWarning &warning)
{
    // `line` is the index in the header's lines, counted from 0; problems that are not about a
    // line keep -1.
    EdocDraftProblem problem;
    problem.warning = warning;
    problem.field = EdocDraftField::Line;
    problem.line = line;
    problem.lineField = field;
    return problem;
}

EdocNotes edocNotesOf(const Json &record)
{
    EdocNotes notes;
    const Json &list = jsonMember(record, "notes");
    if (list.is_array() && !list.empty()) {
        // Of the notes a, b, c, `first` gets a and `others` gets b, c; a single note leaves
        // `others` an empty array. A missing or empty list keeps the defaults, so edocNotesBody
        // can take the result in every case.
        notes.first = toQString(jsonText(list.front()));
        notes.others = Json(list.begin() + 1, list.end());
    }
    return notes;
}

Json edocNotesBody(const QString &first, const Json &others)
{
    Json notes = Json::array();
    // Blanking the first note removes it instead of sending an empty one: a, b, c goes out as b,
    // c, and b is then the editable note when that list is read again.
    if (!first.trimmed().isEmpty())
        notes.push_back(toStd(first.trimmed()));
    if (others.is_array()) {
        for (const Json &note : others)
            notes.push_back(note);
    }
    return notes;
}

std::optional<QString> edocOptionalId(const Json &record, std::string_view key)
{
    const QString id = panelValue(jsonMember(record, key), QString());
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

void edocReadDraftHeader(EdocDraftHeader &header, const Json &record, InvoiceLineInput (*lineOf)(const Json &),
                         InvoiceLineInput (*newLine)())
{
    // Account, branch, date and notes are overwritten even when the record lacks them, while
    // currency and rate fall back to what the header already holds ("TRY" and "1" in a new one).
    // Lines are appended, so the header must come in without any.
    header.accountId = edocOptionalId(record, "accountId");
    header.branchId = edocOptionalId(record, "branchId");
    header.issueDate = panelDateOnly(jsonMember(record, "issueDate"), QString());
    header.currency = panelValue(jsonMember(record, "currencyCode"), header.currency);
    header.rate = panelTypedNumberText(jsonMember(record, "currencyRate"), header.rate);
    // Only the first note is edited; the others go back as they came.
    EdocNotes notes = edocNotesOf(record);
    header.note = notes.first;
    header.otherNotes = std::move(notes.others);
    const Json &lines = jsonMember(record, "lines");
    if (lines.is_array()) {
        for (const Json &line : lines) {
            if (line.is_object())
                header.lines.push_back(lineOf(line));
        }
    }
    // Without this a record with no usable lines would open with nothing to fill in, and
    // edocDraftProblem would have no line to check.
    if (header.lines.empty())
        header.lines.push_back(newLine());
}

std::optional<EdocDraftProblem> edocDraftProblem(const EdocDraftHeader &header, const QString &accountMessage,
                                                 EdocLineCheck lineProblem)
{
    // Account and rate come before the lines, so the user is sent to one problem at a time, from
    // the top of the form down.
    if (std::optional<EdocDraftProblem> problem =
            edocHeaderProblem(header.accountId, header.currency, header.rate, accountMessage))
        return problem;
    for (int index = 0; index < int(header.lines.size()); ++index) {
        if (std::optional<EdocDraftProblem> problem = lineProblem(header.lines[std::size_t(index)], index))
            return problem;
    }
    return std::nullopt;
}

Json edocDraftBodyHead(const EdocDraftHeader &header, const Json &own)
{
    Json body = Json::object();
    body["accountId"] = toStd(header.accountId.value_or(QString()));
    // Always present: null is "Firma Geneli / Otomatik".
    body["branchId"] = header.branchId ? Json(toStd(*header.branchId)) : Json();
    // The order of assignment decides who wins: an `own` member named accountId or branchId
    // replaces the value above, while currencyCode and currencyRate are replaced by the header's
    // below. `own` must be an object, as its members are read by key.
    for (auto member = own.begin(); member != own.end(); ++member)
        body[member.key()] = member.value();
    body["currencyCode"] = toStd(header.currency.trimmed().toUpper());
    // The fallback of 1 also covers a rate that does not read or is blank on a foreign document,
    // which is why edocDraftProblem must have refused those first.
    body["currencyRate"] = edocFigureJson(edocTypedRate(header.currency, header.rate).value_or(1));
    return body;
}

void edocPutTypedDate(Json &body, const char *key, const QString &typed)
{
    // A blank date leaves the body untouched: no empty text is written, and a value already under
    // `key` stays.
    if (!typed.trimmed().isEmpty())
        body[key] = toStd(panelEdocApiDate(typed));
}

QStringList edocDocumentMenuEntries(const EdocDocumentCard &card, bool canManage, bool canSend)
{
    if (card.id.isEmpty())
        return {};
    const QString &status = card.status;
    // Statuses are compared exactly, relying on the card holding them upper-cased.
    const bool draft = status == QLatin1String("DRAFT");
    const bool posted = card.postingStatus == QLatin1String("POSTED");
    QStringList entries;
    if (canManage && draft)
        entries << QStringLiteral("edit");
    // Document status and posting status are separate: a document that is itself "POSTED" can
    // still be posted while its posting is not. With both rights, no provider id and both at
    // "POSTED", the menu is reverse, divider, send.
    if (canManage && !posted && (draft || status == QLatin1String("POSTED")))
        entries << QStringLiteral("post");
    if (canManage && posted)
        entries << QStringLiteral("reverse");
    if (canSend) {
        entries << QStringLiteral("divider");
        // "ERROR" is included so that a failed document can be sent again; if the provider already
        // knows it, "sync" is offered beside it.
        if (status == QLatin1String("POSTED") || status == QLatin1String("ERROR"))
            entries << QStringLiteral("send");
        if (status == QLatin1String("SENT") || card.hasProviderId)
            entries << QStringLiteral("sync");
    }
    if (canManage && draft)
        entries << QStringLiteral("divider") << QStringLiteral("archive");
    return entries;
}

QString edocDocumentMenuLabel(const QString &key, const QString &post, const QString &reverse)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("edit"), QStringLiteral("Taslağı Düzenle")},
        {QStringLiteral("send"), QStringLiteral("MYS AltYapı Sağlayıcıya Gönder")},
        {QStringLiteral("sync"), QStringLiteral("Gönderim Durumunu Yenile")},
        {QStringLiteral("archive"), QStringLiteral("Taslağı Arşivle")},
    };
    // These two are answered outside the table because their texts come with each call, while the
    // table is built once. A key found in neither, such as "divider", gives an empty label.
    if (key == QLatin1String("post"))
        return post;
    if (key == QLatin1String("reverse"))
        return reverse;
    return labels.value(key);
}

QString panelEdocStatusText(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("POSTED"), QStringLiteral("İşlendi")},
        {QStringLiteral("SENT"), QStringLiteral("Gönderildi")},
        {QStringLiteral("DELIVERED"), QStringLiteral("Teslim Edildi")},
        {QStringLiteral("CANCELLED"), QStringLiteral("İptal")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
        {QStringLiteral("ERROR"), QStringLiteral("Kontrol Gerekli")},
        {QStringLiteral("ACCEPTED"), QStringLiteral("Kabul Edildi")},
        {QStringLiteral("REJECTED"), QStringLiteral("Reddedildi")},
        {QStringLiteral("EXPIRED"), QStringLiteral("Süresi Doldu")},
        {QStringLiteral("REVERSED"), QStringLiteral("Geri Alındı")},
        {QStringLiteral("NOT_POSTED"), QStringLiteral("İşlenmedi")},
        {QStringLiteral("PENDING"), QStringLiteral("İşlenmedi")},
    };
    if (status.isEmpty())
        return QStringLiteral("-");
    // The lookup uses the upper-cased code but the fallback is the original text: "posted" gives
    // "İşlendi", and an unknown "Foo" stays "Foo".
    return labels.value(status.toUpper(), status);
}

EdocStatusTone edocStatusTone(const QString &status)
{
    const QString code = status.toUpper();
    if (code == QLatin1String("SENT") || code == QLatin1String("DELIVERED") || code == QLatin1String("ACCEPTED"))
        return EdocStatusTone::Done;
    if (code == QLatin1String("POSTED"))
        return EdocStatusTone::Posted;
    if (code == QLatin1String("ERROR") || code == QLatin1String("REJECTED") || code == QLatin1String("CANCELLED"))
        return EdocStatusTone::Failed;
    if (code == QLatin1String("ARCHIVED") || code == QLatin1String("EXPIRED"))
        return EdocStatusTone::Closed;
    // Drafts, unposted and reversed postings land here, and so do blank and unknown codes; a new
    // status looks like a waiting one until it is listed above.
    return EdocStatusTone::Waiting;
}

std::vector<FormChoice> edocStatusFilterChoices(const QStringList &codes)
{
    std::vector<FormChoice> choices{{QStringLiteral("Tüm Durumlar"), std::nullopt}};
    // The code is kept as given for the value and only the label is translated, so the filter
    // reports what the caller passed in. Repeated codes give repeated entries.
    for (const QString &code : codes)
        choices.push_back({panelEdocStatusText(code), code});
    return choices;
}

} // namespace korvane
