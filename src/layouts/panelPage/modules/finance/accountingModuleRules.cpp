/*
 * Turns account and journal records into card texts, dialog states, dropdown rows and request
 * bodies, with no widget and no state kept between calls. For a dialog the path is form or input,
 * then the problem check, then the body; the body functions do not check again, so the check has
 * to come first. Records are read leniently: a missing status takes a default, and manual posting
 * is closed only by an explicit false. Typed amounts stay text until they are checked, added up or
 * sent.
 */
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include "components/panelComponent/rules/accountingTexts.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

const QString kSeparator = QStringLiteral(" • ");

// An identifier as it goes into a dropdown value or a path; empty when there is none.
QString idText(const Json &record) { return recordMemberText(record, "id").trimmed(); }

// A code as the screens compare it: trimmed capitals, `fallback` when missing or blank.
QString codeOf(const Json &record, const char *key, const QString &fallback)
{
    // The fallback also serves as the answer for old or partial records: with "ACTIVE" as fallback
    // a record without a status compares as active, while " passive " compares as "PASSIVE".
    return panelUpper(panelMapValue(record, {QString::fromLatin1(key)}, fallback).trimmed());
}

// True only for a JSON false. Null, a missing member, 0 and the text "false" are all not false, so
// a flag tested this way counts as on unless it is clearly switched off.
bool isFalse(const Json &value) { return value.is_boolean() && !value.get<bool>(); }

} // namespace

// ---- Chart of accounts ----

AccountingChartAccess accountingChartAccess(bool holdsManage, bool allBranches)
{
    // The two flags are never both set. A manager with limited branches gets {false, true}, and a
    // user without the right gets {false, false}, so he sees no note about branches.
    return {holdsManage && allBranches, holdsManage && !allBranches};
}

QString accountingChartBranchNote()
{
    return QStringLiteral("Hesap planı değişiklikleri firma geneli erişim gerektirir. Şube kısıtlı kullanıcılar "
                          "planı görüntüleyebilir.");
}

AccountingAccountCardTexts accountingAccountCardTexts(const Json &account)
{
    AccountingAccountCardTexts texts;
    texts.title = panelValue(jsonMember(account, "code")) + kSeparator + panelValue(jsonMember(account, "name"));
    // Every status other than ACTIVE, known or not, reads "Pasif".
    texts.active = codeOf(account, "status", QStringLiteral("ACTIVE")) == QLatin1String("ACTIVE");
    texts.statusText = texts.active ? QStringLiteral("Aktif") : QStringLiteral("Pasif");
    // Compared with the JSON value true, so a text "true" or a number 1 does not earn the system
    // badge.
    texts.system = jsonMember(account, "isSystem") == Json(true);
    texts.detail =
        accountingAccountTypeText(jsonMember(account, "accountType")) + QStringLiteral(" • Normal bakiye: ")
        + accountingNormalBalanceText(jsonMember(account, "normalBalance")) + QStringLiteral(" • Manuel kayıt: ")
        + (isFalse(jsonMember(account, "allowManualPosting")) ? QStringLiteral("Kapalı") : QStringLiteral("Açık"));
    return texts;
}

AccountingAccountForm accountingAccountFormFrom(const Json &account)
{
    AccountingAccountForm form;
    // Covers null, which is how a new account is asked for, and leaves the struct's defaults in
    // place.
    if (!account.is_object())
        return form;
    // The empty fallback keeps placeholder text out of the inputs; a missing name then stays blank
    // and accountingAccountFormProblem can refuse it.
    form.code = panelValue(jsonMember(account, "code"), QString());
    form.name = panelValue(jsonMember(account, "name"), QString());
    // The form's own default is the fallback, so it must still be in place when read: an account
    // without a type stays "ASSET".
    form.accountType = codeOf(account, "accountType", form.accountType);
    form.normalBalance = codeOf(account, "normalBalance", form.normalBalance);
    form.status = codeOf(account, "status", form.status);
    // A blank parent becomes no value at all, which accountingAccountBody sends as null and
    // accountingParentChoices matches to "Üst hesap yok".
    const QString parent = recordMemberText(account, "parentId").trimmed();
    if (!parent.isEmpty())
        form.parentId = parent;
    form.allowManualPosting = !isFalse(jsonMember(account, "allowManualPosting"));
    return form;
}

std::optional<FormWarning> accountingAccountFormProblem(const AccountingAccountForm &form, bool editing)
{
    // The code is checked only for a new account, because accountingAccountBody leaves it out of a
    // change.
    if (form.name.trimmed().isEmpty() || (!editing && form.code.trimmed().isEmpty()))
        return FormWarning{QStringLiteral("Eksik Bilgi"), QStringLiteral("Hesap kodu ve hesap adı zorunludur.")};
    return std::nullopt;
}

Json accountingAccountBody(const AccountingAccountForm &form, bool editing)
{
    const Json parent = form.parentId ? Json(toStd(*form.parentId)) : Json(nullptr);
    Json body = Json::object();
    if (!editing)
        body["code"] = toStd(form.code.trimmed());
    body["name"] = toStd(form.name.trimmed());
    if (!editing) {
        body["accountType"] = toStd(form.accountType);
        body["normalBalance"] = toStd(form.normalBalance);
    }
    // Sent even when there is no parent: an explicit null in a change says that the account has
    // none, which leaving the member out would not say.
    body["parentId"] = parent;
    body["status"] = toStd(form.status);
    body["allowManualPosting"] = form.allowManualPosting;
    if (!editing)
        body["metadata"] = Json::object();
    return body;
}

std::vector<FormChoice> accountingParentChoices(const std::vector<Json> &chart, const Json &edited)
{
    const QString editedId = idText(edited);
    std::vector<FormChoice> rows;
    for (const Json &row : chart) {
        const QString id = idText(row);
        // A row without an id could not be sent as a parent, and the edited account must not be
        // offered as its own. For a new account `editedId` is empty and excludes nothing.
        if (id.isEmpty() || (!editedId.isEmpty() && id == editedId))
            continue;
        rows.push_back({recordMemberText(row, "code") + kSeparator + recordMemberText(row, "name"), id});
    }
    std::vector<FormChoice> choices{{QStringLiteral("Üst hesap yok"), std::nullopt}};
    // Read through the form so that this is the very value the dialog starts with. It is trimmed
    // as idText trims the rows, so the same id with stray spaces still matches its row.
    const std::optional<QString> stored = accountingAccountFormFrom(edited).parentId;
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const FormChoice &c) { return c.value == stored; });
    if (stored && !listed) {
        // The code is looked for in three places: `parentCode`, then `code` inside a `parent`
        // object, then the stored id. With no `parentCode` and a parent of code "100" the row
        // reads "Listede olmayan hesap (100)".
        const QString code =
            panelMapValue(edited, {QStringLiteral("parentCode")},
                          panelMapValue(jsonMember(edited, "parent"), {QStringLiteral("code")}, *stored))
                .trimmed();
        choices.push_back({QStringLiteral("Listede olmayan hesap (%1)").arg(code), stored});
    }
    choices.insert(choices.end(), rows.begin(), rows.end());
    return choices;
}

// ---- Manual journal ----

double manualJournalDebitTotal(const std::vector<ManualJournalLineInput> &lines)
{
    // A blank or unreadable amount adds 0. That is harmless in manualJournalProblem, which refuses
    // unreadable text before it adds up; a caller showing a running total gets the sum of what can
    // be read so far.
    double total = 0;
    for (const ManualJournalLineInput &line : lines)
        total += panelReadTypedMoney(line.debit).value_or(0);
    return total;
}

double manualJournalCreditTotal(const std::vector<ManualJournalLineInput> &lines)
{
    double total = 0;
    for (const ManualJournalLineInput &line : lines)
        total += panelReadTypedMoney(line.credit).value_or(0);
    return total;
}

// Needs a tolerance because the totals are sums of doubles: ten lines of 0.1 add up to slightly
// less than 1, and plain equality would refuse that entry against a single 1.
bool manualJournalBalanced(double debitTotal, double creditTotal) { return erpNearlyEqual(debitTotal, creditTotal); }

// An invalid date gives an empty text. The dialog keeps this text form, and manualJournalBody
// converts it on sending.
QString manualJournalDateText(const QDate &day) { return day.toString(QStringLiteral("dd.MM.yyyy")); }

std::optional<ManualJournalProblem> manualJournalProblem(const ManualJournalInput &input)
{
    if (input.description.trimmed().isEmpty())
        return ManualJournalProblem{{QStringLiteral("Açıklama Gerekli"),
                                     QStringLiteral("Manuel yevmiye için açıklama zorunludur.")},
                                    ManualJournalField::Description};
    // About the entry as a whole, so the field stays None and the line -1, as with the balance
    // problem at the end.
    if (input.lines.size() < 2)
        return ManualJournalProblem{
            {QStringLiteral("Yevmiye Satırları"), QStringLiteral("En az iki muhasebe satırı bulunmalıdır.")}};
    for (int index = 0; index < int(input.lines.size()); ++index) {
        const ManualJournalLineInput &line = input.lines[std::size_t(index)];
        if (!line.accountId || line.accountId->trimmed().isEmpty())
            return ManualJournalProblem{{QStringLiteral("Muhasebe Hesabı"),
                                         QStringLiteral("Her satır için muhasebe hesabı seçmelisiniz.")},
                                        ManualJournalField::Account,
                                        index};
        // "1.234,5x" must not pass as no amount on its side.
        if (panelTypedNumberRefused(line.debit) || panelTypedNumberRefused(line.credit))
            return ManualJournalProblem{{QStringLiteral("Borç / Alacak"), panelTypedNumberRefusal()},
                                        panelTypedNumberRefused(line.debit) ? ManualJournalField::Debit
                                                                            : ManualJournalField::Credit,
                                        index};
        // Both texts have passed the refusal above, so a side without a value simply counts as 0.
        // "0" and "250" give false and true and pass; a line left at its defaults, "0" and "0",
        // gives two equal answers and is refused.
        const bool debit = panelReadTypedMoney(line.debit).value_or(0) > 0;
        const bool credit = panelReadTypedMoney(line.credit).value_or(0) > 0;
        // Neither side: the debit is asked for first; both: the credit is the one to clear.
        if (debit == credit)
            return ManualJournalProblem{{QStringLiteral("Borç / Alacak"),
                                         QStringLiteral(
                                             "Her satır yalnız borç veya yalnız alacak tutarı taşımalıdır.")},
                                        debit ? ManualJournalField::Credit : ManualJournalField::Debit,
                                        index};
    }
    // Added up only once every line has passed, so no refused text hides in a total as 0. Debits
    // of 100 and 50 against a credit of 149 get here and fail, and the message names both sums.
    const double debitTotal = manualJournalDebitTotal(input.lines);
    const double creditTotal = manualJournalCreditTotal(input.lines);
    if (!manualJournalBalanced(debitTotal, creditTotal))
        return ManualJournalProblem{{QStringLiteral("Yevmiye Dengede Değil"),
                                     QStringLiteral("Borç (") + panelMoney(Json(debitTotal))
                                         + QStringLiteral(") ve alacak (") + panelMoney(Json(creditTotal))
                                         + QStringLiteral(") toplamları eşit olmalıdır.")}};
    return std::nullopt;
}

Json manualJournalBody(const ManualJournalInput &input)
{
    Json lines = Json::array();
    for (const ManualJournalLineInput &line : input.lines) {
        Json map = Json::object();
        // After manualJournalProblem has found nothing the account is set, so the empty fallback
        // is not used. The amount fallbacks below are: a side left blank goes out as 0.
        map["accountId"] = toStd(line.accountId.value_or(QString()));
        map["debitAmount"] = panelReadTypedMoney(line.debit).value_or(0);
        map["creditAmount"] = panelReadTypedMoney(line.credit).value_or(0);
        const QString description = line.description.trimmed();
        // A blank line description is sent as null, not as an empty text.
        map["description"] = description.isEmpty() ? Json(nullptr) : Json(toStd(description));
        map["metadata"] = Json::object();
        lines.push_back(std::move(map));
    }
    Json body = Json::object();
    body["branchId"] = input.branchId ? Json(toStd(*input.branchId)) : Json(nullptr);
    // The typed date changes to the server's form only here; the input keeps what the user wrote.
    body["entryDate"] = toStd(accountingApiDate(input.entryDate));
    body["description"] = toStd(input.description.trimmed());
    body["cashFlowCategory"] = toStd(input.cashFlowCategory);
    body["lines"] = std::move(lines);
    body["metadata"] = Json::object();
    return body;
}

std::vector<FormChoice> manualJournalAccountChoices(const std::vector<Json> &chart)
{
    std::vector<FormChoice> choices;
    for (const Json &row : chart) {
        const QString id = idText(row);
        // Only an explicit false excludes an account, the same reading that puts "Kapalı" on its
        // card.
        if (id.isEmpty() || isFalse(jsonMember(row, "allowManualPosting")))
            continue;
        // Exactly "ACTIVE": a status in another spelling is not taken as active here.
        if (panelMapValue(row, {QStringLiteral("status")}, QStringLiteral("ACTIVE")) != QLatin1String("ACTIVE"))
            continue;
        choices.push_back({recordMemberText(row, "code") + kSeparator + recordMemberText(row, "name"), id});
    }
    return choices;
}

std::vector<FormChoice> manualJournalBranchChoices(const std::vector<Json> &branches)
{
    const auto label = [](const Json &branch) {
        return panelMapValue(branch, {QStringLiteral("branchName"), QStringLiteral("name"), QStringLiteral("code")});
    };
    return choicesLedBy(QStringLiteral("Firma Geneli / Şube Seçmeden"), recordIdChoices(branches, label));
}

std::vector<FormChoice> manualJournalCashFlowChoices()
{
    // "UNCLASSIFIED" is also the default of ManualJournalInput, so a fresh dialog starts on a
    // value that has a row here. The values go into the body unchanged, so only the labels can be
    // reworded freely.
    return {{QStringLiteral("Sınıflandırılmamış"), QStringLiteral("UNCLASSIFIED")},
            {QStringLiteral("İşletme Faaliyeti"), QStringLiteral("OPERATING")},
            {QStringLiteral("Yatırım Faaliyeti"), QStringLiteral("INVESTING")},
            {QStringLiteral("Finansman Faaliyeti"), QStringLiteral("FINANCING")}};
}

// ---- Journal entries ----

bool accountingAccountEditOffered(const Json &account, bool canManage) { return canManage && recordHasId(account); }

bool journalDetailOffered(const Json &entry) { return recordHasId(entry); }

bool journalReversalOffered(const Json &entry, bool holdsManage)
{
    // The source has no fallback, unlike the status: an entry that does not name its source is not
    // taken as manual and cannot be reversed, while one without a status counts as posted.
    return holdsManage && recordHasId(entry)
           && panelUpper(recordMemberText(entry, "sourceType").trimmed()) == QLatin1String("MANUAL_JOURNAL")
           && codeOf(entry, "status", QStringLiteral("POSTED")) == QLatin1String("POSTED");
}

namespace {

// The entry's own total; one just entered brings its lines alone, so theirs added up.
Json journalTotal(const Json &entry, const char *totalKey, const char *lineKey)
{
    // A total of 0 is kept, since only a missing or null one leads to the sum. Without a list of
    // lines the null goes back as it is.
    const Json &total = jsonMember(entry, totalKey);
    if (!total.is_null() || !jsonMember(entry, "lines").is_array())
        return total;
    double sum = 0;
    // Indexing a const object by a missing key is undefined; the is_array check above guarantees
    // that "lines" exists.
    for (const Json &line : entry["lines"]) {
        const std::optional<double> amount = panelReadNumber(jsonMember(line, lineKey));
        // One unreadable amount gives up the whole sum, so the card does not show a partial total
        // as if it were complete: 100 and 50 give 150, but 100 and an unreadable amount give null.
        if (!amount)
            return total;
        sum += *amount;
    }
    // Rounding removes what adding doubles leaves behind. An empty list of lines comes out as 0,
    // not null.
    return Json(erpRound2(sum));
}

} // namespace

JournalCardTexts journalCardTexts(const Json &entry)
{
    JournalCardTexts texts;
    texts.title = QStringLiteral("Yevmiye No: ") + panelValue(jsonMember(entry, "entryNo"));
    // Normalised once and used for both the flag and the text, so the badge's colour and its
    // wording cannot disagree.
    const QString status = codeOf(entry, "status", QStringLiteral("POSTED"));
    texts.posted = status == QLatin1String("POSTED");
    texts.statusText = accountingJournalStatusText(Json(toStd(status)));
    texts.dateSource = panelDateOnly(jsonMember(entry, "entryDate")) + kSeparator
                       + accountingSourceText(Json(toStd(panelUpper(recordMemberText(entry, "sourceType")))));
    texts.description = panelValue(jsonMember(entry, "description"));
    texts.debitText = QStringLiteral("Borç: ") + panelMoney(journalTotal(entry, "debitTotal", "debitAmount"));
    texts.creditText = QStringLiteral("Alacak: ") + panelMoney(journalTotal(entry, "creditTotal", "creditAmount"));
    return texts;
}

JournalDetailTexts journalDetailTexts(const Json &entry)
{
    JournalDetailTexts texts;
    texts.title = QStringLiteral("Yevmiye ") + panelValue(jsonMember(entry, "entryNo"));
    // Source and status go to the text tables as stored, without the capitals and the POSTED
    // default used for the card.
    texts.summary = panelDateOnly(jsonMember(entry, "entryDate")) + kSeparator
                    + accountingSourceText(jsonMember(entry, "sourceType")) + kSeparator
                    + accountingJournalStatusText(jsonMember(entry, "status"));
    texts.description = panelValue(jsonMember(entry, "description"));
    const Json &lines = jsonMember(entry, "lines");
    if (lines.is_array()) {
        for (const Json &line : lines) {
            if (!line.is_object())
                continue;
            texts.lines.push_back(
                {panelValue(jsonMember(line, "accountCode")) + kSeparator + panelValue(jsonMember(line, "accountName")),
                 panelValue(jsonMember(line, "description"), QString()), panelMoney(jsonMember(line, "debitAmount")),
                 panelMoney(jsonMember(line, "creditAmount"))});
        }
    }
    // Both totals are read straight from the entry; the summing of journalTotal serves only the
    // card.
    texts.debitTotal = QStringLiteral("Toplam Borç: ") + panelMoney(jsonMember(entry, "debitTotal"));
    texts.creditTotal = QStringLiteral("Toplam Alacak: ") + panelMoney(jsonMember(entry, "creditTotal"));
    return texts;
}

} // namespace korvane
