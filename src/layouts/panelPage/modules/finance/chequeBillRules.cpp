/*
 * Holds the rules of cheques and promissory notes apart from the widgets: how a record is worded
 * on its card, which statuses may follow, when it is late, and how the form's draft is filled,
 * checked and turned into a request body. One status table feeds the labels, the filter list and
 * the test for closed records, while the allowed steps are listed separately. The functions keep
 * no state between calls and take the day or the time as a parameter, so one build of the screen
 * can use the same day throughout. A draft should pass chequeBillDraftProblem() before a body is
 * made from it.
 */
#include "layouts/panelPage/modules/finance/chequeBillRules.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/finance/cashMovementRules.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"

#include <cmath>

namespace korvane {

namespace {

// The first non-blank of the keys, trimmed; `fallback` when all are blank.
QString firstOf(const Json &record, std::initializer_list<const char *> keys, const QString &fallback)
{
    for (const char *key : keys) {
        const QString value = recordMemberText(record, key).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

std::optional<QString> optionalText(const Json &record, const char *key)
{
    // Only null becomes "no value"; an empty string stays a value of its own. The form's account
    // and branch rely on this difference.
    const Json &value = jsonMember(record, key);
    if (value.is_null())
        return std::nullopt;
    return toQString(jsonText(value));
}

struct StatusEntry
{
    const char *code;
    const char *label;
    const char *filterLabel;
    bool terminal;
};

// The order here is the order of the status filter and of chequeBillStatusCodes(). The filter
// label differs from the normal one only for BANK_COLLECTION. Labels hold Turkish letters and must
// be read as UTF-8. A status marked terminal here also has to stay without next steps in
// chequeBillNextStatuses(), as the two are not derived from each other.
constexpr StatusEntry kStatuses[] = {
    {"RECEIVED", "Alındı", "Alındı", false},
    {"GIVEN", "Verildi", "Verildi", false},
    {"PORTFOLIO", "Portföyde", "Portföyde", false},
    {"BANK_COLLECTION", "Bankaya Tahsile Verildi", "Bankaya Tahsilde", false},
    {"ENDORSED", "Ciro Edildi", "Ciro Edildi", false},
    {"COLLECTED", "Tahsil Edildi", "Tahsil Edildi", true},
    {"PAID", "Ödendi", "Ödendi", true},
    {"BOUNCED", "Karşılıksız", "Karşılıksız", true},
    {"RETURNED", "İade", "İade", true},
    {"CANCELLED", "İptal", "İptal", true},
};

const StatusEntry *statusEntry(const QString &code)
{
    // Codes are compared exactly, upper case included. Callers have to handle null for a code not
    // in the table: the text function then shows the code itself, and the terminal test treats the
    // record as open.
    for (const StatusEntry &entry : kStatuses) {
        if (code == QLatin1String(entry.code))
            return &entry;
    }
    return nullptr;
}

} // namespace

// ---- Vocabulary ----

QString chequeBillStatusText(const Json &status)
{
    // Only a null status gives "-", as in a history line "- → Alındı". An empty text gives an
    // empty label.
    if (status.is_null())
        return QStringLiteral("-");
    const QString code = toQString(jsonText(status));
    const StatusEntry *entry = statusEntry(code);
    return entry ? QString::fromUtf8(entry->label) : code;
}

QString chequeBillTypeText(const Json &type)
{
    // Everything other than PROMISSORY_NOTE, a missing type included, reads as a cheque.
    return toQString(jsonText(type)) == QLatin1String("PROMISSORY_NOTE") ? QStringLiteral("Senet")
                                                                         : QStringLiteral("Çek");
}

QString chequeBillDirectionText(const Json &direction)
{
    // Everything other than GIVEN reads as received, in line with the default
    // chequeBillNextStatuses() takes for a null direction.
    return toQString(jsonText(direction)) == QLatin1String("GIVEN") ? QStringLiteral("Verilen")
                                                                    : QStringLiteral("Alınan");
}

const QStringList &chequeBillStatusCodes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList codes = [] {
        QStringList list;
        for (const StatusEntry &entry : kStatuses)
            list.append(QString::fromLatin1(entry.code));
        return list;
    }();
    return codes;
}

bool chequeBillIsTerminal(const QString &status)
{
    const StatusEntry *entry = statusEntry(status);
    return entry && entry->terminal;
}

QStringList chequeBillNextStatuses(const Json &record)
{
    // The status alone gives a first list, which the direction then narrows. A closed or unknown
    // status matches no branch and gives an empty list, and that is what hides the status button
    // on the card. The text is compared as it stands, without trimming.
    const QString status = recordMemberText(record, "status");
    const Json &directionValue = jsonMember(record, "direction");
    const QString direction = directionValue.is_null() ? QStringLiteral("RECEIVED")
                                                       : toQString(jsonText(directionValue));

    QStringList next;
    if (status == QLatin1String("RECEIVED"))
        next = {"PORTFOLIO", "BANK_COLLECTION", "ENDORSED", "COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    else if (status == QLatin1String("PORTFOLIO"))
        next = {"BANK_COLLECTION", "ENDORSED", "COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    else if (status == QLatin1String("BANK_COLLECTION"))
        next = {"PORTFOLIO", "COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    else if (status == QLatin1String("ENDORSED"))
        next = {"COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    else if (status == QLatin1String("GIVEN"))
        next = {"PAID", "BOUNCED", "RETURNED", "CANCELLED"};

    // A received instrument is collected, never paid; a given one is paid by the company and
    // never sits in its own portfolio or goes to its bank.
    if (direction == QLatin1String("RECEIVED"))
        next.removeAll(QStringLiteral("PAID"));
    else if (direction == QLatin1String("GIVEN"))
        for (const char *code : {"PORTFOLIO", "BANK_COLLECTION", "ENDORSED", "COLLECTED"})
            next.removeAll(QString::fromLatin1(code));
    // The narrowing matters when status and direction do not go together. A given bill in
    // PORTFOLIO starts with six steps and keeps BOUNCED, RETURNED and CANCELLED; a received one
    // with status GIVEN loses PAID and keeps the same three. A direction that is neither of the
    // two known words narrows nothing.
    return next;
}

bool chequeBillStatusReverses(const QString &status)
{
    // All three are terminal in the status table too, but the set is smaller than the terminal
    // one: COLLECTED and PAID close a record without being counted here.
    return status == QLatin1String("BOUNCED") || status == QLatin1String("RETURNED")
           || status == QLatin1String("CANCELLED");
}

// ---- Dates and amounts ----

std::optional<QDateTime> chequeBillLocalDateTime(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    const QString text = toQString(jsonText(value)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The form with milliseconds is tried first, then plain ISO. Text without an offset is read as
    // local time, and a bare date as its local midnight.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // The calendar day is decided after this conversion: "2025-04-30T21:00:00Z" becomes 1 May
    // 00:00 at UTC+3, so the bill is shown and judged by 1 May.
    return parsed.toLocalTime();
}

bool chequeBillDateIsBeforeToday(const Json &value, const QDate &today)
{
    const std::optional<QDateTime> local = chequeBillLocalDateTime(value);
    // The due day itself is not late: a bill due on the 10th first counts on the 11th. A missing
    // or unreadable date is never before today.
    return local && local->date() < today;
}

QString chequeBillDate(const Json &value)
{
    const std::optional<QDateTime> local = chequeBillLocalDateTime(value);
    if (!local)
        return QStringLiteral("-");
    const QDate day = local->date();
    // Day and month are padded to two digits, as in 05.03.2025.
    return QStringLiteral("%1.%2.%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

QString chequeBillMoney(const Json &amount, const QString &currency)
{
    double number = 0;
    if (amount.is_number()) {
        number = amount.get<double>();
    } else {
        bool ok = false;
        // An amount sent as text is read with a decimal point whatever the user's language:
        // "1250.5" becomes "1250.50 TRY", while "1.250,50" does not parse and is shown as 0.00.
        const double read = toQString(jsonText(amount)).trimmed().toDouble(&ok);
        number = ok ? read : 0;
    }
    if (!std::isfinite(number))
        number = 0;
    return QString::number(number, 'f', 2) + u' ' + currency;
}

QString chequeBillDateOnly(const QDateTime &dateTime)
{
    // Takes the day as the value itself shows it, with no change of time zone. The draft's dates
    // are local, so 1 May 00:30 is sent as 2025-05-01; going through UTC could send the day
    // before.
    const QDate day = dateTime.date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// ---- The list ----

bool chequeBillIsOverdue(const Json &record, const QDate &today)
{
    // Checked first so that a closed record is never late, whatever its due date or flag says.
    if (chequeBillIsTerminal(recordMemberText(record, "status")))
        return false;
    const Json &flag = jsonMember(record, "isOverdue");
    // Either sign is enough. A flag of false does not overrule a due date that has passed, which
    // matters when the list was read before midnight. The flag counts only as a real boolean; the
    // text "true" is ignored.
    return (flag.is_boolean() && flag.get<bool>()) || chequeBillDateIsBeforeToday(jsonMember(record, "dueDate"), today);
}

ChequeBillHeaderLine chequeBillHeaderLine(const std::vector<Json> &rows, const QDate &today)
{
    // Counts by the same rule as the due mark on the cards, so the number equals the marks shown
    // when both get the same day. Only the given rows are counted, so with filters set it is the
    // filtered list and not all records.
    int overdue = 0;
    for (const Json &row : rows) {
        if (chequeBillIsOverdue(row, today))
            ++overdue;
    }
    return {QStringLiteral("%1 kayıt • %2 vadesi geçmiş açık kayıt").arg(rows.size()).arg(overdue), overdue > 0};
}

Json chequeBillShown(Json record, JsonRows accounts)
{
    // The record comes in by value, so the name is written into a copy and the stored list stays
    // as it was read.
    fillChosenText(record, "accountName", "accountId", accounts,
                   {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")});
    return record;
}

ChequeBillCardTexts chequeBillCardTexts(const Json &record, const QDate &today, bool canManage)
{
    const auto isTrue = [&record](const char *key) {
        // A missing mark, or one that is not a boolean, counts as false.
        const Json &value = jsonMember(record, key);
        return value.is_boolean() && value.get<bool>();
    };
    const QString status = recordMemberText(record, "status");
    ChequeBillCardTexts texts;
    texts.id = recordMemberText(record, "id");
    texts.kindLine = chequeBillTypeText(jsonMember(record, "instrumentType")) + QStringLiteral(" • ")
                     + chequeBillDirectionText(jsonMember(record, "direction"));
    // The card reads the status as text: a record without one shows an empty badge.
    texts.statusText = chequeBillStatusText(Json(toStd(status)));
    texts.overdue = chequeBillIsOverdue(record, today);
    // BOUNCED has to be named because it is terminal and so never late; without it a bounced bill
    // would show a blue status.
    texts.statusWarning = texts.overdue || status == QLatin1String("BOUNCED");
    // Either mark alone is enough for the waiting badge.
    texts.pendingSync = isTrue("_offlinePending") || isTrue("offlineQueued");
    texts.account = firstOf(record, {"accountName"}, QStringLiteral("-"));
    texts.serial = firstOf(record, {"serialNo"}, QStringLiteral("-"));
    const QString document = recordMemberText(record, "documentNo").trimmed();
    // The document number is added to whatever stands before it: serial "A-17" with document "88"
    // gives "A-17 / 88", and without a serial the line reads "- / 88". Bank and bank branch are
    // joined in the same way.
    if (!document.isEmpty())
        texts.serial += QStringLiteral(" / ") + document;
    texts.due = chequeBillDate(jsonMember(record, "dueDate"));
    const QString currency = recordMemberText(record, "currencyCode").trimmed();
    texts.amount = chequeBillMoney(jsonMember(record, "amount"), currency.isEmpty() ? QStringLiteral("TRY") : currency);
    texts.drawer = firstOf(record, {"drawer"}, QStringLiteral("-"));
    texts.bank = firstOf(record, {"bankName"}, QStringLiteral("-"));
    const QString bankBranch = recordMemberText(record, "bankBranchName").trimmed();
    if (!bankBranch.isEmpty())
        texts.bank += QStringLiteral(" / ") + bankBranch;
    const Json &provider = jsonMember(record, "provider");
    const QString position = recordMemberText(provider, "positionName").trimmed();
    // Without a position name the line stays empty and the card leaves it out altogether. A check
    // time that cannot be read shows as "-" at its end.
    if (!position.isEmpty())
        texts.providerLine = QStringLiteral("MYS durumu: ") + position + QStringLiteral(" • Son kontrol: ")
                             + chequeBillDate(jsonMember(provider, "syncedAt"));
    texts.description = recordMemberText(record, "description").trimmed();
    // A record without an id cannot be addressed: it is listed, but offers no change.
    const bool actionable = canManage && recordHasId(record);
    // The two rights differ for a status that is not in the table: it is not terminal, so the
    // record can still be edited, but it has no known next step, so no status change is offered.
    texts.editable = actionable && !chequeBillIsTerminal(status);
    texts.changesStatus = actionable && !chequeBillNextStatuses(record).isEmpty();
    return texts;
}

bool chequeBillHistoryWaitsForSync(const QString &id)
{
    // An id that starts with "offline:" was given on this computer and the server does not know it
    // yet; an empty id names no record at all. Neither can be asked for a history.
    return id.isEmpty() || id.startsWith(QLatin1String("offline:"));
}

ChequeBillHistoryRow chequeBillHistoryRow(const Json &event)
{
    const QString type = recordMemberText(event, "eventType");
    ChequeBillHistoryRow row;
    // A status change is worded from both ends, for example "Alındı → Portföyde". An event type
    // that is not listed falls to the last branch and reads as a plain update, so a new kind of
    // event still gets a line.
    if (type == QLatin1String("STATUS_CHANGED"))
        row.title = chequeBillStatusText(jsonMember(event, "fromStatus")) + QStringLiteral(" → ")
                    + chequeBillStatusText(jsonMember(event, "toStatus"));
    else if (type == QLatin1String("MYS_STATUS_SYNCED"))
        row.title = QStringLiteral("MYS durum kontrolü");
    else if (type == QLatin1String("CREATED"))
        row.title = QStringLiteral("Kayıt oluşturuldu");
    else
        row.title = QStringLiteral("Kayıt güncellendi");
    row.subtitle = chequeBillDate(jsonMember(event, "createdAt"));
    const QString note = recordMemberText(event, "note").trimmed();
    if (!note.isEmpty())
        row.subtitle += QStringLiteral(" • ") + note;
    return row;
}

std::vector<FormChoice> chequeBillTypeChoices(bool withAll)
{
    std::vector<FormChoice> choices;
    // The entry without a value means "do not filter" and belongs to the filter row, where
    // refresh() sends it as empty text. Without withAll the list has only real types, so a value
    // is always chosen.
    if (withAll)
        choices.push_back({QStringLiteral("Tümü"), std::nullopt});
    choices.push_back({QStringLiteral("Çek"), QStringLiteral("CHEQUE")});
    choices.push_back({QStringLiteral("Senet"), QStringLiteral("PROMISSORY_NOTE")});
    return choices;
}

std::vector<FormChoice> chequeBillDirectionChoices(bool withAll)
{
    std::vector<FormChoice> choices;
    if (withAll)
        choices.push_back({QStringLiteral("Tümü"), std::nullopt});
    choices.push_back({QStringLiteral("Alınan"), QStringLiteral("RECEIVED")});
    choices.push_back({QStringLiteral("Verilen"), QStringLiteral("GIVEN")});
    return choices;
}

std::vector<FormChoice> chequeBillStatusFilterChoices()
{
    // Uses the shorter filter labels but the same codes as the records, so a new row in the status
    // table appears here by itself.
    std::vector<FormChoice> choices{{QStringLiteral("Tümü"), std::nullopt}};
    for (const StatusEntry &entry : kStatuses)
        choices.push_back({QString::fromUtf8(entry.filterLabel), QString::fromLatin1(entry.code)});
    return choices;
}

std::vector<FormChoice> chequeBillDueChoices()
{
    // Here the first entry carries the word "ALL" instead of no value, the same word the screen
    // starts with and falls back to.
    return {{QStringLiteral("Tümü"), QStringLiteral("ALL")},
            {QStringLiteral("Vadesi Geçen"), QStringLiteral("OVERDUE")},
            {QStringLiteral("Bugün"), QStringLiteral("TODAY")},
            {QStringLiteral("Yaklaşan / Gelecek"), QStringLiteral("UPCOMING")}};
}

// ---- The edit form ----

ChequeBillDraft chequeBillDraftFrom(const std::optional<Json> &record, const QDateTime &now)
{
    // A new record is treated as an empty object, so one path fills both forms: each field missing
    // from the source takes its default or stays empty.
    const Json source = record.value_or(Json::object());
    const auto orDefault = [&source](const char *key, const QString &fallback) {
        const QString value = recordMemberText(source, key);
        // Only truly empty text takes the default; text made of spaces is kept as it is.
        return value.isEmpty() ? fallback : value;
    };
    ChequeBillDraft draft;
    draft.serial = recordMemberText(source, "serialNo");
    draft.document = recordMemberText(source, "documentNo");
    draft.amount = panelTypedNumberText(jsonMember(source, "amount"));
    draft.currency = orDefault("currencyCode", QStringLiteral("TRY"));
    draft.rate = panelTypedNumberText(jsonMember(source, "currencyRate"), QStringLiteral("1"));
    draft.drawer = recordMemberText(source, "drawer");
    draft.bank = recordMemberText(source, "bankName");
    draft.bankBranch = recordMemberText(source, "bankBranchName");
    draft.description = recordMemberText(source, "description");
    draft.instrumentType = orDefault("instrumentType", QStringLiteral("CHEQUE"));
    draft.direction = orDefault("direction", QStringLiteral("RECEIVED"));
    draft.accountId = optionalText(source, "accountId");
    draft.branchId = optionalText(source, "branchId");
    // The defaults keep the time of day of the moment the form opened.
    draft.issueDate = chequeBillLocalDateTime(jsonMember(source, "issueDate")).value_or(now);
    // 2592000 seconds are 30 days of 86400, so a form opened on 1 March proposes 31 March. A
    // record whose due date is missing or unreadable gets the same proposal when edited.
    draft.dueDate = chequeBillLocalDateTime(jsonMember(source, "dueDate")).value_or(now.addSecs(2592000));
    return draft;
}

QString chequeBillCurrency(const QString &typed)
{
    // Blank input counts as TRY, so a cleared currency field still has a defined meaning in the
    // rate check and in the request body.
    const QString code = panelUpper(typed.trimmed());
    return code.isEmpty() ? QStringLiteral("TRY") : code;
}

bool chequeBillRateEditable(const QString &typedCurrency)
{
    // Compares the cleaned code, so " TRY " and an empty field lock the rate just as "TRY" does.
    return chequeBillCurrency(typedCurrency) != QLatin1String("TRY");
}

std::optional<ChequeBillRefusal> chequeBillDraftProblem(const ChequeBillDraft &draft, bool creating)
{
    // The checks run in order and only the first problem is returned, together with the field it
    // belongs to. On an edit only the serial and the dates are checked, because
    // chequeBillUpdateBody() sends neither account nor amount nor rate.
    const QString missing = QStringLiteral("Eksik Bilgi");
    if (draft.serial.trimmed().isEmpty())
        return ChequeBillRefusal{{missing, QStringLiteral("Seri / belge numarası zorunludur.")},
                                 ChequeBillField::Serial};
    if (creating && !draft.accountId)
        return ChequeBillRefusal{{missing, QStringLiteral("Cari hesap seçmelisiniz.")}, ChequeBillField::Account};
    if (creating) {
        const std::optional<double> amount = panelReadTypedMoney(draft.amount);
        // Unreadable text and 0 are both refused, and so is a negative amount; the message is
        // chosen from what was typed.
        if (!amount || *amount <= 0)
            return ChequeBillRefusal{{missing, panelTypedNumberMessage(draft.amount,
                                                                       QStringLiteral("Geçerli bir tutar girin."))},
                                     ChequeBillField::Amount};
        // Its value in the company's books is the amount times this rate.
        if (const std::optional<CashMovementProblem> rate =
                cashRateProblem(chequeBillCurrency(draft.currency), draft.rate))
            return ChequeBillRefusal{{rate->title, rate->message}, ChequeBillField::Rate};
    }
    // Calendar days: the default issue date carries the time the form opened, so comparing times
    // would refuse a due date of today.
    if (draft.dueDate.date() < draft.issueDate.date())
        return ChequeBillRefusal{{QStringLiteral("Tarihleri Kontrol Edin"),
                                  QStringLiteral("Vade tarihi düzenleme tarihinden önce olamaz.")},
                                 ChequeBillField::DueDate};
    return std::nullopt;
}

Json chequeBillCreateBody(const ChequeBillDraft &draft)
{
    // Expects a draft that passed chequeBillDraftProblem() with creating set. The fallbacks for
    // account, amount and rate only keep the code from reading an empty optional; an empty account
    // or an amount of 0 would not pass that check.
    const QString currency = chequeBillCurrency(draft.currency);
    Json body = Json::object();
    // No branch is sent as null, which is the choice "Firma geneli" in the branch list.
    body["branchId"] = draft.branchId ? Json(toStd(*draft.branchId)) : Json(nullptr);
    body["accountId"] = toStd(draft.accountId.value_or(QString()));
    body["instrumentType"] = toStd(draft.instrumentType);
    body["direction"] = toStd(draft.direction);
    // The first status follows from the direction and is not asked for in the form. These are the
    // two starting points chequeBillNextStatuses() knows for the two directions.
    body["status"] = draft.direction == QLatin1String("RECEIVED") ? "RECEIVED" : "GIVEN";
    body["serialNo"] = toStd(draft.serial.trimmed());
    body["documentNo"] = trimmedTextOrNull(draft.document);
    body["issueDate"] = toStd(chequeBillDateOnly(draft.issueDate));
    body["dueDate"] = toStd(chequeBillDateOnly(draft.dueDate));
    body["amount"] = panelReadTypedMoney(draft.amount).value_or(0);
    body["currencyCode"] = toStd(currency);
    // For TRY the rate is 1 whatever the field still holds: someone who typed 34.5 for USD and
    // then went back to TRY must not have the amount multiplied by it.
    if (chequeBillRateEditable(currency))
        body["currencyRate"] = panelReadTypedNumber(draft.rate).value_or(0);
    else
        body["currencyRate"] = 1;
    body["drawer"] = trimmedTextOrNull(draft.drawer);
    body["bankName"] = trimmedTextOrNull(draft.bank);
    body["bankBranchName"] = trimmedTextOrNull(draft.bankBranch);
    body["description"] = trimmedTextOrNull(draft.description);
    return body;
}

Json chequeBillUpdateBody(const ChequeBillDraft &draft, const Json &record)
{
    // Carries only what may change after creation. Account, branch, type, direction, amount,
    // currency and rate are left out, so editing them in a draft has no effect here, and the
    // status has its own dialog. Emptied optional texts are still sent, so that a removed note or
    // bank is cleared rather than kept.
    Json body = Json::object();
    body["serialNo"] = toStd(draft.serial.trimmed());
    body["documentNo"] = trimmedTextOrNull(draft.document);
    body["issueDate"] = toStd(chequeBillDateOnly(draft.issueDate));
    body["dueDate"] = toStd(chequeBillDateOnly(draft.dueDate));
    body["drawer"] = trimmedTextOrNull(draft.drawer);
    body["bankName"] = trimmedTextOrNull(draft.bank);
    body["bankBranchName"] = trimmedTextOrNull(draft.bankBranch);
    body["description"] = trimmedTextOrNull(draft.description);
    // With no known server version the key is left out completely instead of being sent as null.
    if (const std::optional<QString> expected = chequeBillExpectedUpdatedAt(record); expected)
        body["expectedUpdatedAt"] = toStd(*expected);
    return body;
}

std::optional<QString> chequeBillExpectedUpdatedAt(const Json &record)
{
    // Sent offline too: a change replayed later must not overwrite one another device made
    // meanwhile (the replay moves the version on after each earlier change of this computer).
    return WorkspaceCore::_recordServerVersion(record);
}

std::vector<FormChoice> chequeBillAccountChoices(JsonRows accounts)
{
    std::vector<FormChoice> choices;
    for (const Json &account : accounts)
        choices.push_back(
            {firstOf(account, {"accountName", "shortName"}, QStringLiteral("Cari")), recordMemberText(account, "id")});
    return choices;
}

std::vector<FormChoice> chequeBillBranchChoices(const std::vector<Json> &branches)
{
    // The first entry has no value and stands for the whole company, which makes the branch
    // optional; chequeBillCreateBody() turns it into null.
    std::vector<FormChoice> choices{{QStringLiteral("Firma geneli"), std::nullopt}};
    for (const Json &branch : branches)
        choices.push_back({firstOf(branch, {"name", "code"}, QStringLiteral("Şube")), recordMemberText(branch, "id")});
    return choices;
}

} // namespace korvane
