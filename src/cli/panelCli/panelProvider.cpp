// The e-document provider's reference data, its onboarding and the self-service review: the
// company-scoped reads speak up on failure, the global reference reads only leave their user
// text in `referenceDataError` for the dialogs to show in place.
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/apiErrorTexts.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

// An empty tail gives the integration's own path; anything else is added as one last segment, so
// `preview` ends in integrations/mysoft/preview.
QString mysoftPath(const QString &companyId, const QString &tail = QString())
{
    return tail.isEmpty() ? companyPath(companyId, {QStringLiteral("integrations"), QStringLiteral("mysoft")})
                          : companyPath(companyId, {QStringLiteral("integrations"), QStringLiteral("mysoft"), tail});
}

std::vector<Json> answerList(const ApiResult &answer) { return ApiController::dataList(answer.data(), {"items"}); }

// Clears a busy flag on every way out of an operation, a throwing step included.
struct FlagRelease
{
    // Weak, because the family can be destroyed while a request is out; the destructor then finds
    // null and touches nothing.
    QPointer<SalesFamily> owner;
    Observable<bool> SalesFamily::*flag;
    ~FlagRelease()
    {
        if (owner)
            ((*owner).*flag).set(false);
    }
};

} // namespace

// Ends with the answer's object, or with an empty object and an error notice. Without a current
// company nothing changes and no request goes out.
QCoro::Task<void> SalesFamily::loadProviderReferenceReadiness()
{
    WorkspaceCore &p = core();
    const QString companyId = p.currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    const QPointer<SalesFamily> self(this);
    providerReadinessLoading.set(true);
    const ApiResult answer = co_await api().get(mysoftPath(companyId, QStringLiteral("reference-readiness")));
    if (!self)
        co_return;
    providerReadinessLoading.set(false);
    if (answer.success() && answer.data().is_object()) {
        providerReferenceReadiness.set(answer.data());
        co_return;
    }
    // Also reached by a successful answer that holds no object. The old readiness is emptied so
    // that it does not stay on show beside the error.
    providerReferenceReadiness.set(Json::object());
    p.showApiError(answer);
}

// Reads the catalogues once and then keeps them: with all four lists filled it returns without a
// request, while one empty list is enough to read all four again.
QCoro::Task<void> SalesFamily::loadProviderReferenceCatalogs()
{
    if (!referenceCountries.empty() && !referenceCurrencies.empty() && !referenceUnits.empty()
        && !referenceTaxOffices.empty())
        co_return;
    const QPointer<SalesFamily> self(this);
    referenceCatalogsLoading.set(true);
    referenceDataError.set(QString());

    // The four go out together; each answer is kept for its own list.
    std::vector<ApiResult> answers(4);
    ApiController &client = api();
    // The lambda is a coroutine whose captures live in the lambda object, not in the coroutine's
    // own frame, so `read`, `answers` and `client` have to outlast the await below. Path and query
    // come by value because a task may need them after the statement that started it.
    auto read = [&client, &answers](std::size_t slot, QString path, QueryMap query) -> QCoro::Task<void> {
        answers[slot] = co_await client.get(std::move(path), std::move(query));
    };
    const QueryMap none;
    QueryMap thousand;
    thousand.emplace_back(QStringLiteral("limit"), QStringLiteral("1000"));
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(read(0, QStringLiteral("/reference-data/countries"), none));
    reads.push_back(read(1, QStringLiteral("/reference-data/currencies"), none));
    reads.push_back(read(2, QStringLiteral("/reference-data/units"), none));
    reads.push_back(read(3, QStringLiteral("/reference-data/tax-offices"), thousand));
    co_await awaitTogether(std::move(reads));
    if (!self)
        co_return;
    referenceCatalogsLoading.set(false);

    // Same order as the slots above: slot 2 is units in both places. Changing one order alone
    // would put rows in the wrong list.
    ObservableList<Json> *lists[] = {&referenceCountries, &referenceCurrencies, &referenceUnits, &referenceTaxOffices};
    // A failed read empties its own list only. That empty list also defeats the early return
    // above, so the next call tries again.
    for (std::size_t i = 0; i < answers.size(); ++i)
        lists[i]->assign(answers[i].success() ? answerList(answers[i]) : std::vector<Json>{});
    // Only the first failure in slot order is told: if slots 1 and 3 fail, the text is the one for
    // currencies.
    for (const ApiResult &answer : answers) {
        if (!answer.success()) {
            referenceDataError.set(toQString(userMessage(answer)));
            break;
        }
    }
}

// Cities belong to one country, so the list is emptied before the request: the previous country's
// cities are not offered during the wait, nor after a failure.
QCoro::Task<void> SalesFamily::loadProviderCities(long long countryId)
{
    const QPointer<SalesFamily> self(this);
    referenceCities.clear();
    QueryMap query;
    query.emplace_back(QStringLiteral("countryId"), QString::number(countryId));
    const ApiResult answer = co_await api().get(QStringLiteral("/reference-data/cities"), std::move(query));
    if (!self)
        co_return;
    if (answer.success())
        referenceCities.assign(answerList(answer));
    else
        referenceDataError.set(toQString(userMessage(answer)));
}

// A number that fails isTaxpayerNumber after trimming sends no request and sets no error text; it
// only empties the profile, so the last taxpayer found does not stay beside a different number.
QCoro::Task<std::optional<Json>> SalesFamily::loadProviderTaxpayerProfile(QString identifierNumber)
{
    const QString number = identifierNumber.trimmed();
    if (!isTaxpayerNumber(number)) {
        providerTaxpayerProfile.set(Json::object());
        co_return std::nullopt;
    }
    const QPointer<SalesFamily> self(this);
    taxpayerProfileLoading.set(true);
    // Locals are destroyed at co_return before an awaiting caller resumes, so the caller already
    // finds the flag cleared.
    FlagRelease release{self, &SalesFamily::taxpayerProfileLoading};
    QueryMap query;
    query.emplace_back(QStringLiteral("identifierNumber"), number);
    const ApiResult answer = co_await api().get(QStringLiteral("/reference-data/taxpayer-profile"), std::move(query));
    if (!self)
        co_return std::nullopt;
    if (answer.success() && answer.data().is_object()) {
        providerTaxpayerProfile.set(answer.data());
        co_return answer.data();
    }
    providerTaxpayerProfile.set(Json::object());
    referenceDataError.set(toQString(userMessage(answer)));
    co_return std::nullopt;
}

// Shares its busy flag with onboardProvider, which refuses to start while a preview runs. The old
// preview is emptied before the request, so a failed run leaves none on show.
QCoro::Task<std::optional<Json>> SalesFamily::previewProviderOnboarding(ProviderOnboardingInput input)
{
    WorkspaceCore &p = core();
    const QString companyId = p.currentCompanyId();
    if (companyId.isEmpty())
        co_return std::nullopt;
    const QPointer<SalesFamily> self(this);
    providerOnboardingBusy.set(true);
    providerOnboardingPreview.set(Json::object());
    FlagRelease release{self, &SalesFamily::providerOnboardingBusy};
    // A dry run writes nothing at the provider, so it needs no idempotency key.
    ApiPostOptions options;
    options.body = providerOnboardingBody(input);
    const ApiResult answer = co_await api().post(mysoftPath(companyId, QStringLiteral("preview")), std::move(options));
    if (!self)
        co_return std::nullopt;
    const std::optional<Json> preview = panelRecordOf(p, answer);
    if (preview)
        providerOnboardingPreview.set(*preview);
    co_return preview;
}

// True means the change went through and the family was still there afterwards; how the two
// reloads end does not alter the result.
QCoro::Task<bool> SalesFamily::onboardProvider(ProviderOnboardingInput input, QString taxNumber,
                                               std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const QString companyId = p.currentCompanyId();
    // The flag doubles as a lock: a second call, or one made during a preview, is turned away
    // before anything is sent.
    if (companyId.isEmpty() || providerOnboardingBusy.get())
        co_return false;
    const QPointer<SalesFamily> self(this);
    providerOnboardingBusy.set(true);
    // Declared outside the block below, whose end destroys the guard: the busy flag is down before
    // the reloads start, and `done` can still be read.
    bool done = false;
    {
        FlagRelease release{self, &SalesFamily::providerOnboardingBusy};
        PanelChange change;
        change.path = mysoftPath(companyId, QStringLiteral("onboard"));
        change.body = providerOnboardingBody(input, taxNumber);
        usePanelChangeKey(change, key);
        // The notice depends on the `mode` in the answer, so it is worked out then instead of
        // being set as fixed text.
        change.successNoticeFor = [](const ApiResult &answer) {
            const ProviderNotice notice =
                providerOnboardedNotice(toQString(jsonText(jsonMember(answer.data(), "mode"))));
            return std::pair{notice.title, notice.text};
        };
        done = co_await sendPanelChange(p, std::move(change));
    }
    if (!self || !done)
        co_return false;
    // The status screen shows the new link and readiness before the dialog goes away.
    std::vector<QCoro::Task<void>> reloads;
    reloads.push_back(loadProviderInfo());
    reloads.push_back(loadProviderReferenceReadiness());
    co_await awaitTogether(std::move(reloads));
    co_return true;
}

// The result is a copy and always an object: a missing review, or one of another type, gives an
// empty object, so callers can look up members without a type check.
Json SalesFamily::currentSelfServiceReview() const
{
    const Json &review = jsonMember(core().currentCompany.get(), "selfServiceReview");
    return review.is_object() ? review : Json::object();
}

QCoro::Task<std::optional<Json>> SalesFamily::createSelfServiceCompany(Json form,
                                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    if (selfServiceCompanyCreating.get())
        co_return std::nullopt;
    selfServiceCompanyCreating.set(true);
    const QPointer<SalesFamily> self(this);
    FlagRelease release{self, &SalesFamily::selfServiceCompanyCreating};

    // Captured by reference below; it lives in this coroutine's frame, which stays in place while
    // sendPanelChange is awaited. It remains an empty object if the answer carries none.
    Json created = Json::object();
    PanelChange change;
    change.path = apiPath({QStringLiteral("companies")});
    change.body = std::move(form);
    usePanelChangeKey(change, key);
    change.refusalTitle = QStringLiteral("Firma oluşturulamadı");
    // Told below, once the workspace shows the new company.
    change.notices = false;
    change.takeAnswer = [&created](const ApiResult &answer) {
        if (answer.data().is_object())
            created = answer.data();
    };
    const bool done = co_await sendPanelChange(p, std::move(change));
    if (!self || !done)
        co_return std::nullopt;

    // A provider status of `FAILED` does not turn the creation into a failure; it only selects the
    // wording of the closing message.
    const Json &onboarding = jsonMember(created, "providerOnboarding");
    const bool providerFailed = onboarding.is_object() && jsonText(jsonMember(onboarding, "status")) == "FAILED";

    // A user without a company gets the new one; one who had companies keeps the saved one.
    co_await p.loadSession();
    // The change has gone through by now, so a vanished family ends the screen work but the caller
    // still gets the record.
    if (!self)
        co_return created;
    p.activeModuleKey.set(QStringLiteral("dashboard"));
    co_await p.loadActiveModule();
    if (!self)
        co_return created;
    p.showMessage(QStringLiteral("Firma oluşturuldu"),
                  providerFailed ? QStringLiteral("Firmanız Korvane’de kullanıma hazır; ancak MYS AltYapı Sağlayıcı "
                                                  "bağlantısı tamamlanamadı. Bağlantıyı daha sonra yeniden "
                                                  "deneyebilirsiniz.")
                                 : QStringLiteral("Firma hesabınız oluşturuldu. Yönetici incelemesi arka planda "
                                                  "devam ediyor."));
    co_return created;
}

} // namespace korvane
