// The session family of the workspace: profile and memberships, the company in use
// and the user's access to it, signing out, the profile and password changes and the
// self-service company creation.
#include "cli/panelCli/workspaceCore.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelIdentity.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/sessionCodes.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/workspaceFamily.h"
#include "core/navigator.h"
#include "core/notifier.h"

#include <QPointer>

#include <algorithm>

namespace korvane {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

QString textOf(const Json &value) { return toQString(jsonText(value)); }

// Null counts as absent: the server writes both for "no value".
bool present(const Json &map, std::string_view key) { return !jsonMember(map, key).is_null(); }

// A membership carries the company either nested under `company` or at its own top level.
const Json &companyFields(const Json &entry)
{
    const Json &nested = jsonMember(entry, "company");
    return nested.is_object() ? nested : entry;
}

// The nested company's id wins; a nested map without one falls back to the entry's own id.
// Saving, matching the saved id and merging all use this one rule, so a company saved once is
// found again at the next start.
QString entryCompanyId(const Json &entry)
{
    const Json &nested = jsonMember(entry, "company");
    if (nested.is_object() && present(nested, "id"))
        return textOf(nested["id"]);
    if (present(entry, "id"))
        return textOf(jsonMember(entry, "id"));
    return {};
}

// Every entry of `changes` put at the top level of `target`.
void putTopLevel(Json &target, const Json &changes)
{
    if (!target.is_object())
        target = Json::object();
    if (!changes.is_object())
        return;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        target[it.key()] = it.value();
}

} // namespace

QCoro::Task<void> WorkspaceCore::loadSession()
{
    const QPointer<WorkspaceCore> self(this);
    m_sessionEnded = false;
    sessionLoading.set(true);
    sessionError.set(QString());

    ApiResult failure;
    const ApiResult me = co_await api.get(QStringLiteral("/auth/me"));
    if (!self)
        co_return;
    if (me.success()) {
        if (me.data().is_object())
            profile.set(me.data());
        // Offline rows and cached answers belong to this user from now on.
        api.setOfflineUserKey(uiPreferenceIdentity(profile.get()));
        // The preference keys hold the user's identity, so they wait for the profile.
        co_await loadUiPreferences();
        if (!self)
            co_return;

        const ApiResult memberships = co_await api.get(QStringLiteral("/companies"));
        if (!self)
            co_return;
        if (memberships.success()) {
            companies.assign(ApiController::dataList(memberships.data(), {"companies"}));
            if (companies.empty()) {
                currentCompany.set(Json::object());
                access.set(Json::object());
                permissions.clear();
                activeModuleKey.set(kDashboard);
                sessionLoading.set(false);
                co_return;
            }

            const std::optional<QString> saved = co_await api.readCompanyId();
            if (!self)
                co_return;
            Json chosen = companies.get().front();
            if (saved && !saved->isEmpty()) {
                const auto &list = companies.get();
                const auto match = std::find_if(list.cbegin(), list.cend(),
                                                [&](const Json &entry) { return entryCompanyId(entry) == *saved; });
                if (match != list.cend())
                    chosen = *match;
            }
            // The first company's dashboard and open module load while the page still waits.
            co_await selectCompany(std::move(chosen));
            if (!self)
                co_return;
            sessionLoading.set(false);
            co_return;
        }
        failure = memberships;
    } else {
        failure = me;
    }

    if (requiresLogin(failure)) {
        co_await forceLogout(apiResultMessage(failure));
        co_return;
    }
    sessionError.set(apiResultMessage(failure));
    sessionLoading.set(false);
}

QCoro::Task<void> WorkspaceCore::selectCompany(Json entry)
{
    const QPointer<WorkspaceCore> self(this);
    moduleLoading.set(true);
    clearCompanyData();
    currentCompany.set(std::move(entry));
    co_await loadSetupGuidePreference();
    if (!self)
        co_return;

    // An entry without any identifier is shown as it is: nothing to read or remember.
    const QString companyId = currentCompanyId();
    if (!companyId.isEmpty()) {
        co_await api.saveCompanyId(companyId);
        if (!self)
            co_return;
        const bool accessRead = co_await loadAccess();
        if (!self)
            co_return;
        if (accessRead) {
            if (!canAccessModule(activeModuleData()))
                activeModuleKey.set(kDashboard);
            co_await loadDashboard();
            if (!self)
                co_return;
            primeOfflineCoreCache(); // fills the offline cache in the background
            // The module that stays open shows the new company's data.
            if (activeModuleKey.get() != kDashboard) {
                co_await loadActiveModule();
                if (!self)
                    co_return;
            }
        }
    }
    moduleLoading.set(false);
}

QCoro::Task<bool> WorkspaceCore::loadAccess()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        co_return false;
    const QPointer<WorkspaceCore> self(this);
    // Built outside the awaited expression: GCC 12 cannot keep an initializer list across a
    // suspension.
    const QString path = companyPath(companyId, {QStringLiteral("access")});
    const ApiResult answer = co_await api.get(path);
    if (!self)
        co_return false;

    if (answer.success()) {
        const Json &data = answer.data();
        if (data.is_object()) {
            access.set(data);
            const Json &granted = jsonMember(data, "permissions");
            if (granted.is_array()) {
                std::vector<QString> keys;
                for (const Json &key : granted)
                    keys.push_back(textOf(key));
                permissions.assign(std::move(keys));
            }
        }
        co_return true;
    }

    access.set(Json::object());
    permissions.clear();
    if (requiresLogin(answer)) {
        co_await forceLogout(apiResultMessage(answer));
        co_return false;
    }
    sessionError.set(apiResultMessage(answer));
    co_return false;
}

void WorkspaceCore::clearCompanyData()
{
    // The core's own company fields, one list; the session, the memberships, preferences,
    // navigation and search stay.
    for (ObservableBase *field : std::initializer_list<ObservableBase *>{&lastOperationTitle,
                                                                         &lastOperationText,
                                                                         &lastOperationModule,
                                                                         &access,
                                                                         &companyDetail,
                                                                         &permissions,
                                                                         &invoices,
                                                                         &accounts,
                                                                         &products,
                                                                         &warehouses,
                                                                         &stockBalances,
                                                                         &stockMovements,
                                                                         &members,
                                                                         &branches,
                                                                         &setupGuidePrepared,
                                                                         &pilotCheckResults,
                                                                         &pilotChecksRunning,
                                                                         &pilotCheckedAt,
                                                                         &dashboardRecentInvoices,
                                                                         &dashboardFinancialSummary,
                                                                         &dashboardInvoiceTotal,
                                                                         &dashboardAccountTotal,
                                                                         &dashboardProductTotal,
                                                                         &dashboardStockBalanceTotal,
                                                                         &dashboardCreditText,
                                                                         &dashboardError,
                                                                         &dashboardInvoicesOk,
                                                                         &dashboardAccountsOk,
                                                                         &dashboardProductsOk,
                                                                         &dashboardStockOk,
                                                                         &dashboardCounterOk,
                                                                         &dashboardSummaryOk})
        field->reset();
    // Then each family's own, and its modules' own states.
    for (WorkspaceFamily *family : m_families) {
        family->clearCompanyData();
        clearModuleStates(*family);
    }
}

void WorkspaceCore::_mergeCurrentCompany(const Json &changes)
{
    Json merged = currentCompany.get();
    putTopLevel(merged, changes);
    currentCompany.set(std::move(merged));

    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    std::vector<Json> list = companies.get();
    for (Json &element : list) {
        if (entryCompanyId(element) != companyId)
            continue;
        putTopLevel(element, changes);
        companies.assign(std::move(list));
        return;
    }
}

QString WorkspaceCore::currentCompanyId() const { return entryCompanyId(currentCompany.get()); }

QString WorkspaceCore::currentCompanyName() const
{
    if (currentCompanyId().isEmpty())
        return {};
    const Json &fields = companyFields(currentCompany.get());
    // Only a missing name falls through; an empty short name stays empty.
    if (present(fields, "shortName"))
        return textOf(fields["shortName"]);
    if (present(fields, "legalName"))
        return textOf(fields["legalName"]);
    return QStringLiteral("Korvane Firma");
}

Json WorkspaceCore::currentCompanyData() const { return companyFields(currentCompany.get()); }

QString WorkspaceCore::currentCountryCode() const
{
    const Json &fields = companyFields(currentCompany.get());
    return present(fields, "countryCode") ? textOf(fields["countryCode"]) : QStringLiteral("TR");
}

QString WorkspaceCore::currentCurrencyCode() const
{
    const Json &fields = companyFields(currentCompany.get());
    return present(fields, "defaultCurrencyCode") ? textOf(fields["defaultCurrencyCode"]) : QStringLiteral("TRY");
}

QString WorkspaceCore::userName() const
{
    const Json &nested = jsonMember(profile.get(), "user");
    const Json &user = nested.is_object() ? nested : profile.get();
    const QString fullName =
        (textOf(jsonMember(user, "firstName")) + u' ' + textOf(jsonMember(user, "lastName"))).trimmed();
    if (!fullName.isEmpty())
        return fullName;
    if (present(user, "email"))
        return textOf(jsonMember(user, "email"));
    return QStringLiteral("Korvane Kullanıcısı");
}

bool WorkspaceCore::hasPermission(const QString &key) const
{
    const auto &held = permissions.get();
    return std::find(held.cbegin(), held.cend(), key) != held.cend();
}

bool WorkspaceCore::hasAnyPermission(const QStringList &keys) const
{
    return std::any_of(keys.cbegin(), keys.cend(), [this](const QString &key) { return hasPermission(key); });
}

bool WorkspaceCore::hasAllBranchAccess() const
{
    const Json &scope = access.get();
    const Json &all = present(scope, "allBranches") ? jsonMember(scope, "allBranches")
                                                    : jsonMember(scope, "all_branches");
    return textOf(all).toLower() == QLatin1String("true");
}

QStringList WorkspaceCore::allowedBranchIds() const
{
    const Json &scope = access.get();
    const Json &list = present(scope, "allowedBranchIds") ? jsonMember(scope, "allowedBranchIds")
                                                          : jsonMember(scope, "allowed_branch_ids");
    QStringList ids;
    if (!list.is_array())
        return ids;
    for (const Json &item : list) {
        const QString id = textOf(item);
        if (!id.trimmed().isEmpty())
            ids.append(id);
    }
    return ids;
}

QCoro::Task<void> WorkspaceCore::forceLogout(QString message)
{
    // Several failed calls of one moment end the session once: one sign-in page, one notice.
    if (m_sessionEnded)
        co_return;
    m_sessionEnded = true;
    const QPointer<WorkspaceCore> self(this);
    Navigator &navigator = m_navigator;
    Notifier &notifier = m_notifier;
    co_await api.clearSession();
    // Gone means the page went first: there is nothing left to leave.
    if (!self)
        co_return;
    sessionLoading.set(false);
    sessionError.set(QString());
    navigator.replaceAll(PageKind::Login);
    if (!message.trimmed().isEmpty())
        notifier.showNotice(NoticeType::Warning, QStringLiteral("Oturum Sona Erdi"), userVisibleText(message));
}

QCoro::Task<void> WorkspaceCore::logout()
{
    const QPointer<WorkspaceCore> self(this);
    Navigator &navigator = m_navigator;
    co_await api.logout(); // sends the refresh token; the session is cleared whatever the answer
    if (!self)
        co_return;
    Q_EMIT signedOut(); // `this` may be gone from here on
    navigator.replaceAll(PageKind::Login);
}

QCoro::Task<void> WorkspaceCore::logoutAllDevices()
{
    const QPointer<WorkspaceCore> self(this);
    const bool confirmed = co_await confirmAction(
        QStringLiteral("Tümünden Çıkış Yap"),
        QStringLiteral("Telefon, tablet, tarayıcı ve diğer tüm cihazlardaki Korvane oturumlarınız kapatılacak. "
                       "Devam etmek istiyor musunuz?"),
        QStringLiteral("Tüm Cihazlardan Çıkış Yap"));
    if (!self || !confirmed)
        co_return;

    ApiPostOptions options; // authenticated, no body, no idempotency key
    const ApiResult answer = co_await api.post(QStringLiteral("/auth/logout-all"), std::move(options));
    if (!self)
        co_return;
    if (!answer.success()) {
        showApiError(answer);
        co_return;
    }
    Navigator &navigator = m_navigator;
    co_await api.clearSession();
    if (!self)
        co_return;
    navigator.replaceAll(PageKind::Login);
    // Shown over the sign-in page.
    showSuccess(QStringLiteral("Oturumlar Kapatıldı"),
                QStringLiteral("Tüm cihazlardaki Korvane oturumlarınız güvenli şekilde kapatıldı."));
}

QCoro::Task<bool> WorkspaceCore::updateProfile(Json changes)
{
    const QPointer<WorkspaceCore> self(this);
    const ApiResult answer = co_await api.patch(QStringLiteral("/auth/me"), changes);
    if (!self)
        co_return false;
    if (!answer.success()) {
        showApiError(answer);
        co_return false;
    }

    // Accepted: the server's user record, or, when the answer brings none, what was sent and
    // accepted. The profile keeps its shape: a nested user stays nested.
    const Json &accepted = answer.data().is_object() ? answer.data() : changes;
    Json next = profile.get();
    if (!next.is_object())
        next = Json::object();
    if (jsonMember(next, "user").is_object())
        putTopLevel(next["user"], accepted);
    else
        putTopLevel(next, accepted);
    profile.set(std::move(next));

    const QString message = toQString(answer.message());
    showSuccess(QStringLiteral("Profil Güncellendi"),
                message.isEmpty() ? QStringLiteral("Profil bilgileriniz başarıyla güncellendi.") : message);
    co_return true;
}

QCoro::Task<bool> WorkspaceCore::changePassword(QString currentPassword, QString newPassword)
{
    const QPointer<WorkspaceCore> self(this);
    Json body = Json::object();
    body["currentPassword"] = toStd(currentPassword);
    body["newPassword"] = toStd(newPassword);
    ApiPostOptions options;
    options.body = std::move(body);
    const ApiResult answer = co_await api.post(QStringLiteral("/auth/change-password"), std::move(options));
    if (!self)
        co_return false;
    if (!answer.success()) {
        showApiError(answer);
        co_return false;
    }
    // The server closed the other sessions; this device goes on with the new tokens.
    co_await api.saveAuthentication(answer.data());
    if (!self)
        co_return true;
    const QString message = toQString(answer.message());
    showSuccess(QStringLiteral("Şifre Değiştirildi"),
                message.isEmpty() ? QStringLiteral("Şifreniz değiştirildi. Diğer cihazlardaki oturumlar kapatıldı.")
                                  : message);
    co_return true;
}

} // namespace korvane
