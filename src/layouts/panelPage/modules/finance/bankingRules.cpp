/*
 * Holds the decisions of the banking screen and its forms as functions without widgets: which
 * buttons and row actions are offered, what text a record shows, which choices a form lists and
 * what is sent. Records come in as Json and leave as display texts or as request bodies. A form's
 * path runs from a draft through its completeness check to its body function; the body functions
 * do not check again, so the order matters. Defaults such as TRY and ACTIVE are applied both when
 * reading records and when writing bodies, so the two sides must stay in step.
 */
#include "layouts/panelPage/modules/finance/bankingRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

namespace korvane {

namespace {

// The one fallback for records without a currency, shared by the shown amounts, the card's
// balance, the edit draft and the manual movement.
QString currencyOf(const Json &record) { return recordCodeOr(record, "currencyCode", QStringLiteral("TRY")); }

// Zero, negative numbers and unreadable input all end as no value, so callers need a single test.
// A typed 0 is therefore treated like an empty field.
std::optional<double> aboveZero(std::optional<double> number) { return number && *number > 0 ? number : std::nullopt; }

} // namespace

// ---- Shared ----

std::optional<double> positiveTypedAmount(const QString &typed) { return aboveZero(panelReadTypedMoney(typed)); }

// Read as a plain number, whereas amounts go through the money reader. Both share the rule that
// only values above zero count.
std::optional<double> positiveTypedRate(const QString &typed) { return aboveZero(panelReadTypedNumber(typed)); }

std::vector<FormChoice> companyWideBranchChoices(const std::vector<Json> &branches)
{
    // Two keys are given because a branch record may carry its name under either of them. A draft
    // left without a branch is sent by bankAccountBody() with a null branchId.
    return choicesLedBy(QStringLiteral("Firma Geneli"), recordIdChoices(branches, [](const Json &branch) {
                            return panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")});
                        }));
}

// ---- The screen ----

BankingHeaderButtons bankingHeaderButtons(const BankingHeaderState &state)
{
    BankingHeaderButtons buttons;
    // The provider's feed belongs to the whole company: a user bound to some branches cannot pull it.
    buttons.sync = state.canManage && state.allBranches;
    // This button and the next one are bound to different tabs, so they are never shown together.
    buttons.addAccount = state.canManage && state.tab == BankingTab::Accounts;
    // A manual movement must name a bank account, and manualBankComplete() refuses one without it,
    // so the button waits until there is an account to choose.
    buttons.manual = state.canManage && state.tab == BankingTab::Transactions && state.hasAccounts;
    return buttons;
}

// Bank "A" with account "Main" reads "A • Main". The card and the lists of choices share this
// label, so an account is recognisable by the same text in both.
QString bankAccountLabel(const Json &account)
{
    return panelValue(jsonMember(account, "bankName")) + QStringLiteral(" • ")
           + panelValue(jsonMember(account, "accountName"));
}

BankAccountTexts bankAccountTexts(const Json &account)
{
    BankAccountTexts texts;
    texts.label = bankAccountLabel(account);
    // The status lookup takes a Json value, so the code is wrapped again after the fallback. An
    // account without a status is shown as ACTIVE.
    texts.badge = systemOpsStatusText(Json(recordCodeOr(account, "status", QStringLiteral("ACTIVE")).toStdString()));
    texts.iban = QStringLiteral("IBAN: ") + panelValue(jsonMember(account, "iban"));
    texts.balance = QStringLiteral("İçe aktarılan bakiye: ")
                    + panelMoney(jsonMember(account, "importedBalance"), currencyOf(account));
    return texts;
}

// ---- Transactions ----

bool bankRowPending(const Json &row) { return jsonMember(row, "_offlinePending") == Json(true); }

QString bankMatchStatus(const Json &row)
{
    // A change still waiting to be sent puts its status on the row itself, and that wins over the
    // stored match. If the row carries matchStatus MATCHED while its match object still says
    // UNMATCHED, the result is MATCHED; once the row is no longer pending, only the match object
    // counts.
    if (bankRowPending(row)) {
        const QString pending = recordMemberText(row, "matchStatus");
        if (!pending.isEmpty())
            return pending;
    }
    const Json &match = jsonMember(row, "match");
    // An empty result means the status is unknown, which is not the same as UNMATCHED: such a row
    // shows "-" and is offered no action.
    if (!match.is_object())
        return QString();
    return recordMemberText(match, "status");
}

BankTransactionTexts bankTransactionTexts(const Json &row)
{
    BankTransactionTexts texts;
    texts.amount = panelMoney(jsonMember(row, "amount"), currencyOf(row));
    texts.direction = systemOpsStatusText(jsonMember(row, "direction"));
    texts.counterparty = panelValue(jsonMember(row, "counterpartyName"), QStringLiteral("Karşı taraf belirtilmedi"));
    texts.bank = panelValue(jsonMember(row, "bankName")) + QStringLiteral(" • ")
                 + panelValue(jsonMember(row, "bankAccountName"));
    texts.date = panelDate(jsonMember(row, "transactionDate"));
    const QString match = bankMatchStatus(row);
    texts.match = match.isEmpty() ? QStringLiteral("-") : systemOpsStatusText(Json(match.toStdString()));
    texts.description = panelValue(jsonMember(row, "description"));
    return texts;
}

std::vector<Json> bankTransactionsShown(const std::vector<Json> &rows, const std::vector<Json> &bankAccounts)
{
    // Each row is taken by value, so the names and dates filled in here stay out of the caller's
    // list.
    return chosenLabelRows(rows, [&bankAccounts](Json row) {
        fillChosenText(row, "bankName", "bankAccountId", bankAccounts, {QStringLiteral("bankName")});
        fillChosenText(row, "bankAccountName", "bankAccountId", bankAccounts,
                       {QStringLiteral("accountName"), QStringLiteral("name")});
        // A row without a transaction date shows its creation time instead. The object test comes
        // first because writing a member by name into a Json array or string would throw.
        if (row.is_object() && !chosenPresent(row, "transactionDate") && chosenPresent(row, "createdAt"))
            row["transactionDate"] = row["createdAt"];
        return row;
    });
}

QStringList bankTransactionActions(const Json &row, bool canManage, bool accountsLoaded)
{
    // A row whose match or reversal waits in the outbox offers nothing: a second one would only
    // meet the first on the server.
    if (!canManage || recordIdText(row).isEmpty() || bankRowPending(row))
        return {};
    // A row gets one action at most. UNMATCHED can be matched if current accounts are loaded,
    // MATCHED can be reversed, and REVERSED or an empty status falls through to none.
    const QString status = bankMatchStatus(row);
    if (status == u"UNMATCHED" && accountsLoaded)
        return {kBankMatchAction};
    if (status == u"MATCHED")
        return {kBankReverseAction};
    return {};
}

std::vector<FormChoice> bankAccountFilterChoices(const std::vector<Json> &accounts)
{
    return choicesLedBy(QStringLiteral("Tüm Hesaplar"), bankAccountChoices(accounts));
}

std::vector<FormChoice> bankMatchFilterChoices()
{
    // The first entry has no value, which the screen passes on as an empty filter. The other
    // values are the same codes that bankTransactionActions() compares with.
    return {{QStringLiteral("Tümü"), std::nullopt},
            {QStringLiteral("Eşleşmedi"), QStringLiteral("UNMATCHED")},
            {QStringLiteral("Cari ile Eşleşti"), QStringLiteral("MATCHED")},
            {QStringLiteral("Geri Alındı"), QStringLiteral("REVERSED")}};
}

std::vector<FormChoice> bankDirectionFilterChoices()
{
    return choicesLedBy(QStringLiteral("Tümü"), bankDirectionChoices());
}

// ---- The forms ----

std::vector<FormChoice> bankAccountChoices(const std::vector<Json> &accounts)
{
    std::vector<FormChoice> choices;
    for (const Json &account : accounts) {
        const QString id = recordIdText(account);
        // An account without an id is left out, since the id is what a choice hands back and what
        // the request needs.
        if (!id.isEmpty())
            choices.push_back({bankAccountLabel(account), id});
    }
    return choices;
}

std::vector<FormChoice> bankCurrencyChoices()
{
    return {{QStringLiteral("TRY"), QStringLiteral("TRY")},
            {QStringLiteral("USD"), QStringLiteral("USD")},
            {QStringLiteral("EUR"), QStringLiteral("EUR")}};
}

std::vector<FormChoice> bankStatusChoices()
{
    return {{QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
            {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")},
            {QStringLiteral("Arşivde"), QStringLiteral("ARCHIVED")}};
}

std::vector<FormChoice> bankDirectionChoices()
{
    return {{QStringLiteral("Para Girişi"), QStringLiteral("IN")},
            {QStringLiteral("Para Çıkışı"), QStringLiteral("OUT")}};
}

std::vector<FormChoice> bankMatchAccountChoices(JsonRows accounts)
{
    std::vector<FormChoice> choices;
    for (const Json &account : accounts) {
        const QString id = recordIdText(account);
        if (!id.isEmpty())
            choices.push_back({erpAccountDisplayName(account), id});
    }
    return choices;
}

BankAccountDraft bankAccountDraftOf(const std::optional<Json> &account)
{
    BankAccountDraft draft;
    // No account means a new one, and the draft keeps its type's own defaults.
    if (!account)
        return draft;
    draft.bankName = recordMemberText(*account, "bankName");
    draft.accountName = recordMemberText(*account, "accountName");
    draft.iban = recordMemberText(*account, "iban");
    draft.currency = currencyOf(*account);
    draft.status = recordCodeOr(*account, "status", QStringLiteral("ACTIVE"));
    // A blank branch leaves branchId unset instead of holding an empty string, so that saving
    // sends null and not "".
    const QString branch = recordMemberText(*account, "branchId").trimmed();
    if (!branch.isEmpty())
        draft.branchId = branch;
    return draft;
}

bool bankAccountComplete(const BankAccountDraft &draft, bool isNew)
{
    // Names made only of spaces count as missing, because the body is trimmed before sending. For
    // a new account the normalized IBAN is measured as well: 14 characters fail, 15 pass.
    if (draft.bankName.trimmed().isEmpty() || draft.accountName.trimmed().isEmpty())
        return false;
    // An existing account's IBAN is never sent, so it is not checked either.
    return !isNew || panelNormalizeIban(draft.iban).size() >= 15;
}

Json bankAccountBody(const BankAccountDraft &draft, bool isNew)
{
    Json body = Json::object();
    // The key is always written: an account without a branch sends an explicit null, so moving an
    // account from a branch to the whole company is stated in the request.
    body["branchId"] = draft.branchId ? Json(draft.branchId->toStdString()) : Json(nullptr);
    body["bankName"] = draft.bankName.trimmed().toStdString();
    body["accountName"] = draft.accountName.trimmed().toStdString();
    body["currencyCode"] = (draft.currency.isEmpty() ? QStringLiteral("TRY") : draft.currency).toStdString();
    body["status"] = (draft.status.isEmpty() ? QStringLiteral("ACTIVE") : draft.status).toStdString();
    // Uses the same normalization as the completeness check, so the text that was measured is the
    // text that is sent.
    if (isNew)
        body["iban"] = panelNormalizeIban(draft.iban).toStdString();
    return body;
}

bool manualBankComplete(const ManualBankDraft &draft)
{
    // The direction is not checked, because manualBankBody() sends IN when none is set.
    return idChosen(draft.accountId) && positiveTypedAmount(draft.amount);
}

Json manualBankBody(const ManualBankDraft &draft, const std::vector<Json> &accounts)
{
    const QString accountId = draft.accountId.value_or(QString());
    // The currency follows the chosen bank account and is not part of the draft: a USD account
    // sends USD. TRY remains if the id is not in the list.
    QString currency = QStringLiteral("TRY");
    for (const Json &account : accounts) {
        if (recordIdText(account) == accountId)
            currency = currencyOf(account);
    }
    Json body = Json::object();
    body["bankAccountId"] = accountId.toStdString();
    body["direction"] = (draft.direction.isEmpty() ? QStringLiteral("IN") : draft.direction).toStdString();
    // The 0 is reached only when the amount is not valid, so manualBankComplete() has to be asked
    // first.
    body["amount"] = positiveTypedAmount(draft.amount).value_or(0);
    body["currencyCode"] = currency.toStdString();
    putTrimmedText(body, "counterpartyName", draft.counterparty);
    putTrimmedText(body, "description", draft.description);
    putTrimmedText(body, "externalReference", draft.reference);
    return body;
}

bool bankMatchComplete(const BankMatchDraft &draft)
{
    return idChosen(draft.accountId) && positiveTypedRate(draft.rate);
}

Json bankMatchBody(const BankMatchDraft &draft)
{
    Json body = Json::object();
    body["accountId"] = draft.accountId.value_or(QString()).toStdString();
    // As with the manual amount, an invalid rate would go out as 0; bankMatchComplete() must have
    // passed before this is called.
    body["currencyRate"] = positiveTypedRate(draft.rate).value_or(0);
    putTrimmedText(body, "note", draft.note);
    return body;
}

} // namespace korvane
