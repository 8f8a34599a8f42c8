/*
 * Holds the decisions behind the cash collection and payment form as functions without widgets or
 * stored state. The form's raw texts go through cashMovementProblem, which reports the first thing
 * wrong, and then through cashMovementFor, which turns them into the movement to send. The second
 * relies on the first having found nothing. The branch functions build on one list:
 * cashBranchOptions makes it, and the others choose the initial branch, decide whether the section
 * shows and fill the drop-down from it.
 */
#include "layouts/panelPage/modules/finance/cashMovementRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

#include <cmath>

namespace korvane {

namespace {

// Compared only with codes that went through cashCurrencyCode, so upper case without blanks is
// enough.
const QString kLira = QStringLiteral("TRY");

} // namespace

// The entries are filled by position and all are strings, so a swapped pair would still compile
// and only show up as wrong text on the screen.
CashMovementTexts cashMovementTexts(bool isCollection)
{
    // A collection's texts, then a payment's.
    static const CashMovementTexts kTexts[] = {
        {QStringLiteral("Cari Tahsilat"), QStringLiteral("Tahsilat açıklaması"),
         QStringLiteral("Tahsilat kaydedildiğinde cari alacağınız azalır ve seçilen ödeme yöntemine "
                        "göre muhasebe kaydı oluşturulur."),
         QStringLiteral("Tahsilatı Kaydet"), QStringLiteral("Tahsilat Tarihi")},
        {QStringLiteral("Cari Ödeme"), QStringLiteral("Ödeme açıklaması"),
         QStringLiteral("Ödeme kaydedildiğinde cari bakiye ve seçilen ödeme yöntemine göre muhasebe "
                        "kaydı güncellenir."),
         QStringLiteral("Ödemeyi Kaydet"), QStringLiteral("Ödeme Tarihi")},
    };
    return kTexts[isCollection ? 0 : 1];
}

QString cashMovementBanner(const Json &account)
{
    const QString name = panelMapValue(account, {QStringLiteral("accountName"), QStringLiteral("name")}).trimmed();
    return name + QStringLiteral(" • ") + panelAccountTypeText(jsonMember(account, "accountType"));
}

// The one normal form of a currency: " usd " becomes "USD". The rate lock, the checks, the
// movement and the dialog's change test all use it, so they agree on what counts as TRY.
QString cashCurrencyCode(const QString &typed) { return panelUpper(typed.trimmed()); }

// Anything but TRY is editable, including a blank or half-typed code such as "TR".
bool cashRateEditable(const QString &typedCurrency) { return cashCurrencyCode(typedCurrency) != kLira; }

// Branches without an id are dropped, and a user without access to all of them keeps only the
// allowed ones. Allowed ids are trimmed first, and blank ones skipped, so they neither miss a
// match nor become an option.
std::vector<CashBranchOption> cashBranchOptions(const std::vector<Json> &branches, bool allBranches,
                                                const QStringList &allowedIds)
{
    QStringList allowed;
    for (const QString &id : allowedIds) {
        if (!id.trimmed().isEmpty())
            allowed.append(id.trimmed());
    }
    std::vector<CashBranchOption> options;
    for (const Json &branch : branches) {
        const QString id = panelValue(jsonMember(branch, "id"), QString());
        if (id.isEmpty() || (!allBranches && !allowed.contains(id)))
            continue;
        const QString name =
            panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName"), QStringLiteral("code")},
                          QStringLiteral("Şube"));
        options.push_back({id, name});
    }
    // With access to all branches an empty list stays empty, since there are no allowed ids to
    // stand in for it.
    if (!options.empty() || allBranches)
        return options;
    // The list was not read, or the user may not read it: the branches are known by number only.
    for (qsizetype i = 0; i < allowed.size(); ++i)
        options.push_back({allowed[i], QStringLiteral("Yetkili Şube %1").arg(i + 1)});
    return options;
}

// Keeps a branch already chosen, and leaves a user with access to all branches on the current
// value, even an empty one. Otherwise the order of the allowed ids decides, not that of the
// options: with options A, B, C and allowed C, B the result is C. When none matches, the first
// option is taken.
QString cashInitialBranch(const std::vector<CashBranchOption> &options, bool allBranches, const QStringList &allowedIds,
                          const QString &current)
{
    if (allBranches || !current.trimmed().isEmpty() || options.empty())
        return current;
    // An allowed branch the list does not hold cannot be shown, so it is not chosen unseen.
    for (const QString &allowed : allowedIds) {
        const QString id = allowed.trimmed();
        for (const CashBranchOption &option : options) {
            if (!id.isEmpty() && option.id == id)
                return id;
        }
    }
    return options.front().id;
}

// Hidden only when loading is over, the list is empty and the user may book for the whole company.
// A limited user sees it even without options, because cashMovementProblem will demand a branch.
bool cashBranchSectionShown(bool loading, const std::vector<CashBranchOption> &options, bool allBranches)
{
    return loading || !options.empty() || !allBranches;
}

QString cashBranchLabel(bool allBranches)
{
    return allBranches ? QStringLiteral("Şube (İsteğe Bağlı)") : QStringLiteral("Şube");
}

// The empty id stands for the whole company and is offered only with access to all branches, the
// same condition under which cashMovementProblem accepts a blank branch.
std::vector<AccountChoice> cashBranchChoices(const std::vector<CashBranchOption> &options, bool allBranches)
{
    std::vector<AccountChoice> choices;
    if (allBranches)
        choices.push_back({QString(), QStringLiteral("Firma Geneli / Şube Seçmeden")});
    for (const CashBranchOption &option : options)
        choices.push_back({option.id, option.name.trimmed().isEmpty() ? QStringLiteral("Şube") : option.name});
    return choices;
}

std::vector<AccountChoice> cashPaymentMethodChoices()
{
    return {{QStringLiteral("CASH"), QStringLiteral("Nakit")}, {QStringLiteral("BANK"), QStringLiteral("Banka")}};
}

// Expects a code already normalised by cashCurrencyCode. For TRY the typed rate is not read,
// because cashMovementFor uses 1 in its place.
std::optional<CashMovementProblem> cashRateProblem(const QString &currency, const QString &typedRate)
{
    if (currency == kLira)
        return std::nullopt;
    const std::optional<double> rate = panelReadTypedNumber(typedRate);
    if (rate && *rate > 0)
        return std::nullopt;
    return CashMovementProblem{QStringLiteral("Kuru Kontrol Edin"),
                               panelTypedNumberMessage(typedRate,
                                                       QStringLiteral("Döviz kuru sıfırdan büyük olmalıdır."))};
}

// Checks amount, currency, rate and branch in that order and stops at the first problem, so the
// user sees one message at a time. The amount is read to the kuruş before it is compared, so
// "0,004" is refused as not above zero.
std::optional<CashMovementProblem> cashMovementProblem(const CashMovementForm &form, bool allBranches)
{
    const std::optional<double> amount = panelReadTypedMoney(form.amount);
    if (!amount || *amount <= 0)
        return CashMovementProblem{QStringLiteral("Tutarı Kontrol Edin"),
                                   panelTypedNumberMessage(form.amount,
                                                           QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır."))};
    const QString currency = cashCurrencyCode(form.currency);
    // Only the length is tested here; the dialog's input filter is what limits the field to
    // letters.
    if (currency.size() != 3)
        return CashMovementProblem{QStringLiteral("Para Birimini Kontrol Edin"),
                                   QStringLiteral("Para birimi üç harfli kod olmalıdır. Örnek: TRY, USD, EUR.")};
    if (std::optional<CashMovementProblem> rate = cashRateProblem(currency, form.rate))
        return rate;
    if (!allBranches && form.branchId.trimmed().isEmpty())
        return CashMovementProblem{QStringLiteral("Şube Seçin"),
                                   QStringLiteral("Bu işlem için yetkili olduğunuz bir şubeyi seçmeniz gerekiyor.")};
    return std::nullopt;
}

// Call it only after cashMovementProblem returned nothing: unreadable numbers become 0 here
// without any message. For example "1.250,50" with "usd" and "34,25" gives 1250.5, USD and 34.25,
// while TRY gives a rate of 1 whatever the rate text says.
AccountCashMovement cashMovementFor(const CashMovementForm &form, const QString &accountId, bool isCollection)
{
    AccountCashMovement movement;
    movement.accountId = accountId;
    movement.branchId = form.branchId;
    movement.isCollection = isCollection;
    movement.currencyCode = cashCurrencyCode(form.currency);
    movement.externalReference = form.reference;
    movement.amount = panelReadTypedMoney(form.amount).value_or(0);
    movement.currencyRate = movement.currencyCode == kLira ? 1.0 : panelReadTypedNumber(form.rate).value_or(0);
    movement.note = form.note;
    movement.paymentDate = form.paymentDate;
    movement.paymentMethod = form.paymentMethod.isEmpty() ? QStringLiteral("CASH") : form.paymentMethod;
    return movement;
}

// Takes the parsed amount and the normalised code rather than the typed texts, so the question
// shows the values of the movement itself.
QString cashConfirmationMessage(const QString &accountName, double amount, const QString &currency, bool isCollection)
{
    return accountName + QStringLiteral(" için ") + panelMoney(Json(amount), currency) + QStringLiteral(" tutarında ")
           + (isCollection ? QStringLiteral("tahsilat") : QStringLiteral("ödeme"))
           + QStringLiteral(" kaydedilecek. Bu işlem cari bakiyeyi ve muhasebe kayıtlarını güncelleyecektir.");
}

// Whole calendar years, so only the year of `today` matters: any day in 2025 gives 1 January 2020
// to 31 December 2026. Days after today are therefore allowed.
CashDateRange cashPaymentDateRange(const QDate &today)
{
    return {QDate(today.year() - 5, 1, 1), QDate(today.year() + 1, 12, 31)};
}

} // namespace korvane
