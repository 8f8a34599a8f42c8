/*
 * Turns an account row, the filter controls and the account form into the texts, queries and JSON
 * bodies the screen and its dialogs need. Nothing here keeps state: every function works from its
 * arguments and fixed tables, so the order of calls is free. Two paths run through it: filter
 * values become a resolved sort and then a query, and a row becomes a form, which is checked,
 * signed and written out as a create or edit body. A row's value may sit under more than one key,
 * and the first key in a function's list is preferred.
 */
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"

#include <cmath>

namespace korvane {

namespace {

// A control character nobody types in normal use, so neighbouring fields cannot run together: "ab"
// and "c" sign differently from "a" and "bc".
const QChar kUnitSeparator(31);

// The empty fallback lets callers test for a missing value; without it panelMapValue answers with
// the "-" meant for display.
QString firstText(const Json &row, const QStringList &keys) { return panelMapValue(row, keys, QString()); }

// The texts a form may leave blank, in the body's order.
const DraftTextKeys<AccountForm> kOptionalTexts = {{"identifierNumber", &AccountForm::identifier},
                                                   {"taxOfficeName", &AccountForm::taxOffice},
                                                   {"telephone", &AccountForm::phone},
                                                   {"email", &AccountForm::email}};

// The part both bodies share. It does not reject a blank code or name; accountFormProblem finds
// those.
Json requiredPart(const AccountForm &form)
{
    Json body = Json::object();
    body["accountCode"] = toStd(form.code.trimmed());
    body["accountName"] = toStd(form.name.trimmed());
    body["accountType"] = toStd(form.accountType);
    return body;
}

} // namespace

// accountFormFor and accountTypeChoices test membership against this list. A code added here also
// needs an entry in accountTypeChoices, which would otherwise neither offer it nor append it as an
// unknown type.
QStringList accountTypeCodes()
{
    return {QStringLiteral("CUSTOMER"), QStringLiteral("SUPPLIER"), QStringLiteral("BOTH"),
            QStringLiteral("PERSONNEL")};
}

QString accountTitle(const Json &row)
{
    return panelMapValue(row, {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")});
}

QString accountCodeText(const Json &row)
{
    return panelMapValue(row, {QStringLiteral("accountCode"), QStringLiteral("code")});
}

QString accountTypeText(const Json &row)
{
    // Read with firstText so that a missing type is handed on as a null Json and not as the text
    // "-".
    const QString code = firstText(row, {QStringLiteral("accountType"), QStringLiteral("type")});
    return panelAccountTypeText(code.isEmpty() ? Json() : Json(toStd(code)));
}

QString accountIdentifierText(const Json &row)
{
    return panelMapValue(row, {QStringLiteral("identifierNumber"), QStringLiteral("taxNumber"),
                               QStringLiteral("identityNumber")});
}

QString accountPhoneText(const Json &row)
{
    return panelMapValue(row, {QStringLiteral("telephone"), QStringLiteral("phone")});
}

QString accountStatusText(const Json &row)
{
    const QString status = firstText(row, {QStringLiteral("status")});
    return panelStatusText(Json(toStd(status.isEmpty() ? QStringLiteral("ACTIVE") : status)));
}

QString accountBalanceText(const Json &row)
{
    const Json &balance = jsonMember(row, "balance");
    if (balance.is_null())
        return QStringLiteral("—");
    // A balance that is present but not readable as a number counts as 0.0 here, while
    // accountBalanceSortValue gives none for it.
    const double amount = panelReadNumber(balance).value_or(0.0);
    // A given side wins over the sign: -250 with "RECEIVABLE" reads "Alacak". Without a side, -250
    // becomes "PAYABLE" and reads "Borç". A side that is neither of the two reads "Kapalı",
    // whatever the amount.
    QString side = panelUpper(firstText(row, {QStringLiteral("balanceSide")}).trimmed());
    if (side.isEmpty())
        side = amount > 0   ? QStringLiteral("RECEIVABLE")
               : amount < 0 ? QStringLiteral("PAYABLE")
                            : QStringLiteral("CLOSED");
    QString currency = firstText(row, {QStringLiteral("currencyCode")}).trimmed();
    if (currency.isEmpty())
        currency = QStringLiteral("TRY");
    const QString sideText = side == QLatin1String("RECEIVABLE") ? QStringLiteral("Alacak")
                             : side == QLatin1String("PAYABLE")  ? QStringLiteral("Borç")
                                                                 : QStringLiteral("Kapalı");
    // The side's word stands for the sign, so the amount is shown without it.
    return panelMoney(Json(std::fabs(amount)), currency) + QStringLiteral(" • ") + sideText;
}

// Keeps the sign and ignores `balanceSide`, so -250 sorts below 0 although its text shows 250.
std::optional<double> accountBalanceSortValue(const Json &row) { return panelReadNumber(jsonMember(row, "balance")); }

std::vector<AccountChoice> accountTypeFilterChoices()
{
    // The empty value means no filter; accountListEmptyTexts and accountMoreFiltersText both count
    // it as not chosen.
    return {{QString(), QStringLiteral("Tüm Türler")},
            {QStringLiteral("CUSTOMER"), QStringLiteral("Müşteri")},
            {QStringLiteral("SUPPLIER"), QStringLiteral("Tedarikçi")},
            {QStringLiteral("BOTH"), QStringLiteral("Müşteri & Tedarikçi")},
            {QStringLiteral("PERSONNEL"), QStringLiteral("Personel")}};
}

std::vector<AccountChoice> accountStatusFilterChoices()
{
    return {{QString(), QStringLiteral("Tüm Durumlar")},
            {QStringLiteral("ACTIVE"), QStringLiteral("Aktif")},
            {QStringLiteral("PASSIVE"), QStringLiteral("Pasif")},
            {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")}};
}

std::vector<AccountChoice> accountSortChoices(bool ledger)
{
    // Each value is "field:direction", the form accountFilterQuery splits at the colon.
    std::vector<AccountChoice> choices{{QStringLiteral("accountName:asc"), QStringLiteral("Ünvan A → Z")},
                                       {QStringLiteral("accountName:desc"), QStringLiteral("Ünvan Z → A")},
                                       {QStringLiteral("createdAt:desc"), QStringLiteral("En yeni")},
                                       {QStringLiteral("createdAt:asc"), QStringLiteral("En eski")}};
    if (ledger) {
        choices.push_back({QStringLiteral("balance:desc"), QStringLiteral("Bakiye yüksek → düşük")});
        choices.push_back({QStringLiteral("balance:asc"), QStringLiteral("Bakiye düşük → yüksek")});
    }
    return choices;
}

QString effectiveAccountSort(const QString &choice, bool ledger)
{
    if (choice.isEmpty() || (!ledger && choice.startsWith(QLatin1String("balance:"))))
        return QStringLiteral("accountName:asc");
    return choice;
}

WorkspaceCore::AccountQuery accountFilterQuery(const AccountFilters &filters, bool ledger)
{
    // Resolved before the split, so a balance order still held by the control does not reach the
    // query without the ledger right.
    const QString sort = effectiveAccountSort(filters.sort, ledger);
    const qsizetype colon = sort.indexOf(u':');
    WorkspaceCore::AccountQuery query;
    query.q = filters.search;
    query.accountType = filters.type;
    query.status = filters.status;
    // "createdAt:desc" has its colon at index 9: left(9) gives "createdAt" and mid(10) gives
    // "desc". Without a colon the whole text is the field and the direction is "asc".
    query.sortBy = colon < 0 ? sort : sort.left(colon);
    query.sortDir = colon < 0 ? QStringLiteral("asc") : sort.mid(colon + 1);
    // Covers a sort that ends in its colon, such as "accountName:".
    if (query.sortDir.isEmpty())
        query.sortDir = QStringLiteral("asc");
    return query;
}

AccountEmptyTexts accountListEmptyTexts(const AccountFilters &filters)
{
    // A search of spaces alone does not count as a filter. The sort is not looked at, since an
    // order cannot empty a list.
    if (!filters.search.trimmed().isEmpty() || !filters.type.isEmpty() || !filters.status.isEmpty())
        return {QStringLiteral("Filtreye uygun cari bulunamadı"),
                QStringLiteral("Arama veya filtreleri değiştirerek tekrar deneyin.")};
    return {QStringLiteral("Cari kartı bulunamadı"),
            QStringLiteral("İlk müşteri veya tedarikçi cari kartınızı oluşturarak başlayabilirsiniz.")};
}

// The limit itself belongs to the one row: 1180 gives one row, 1179 folds.
bool accountFiltersInOneRow(int innerWidth) { return innerWidth >= kAccountFiltersOneRowWidth; }

QString accountMoreFiltersText(const AccountFilters &filters)
{
    // Each test adds 0 or 1. Type "CUSTOMER", no status and sort "createdAt:desc" make 2, shown as
    // "(2)". The start sort is read from a fresh AccountFilters, so a new default there is
    // followed here.
    const int chosen = int(!filters.type.isEmpty()) + int(!filters.status.isEmpty())
                       + int(!filters.sort.isEmpty() && filters.sort != AccountFilters().sort);
    const QString text = QStringLiteral("Diğer Filtreler");
    return chosen == 0 ? text : text + QStringLiteral(" (%1)").arg(chosen);
}

// With both rights finance comes first, matching what accountOpenTarget picks; with neither the
// list is empty.
QStringList accountRowActions(bool ledger, bool update)
{
    QStringList actions;
    if (ledger)
        actions.append(kAccountFinanceAction);
    if (update)
        actions.append(kAccountEditAction);
    return actions;
}

AccountOpenTarget accountOpenTarget(bool ledger, bool update)
{
    if (ledger)
        return AccountOpenTarget::Finance;
    if (update)
        return AccountOpenTarget::Edit;
    return AccountOpenTarget::None;
}

Json accountEntityRef(const Json &row)
{
    Json ref = Json::object();
    ref["moduleKey"] = "cari";
    ref["id"] = toStd(panelMapValue(row, {QStringLiteral("id")}));
    ref["type"] = "Cari";
    ref["title"] = toStd(accountTitle(row));
    ref["subtitle"] = toStd(accountCodeText(row));
    return ref;
}

// Reads through firstText, not accountTitle and its like: their "-" for a missing value would land
// in the field and be saved as the account's own text.
AccountForm accountFormFor(const Json &row)
{
    AccountForm form;
    form.code = firstText(row, {QStringLiteral("accountCode"), QStringLiteral("code")});
    form.name = firstText(row, {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")});
    form.identifier = firstText(row, {QStringLiteral("identifierNumber"), QStringLiteral("taxNumber"),
                                      QStringLiteral("identityNumber")});
    form.taxOffice = firstText(row, {QStringLiteral("taxOfficeName")});
    form.phone = firstText(row, {QStringLiteral("telephone"), QStringLiteral("phone")});
    form.email = firstText(row, {QStringLiteral("email")});

    const QString held = firstText(row, {QStringLiteral("accountType"), QStringLiteral("type")}).trimmed();
    // The capitals serve the comparison and are kept only on a match: "both" becomes "BOTH", while
    // "Other" stays "Other".
    const QString upper = panelUpper(held);
    if (held.isEmpty())
        form.accountType = QStringLiteral("CUSTOMER");
    else if (accountTypeCodes().contains(upper))
        form.accountType = upper;
    else
        form.accountType = held;
    return form;
}

std::vector<AccountChoice> accountTypeChoices(const QString &current)
{
    std::vector<AccountChoice> choices{{QStringLiteral("CUSTOMER"), QStringLiteral("Müşteri")},
                                       {QStringLiteral("SUPPLIER"), QStringLiteral("Tedarikçi")},
                                       {QStringLiteral("BOTH"), QStringLiteral("Müşteri + Tedarikçi")},
                                       {QStringLiteral("PERSONNEL"), QStringLiteral("Personel")}};
    // The comparison is case-sensitive and relies on accountFormFor having raised known types to
    // capitals; "both" passed directly would be added as a fifth entry.
    if (!current.isEmpty() && !accountTypeCodes().contains(current))
        choices.push_back({current, current});
    return choices;
}

QString accountFormSignature(const AccountForm &form)
{
    // Forms that differ only in outer spaces sign alike, as their bodies would be alike too. A new
    // form field must be joined here, or a change to it leaves the signature the same.
    return QStringList{form.code.trimmed(),  form.name.trimmed(),  form.identifier.trimmed(), form.taxOffice.trimmed(),
                       form.phone.trimmed(), form.email.trimmed(), form.accountType}
        .join(kUnitSeparator);
}

std::optional<AccountFormProblem> accountFormProblem(const AccountForm &form)
{
    // Reports one problem at a time: with both fields blank the answer is the code's, and the
    // name's follows once the code is filled.
    if (form.code.trimmed().isEmpty())
        return AccountFormProblem{AccountFormField::Code, QStringLiteral("Eksik Bilgi"),
                                  QStringLiteral("Cari kodu zorunludur.")};
    if (form.name.trimmed().isEmpty())
        return AccountFormProblem{AccountFormField::Name, QStringLiteral("Eksik Bilgi"),
                                  QStringLiteral("Cari ünvanı zorunludur.")};
    return std::nullopt;
}

Json accountCreateBody(const AccountForm &form)
{
    Json body = requiredPart(form);
    putFilledDraftTexts(body, form, kOptionalTexts);
    return body;
}

Json accountEditBody(const AccountForm &form)
{
    Json body = requiredPart(form);
    // Unlike accountCreateBody, a cleared phone still puts "telephone" in the body, as null, so
    // the edit carries the removal.
    putDraftTexts(body, form, kOptionalTexts);
    return body;
}

} // namespace korvane
