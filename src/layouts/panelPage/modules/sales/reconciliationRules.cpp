/*
 * Turns reconciliation records into card texts and menu entries, and draft input into a recipient
 * suggestion, a problem or a request body. The functions keep no state besides constant tables, so
 * results depend on the arguments alone. For the editor the order is reconciliationDraftOf() on
 * opening, reconciliationDraftProblem() before sending, and reconciliationDraftBody() once there
 * is no problem. Optional results carry meaning: an empty optional says "nothing to do", which
 * differs from an empty string.
 */
#include "layouts/panelPage/modules/sales/reconciliationRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QHash>
#include <QRegularExpression>

namespace korvane {

namespace {

const QString kRecipientTitle = QStringLiteral("Alıcı E-posta");

// Sets the field explicitly, since a problem points at the account by default and the focus would
// otherwise go there.
ReconciliationDraftProblem recipientProblem(const QString &message)
{
    ReconciliationDraftProblem problem;
    problem.warning = {kRecipientTitle, message};
    problem.field = ReconciliationDraftField::Recipient;
    return problem;
}

} // namespace

QStringList reconciliationStatusCodes()
{
    return {QStringLiteral("DRAFT"),    QStringLiteral("SENT"),    QStringLiteral("ACCEPTED"),
            QStringLiteral("REJECTED"), QStringLiteral("EXPIRED"), QStringLiteral("ARCHIVED")};
}

QString reconciliationSideText(const Json &side)
{
    const std::string code = jsonText(side);
    if (code == "DEBIT")
        return QStringLiteral("Borç Bakiyesi");
    if (code == "CREDIT")
        return QStringLiteral("Alacak Bakiyesi");
    return QStringLiteral("Dengede");
}

ReconciliationCardTexts reconciliationCardTexts(const Json &record)
{
    ReconciliationCardTexts card;
    card.id = edocRecordId(record);
    card.title = edocSnapshotName(record);
    // Upper-casing here lets the menu rules compare codes exactly: a stored "draft" becomes
    // "DRAFT" and still offers editing. QString::toUpper() ignores the user's locale, so
    // "archived" gives "ARCHIVED" under Turkish settings too, without a dotted capital I.
    card.status = panelValue(jsonMember(record, "status"), QStringLiteral("DRAFT")).toUpper();
    // A balance that does not read shows as zero, not as "-".
    const double balance = panelReadNumber(jsonMember(record, "balanceAmount")).value_or(0);
    const QString currency = panelValue(jsonMember(record, "currencyCode"), QStringLiteral("TRY"));
    card.details = QStringLiteral("Mutabakat tarihi: ") + panelDateOnly(jsonMember(record, "balanceDate"))
                   + QStringLiteral(" • ") + panelMoney(Json(balance), currency) + u' '
                   + reconciliationSideText(jsonMember(record, "balanceSide"));
    card.recipient = panelValue(jsonMember(record, "recipientEmail"));
    return card;
}

// Expects the upper-cased status that reconciliationCardTexts() produces. DRAFT gives edit, send,
// divider, archive; SENT gives divider, accept, reject, divider, archive; REJECTED, EXPIRED or an
// unknown code gives divider, archive.
QStringList reconciliationMenuEntries(const ReconciliationCardTexts &card)
{
    if (card.id.isEmpty())
        return {};
    const QString &status = card.status;
    if (status == QLatin1String("ACCEPTED") || status == QLatin1String("ARCHIVED"))
        return {};
    QStringList entries;
    if (status == QLatin1String("DRAFT"))
        entries << QStringLiteral("edit") << QStringLiteral("send");
    if (status == QLatin1String("SENT"))
        entries << QStringLiteral("divider") << QStringLiteral("accept") << QStringLiteral("reject");
    entries << QStringLiteral("divider") << QStringLiteral("archive");
    return entries;
}

QString reconciliationMenuLabel(const QString &key)
{
    // Built once, on the first call. An unknown key, the divider included, gets the empty string
    // that value() returns by default.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("edit"), QStringLiteral("Taslağı Düzenle")},
        {QStringLiteral("send"), QStringLiteral("MYS AltYapı Sağlayıcı ile Gönder")},
        {QStringLiteral("accept"), QStringLiteral("Kabul Edildi Olarak İşaretle")},
        {QStringLiteral("reject"), QStringLiteral("Reddedildi Olarak İşaretle")},
        {QStringLiteral("archive"), QStringLiteral("Arşivle")},
    };
    return labels.value(key);
}

ReconciliationDraftInput reconciliationDraftOf(const Json &record, const QDate &today)
{
    ReconciliationDraftInput input;
    // Must match the test the dialog uses for its title and mode.
    input.editing = record.is_object() && !record.empty();
    if (!input.editing) {
        // Only the date is set for a new draft; the currency keeps the TRY default of the struct,
        // and the account stays unset until one is chosen.
        input.balanceDate = today.toString(QStringLiteral("yyyy-MM-dd"));
        return input;
    }
    // An empty id is left as no account, so a missing choice has a single form from here on.
    const QString accountId = panelValue(jsonMember(record, "accountId"), QString());
    if (!accountId.isEmpty())
        input.accountId = accountId;
    input.balanceDate = panelDateOnly(jsonMember(record, "balanceDate"), QString());
    // The struct's own default serves as the fallback, so a stored draft without a currency opens
    // with TRY as well.
    input.currency = panelValue(jsonMember(record, "currencyCode"), input.currency);
    input.recipient = panelValue(jsonMember(record, "recipientEmail"), QString());
    input.note = panelValue(jsonMember(record, "note"), QString());
    return input;
}

std::optional<QString> reconciliationRecipientAfterChoice(const ReconciliationDraftInput &input,
                                                          const std::optional<QString> &accountId, JsonRows accounts)
{
    // Blanks alone count as nothing typed, so a recipient of "  " is still replaced.
    if (!accountId || input.editing || !input.recipient.trimmed().isEmpty())
        return std::nullopt;
    for (const Json &account : accounts) {
        // A found account without an e-mail returns "", which the caller writes into the field; an
        // account that is not in the rows returns none, and the field is left as it is.
        if (edocRecordId(account) == *accountId)
            return panelValue(jsonMember(account, "email"), QString());
    }
    return std::nullopt;
}

bool reconciliationRecipientValid(const QString &recipient)
{
    // One "@", a local part and a domain of dot-separated labels with at least one dot, no blanks.
    static const QRegularExpression shape(QStringLiteral("^[^\\s@]+@[^\\s@.]+(\\.[^\\s@.]+)+$"));
    return shape.match(recipient.trimmed()).hasMatch();
}

std::optional<ReconciliationDraftProblem> reconciliationDraftProblem(const ReconciliationDraftInput &input)
{
    // The account comes first, so with both account and recipient missing only the account is
    // reported. The field is not set here because Account is its default.
    if (!input.accountId || input.accountId->isEmpty()) {
        ReconciliationDraftProblem problem;
        problem.warning = {QStringLiteral("Cari Seçimi"), QStringLiteral("Mutabakat için cari hesap seçmelisiniz.")};
        return problem;
    }
    if (input.recipient.trimmed().isEmpty())
        return recipientProblem(QStringLiteral("Mutabakatın gönderileceği e-posta adresi zorunludur."));
    // Tested after the blank case, which would fail the shape as well but has its own message.
    if (!reconciliationRecipientValid(input.recipient))
        return recipientProblem(QStringLiteral("Geçerli bir alıcı e-posta adresi girin."));
    return std::nullopt;
}

Json reconciliationDraftBody(const ReconciliationDraftInput &input)
{
    Json body = Json::object();
    // An existing draft keeps its account.
    if (!input.editing)
        body["accountId"] = toStd(input.accountId.value_or(QString()));
    // The field may hold yyyy-MM-dd from a new draft or day.month.year from a stored one, so the
    // date is converted here and not sent as typed.
    body["balanceDate"] = toStd(panelEdocApiDate(input.balanceDate));
    body["currencyCode"] = toStd(input.currency.trimmed().toUpper());
    body["recipientEmail"] = toStd(input.recipient.trimmed());
    // A note of blanks only is sent as null, not as an empty string; other notes go out trimmed.
    const QString note = input.note.trimmed();
    body["note"] = note.isEmpty() ? Json() : Json(toStd(note));
    return body;
}

} // namespace korvane
