// The e-document provider's reference data, its onboarding and the self-service review: the
// company-scoped reads speak up on failure, the global reference reads only leave their user
// text in `referenceDataError` for the dialogs to show in place.
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

QString mysoftPath(const QString &companyId, const QString &tail = QString())
{
    return tail.isEmpty() ? companyPath(companyId, {QStringLiteral("integrations"), QStringLiteral("mysoft")})
                          : companyPath(companyId, {QStringLiteral("integrations"), QStringLiteral("mysoft"), tail});
}

std::vector<Json> answerList(const ApiResult &answer) { return ApiController::dataList(answer.data(), {"items"}); }

// Clears a busy flag on every way out of an operation, a throwing step included.
struct FlagRelease
{
    QPointer<PanelController> owner;
    Observable<bool> PanelController::*flag;
    ~FlagRelease()
    {
        if (owner)
            ((*owner).*flag).set(false);
    }
};

} // namespace

QCoro::Task<void> PanelSalesFamily::loadProviderReferenceReadiness()
{
    PanelController &p = panel();
    const QString companyId = p.currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    const QPointer<PanelController> self(&p);
    p.providerReadinessLoading.set(true);
    const ApiResult answer = co_await p.api.get(mysoftPath(companyId, QStringLiteral("reference-readiness")));
    if (!self)
        co_return;
    p.providerReadinessLoading.set(false);
    if (answer.success() && answer.data().is_object()) {
        p.providerReferenceReadiness.set(answer.data());
        co_return;
    }
    p.providerReferenceReadiness.set(Json::object());
    p.showApiError(answer);
}

QCoro::Task<void> PanelSalesFamily::loadProviderReferenceCatalogs()
{
    PanelController &p = panel();
    if (!p.referenceCountries.empty() && !p.referenceCurrencies.empty() && !p.referenceUnits.empty()
        && !p.referenceTaxOffices.empty())
        co_return;
    const QPointer<PanelController> self(&p);
    p.referenceCatalogsLoading.set(true);
    p.referenceDataError.set(QString());

    // The four go out together; each answer is kept for its own list.
    std::vector<ApiResult> answers(4);
    auto read = [&p, &answers](std::size_t slot, QString path, QueryMap query) -> QCoro::Task<void> {
        answers[slot] = co_await p.api.get(std::move(path), std::move(query));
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
    p.referenceCatalogsLoading.set(false);

    ObservableList<Json> *lists[] = {&p.referenceCountries, &p.referenceCurrencies, &p.referenceUnits,
                                     &p.referenceTaxOffices};
    for (std::size_t i = 0; i < answers.size(); ++i)
        lists[i]->assign(answers[i].success() ? answerList(answers[i]) : std::vector<Json>{});
    for (const ApiResult &answer : answers) {
        if (!answer.success()) {
            p.referenceDataError.set(toQString(userMessage(answer)));
            break;
        }
    }
}

QCoro::Task<void> PanelSalesFamily::loadProviderCities(long long countryId)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    p.referenceCities.clear();
    QueryMap query;
    query.emplace_back(QStringLiteral("countryId"), QString::number(countryId));
    const ApiResult answer = co_await p.api.get(QStringLiteral("/reference-data/cities"), std::move(query));
    if (!self)
        co_return;
    if (answer.success())
        p.referenceCities.assign(answerList(answer));
    else
        p.referenceDataError.set(toQString(userMessage(answer)));
}

QCoro::Task<std::optional<Json>> PanelSalesFamily::loadProviderTaxpayerProfile(QString identifierNumber)
{
    PanelController &p = panel();
    const QString number = identifierNumber.trimmed();
    if (!isTaxpayerNumber(number)) {
        p.providerTaxpayerProfile.set(Json::object());
        co_return std::nullopt;
    }
    const QPointer<PanelController> self(&p);
    p.taxpayerProfileLoading.set(true);
    FlagRelease release{self, &PanelController::taxpayerProfileLoading};
    QueryMap query;
    query.emplace_back(QStringLiteral("identifierNumber"), number);
    const ApiResult answer = co_await p.api.get(QStringLiteral("/reference-data/taxpayer-profile"), std::move(query));
    if (!self)
        co_return std::nullopt;
    if (answer.success() && answer.data().is_object()) {
        p.providerTaxpayerProfile.set(answer.data());
        co_return answer.data();
    }
    p.providerTaxpayerProfile.set(Json::object());
    p.referenceDataError.set(toQString(userMessage(answer)));
    co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> PanelSalesFamily::previewProviderOnboarding(ProviderOnboardingInput input)
{
    PanelController &p = panel();
    const QString companyId = p.currentCompanyId();
    if (companyId.isEmpty())
        co_return std::nullopt;
    const QPointer<PanelController> self(&p);
    p.providerOnboardingBusy.set(true);
    p.providerOnboardingPreview.set(Json::object());
    FlagRelease release{self, &PanelController::providerOnboardingBusy};
    // A dry run writes nothing at the provider, so it needs no idempotency key.
    ApiPostOptions options;
    options.body = providerOnboardingBody(input);
    const ApiResult answer = co_await p.api.post(mysoftPath(companyId, QStringLiteral("preview")), std::move(options));
    if (!self)
        co_return std::nullopt;
    const std::optional<Json> preview = panelRecordOf(p, answer);
    if (preview)
        p.providerOnboardingPreview.set(*preview);
    co_return preview;
}

QCoro::Task<bool> PanelSalesFamily::onboardProvider(ProviderOnboardingInput input, QString taxNumber,
                                                   std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    const QString companyId = p.currentCompanyId();
    if (companyId.isEmpty() || p.providerOnboardingBusy.get())
        co_return false;
    const QPointer<PanelController> self(&p);
    p.providerOnboardingBusy.set(true);
    bool done = false;
    {
        FlagRelease release{self, &PanelController::providerOnboardingBusy};
        PanelChange change;
        change.path = mysoftPath(companyId, QStringLiteral("onboard"));
        change.body = providerOnboardingBody(input, taxNumber);
        usePanelChangeKey(change, key);
        change.successNoticeFor = [](const ApiResult &answer) {
            const ProviderNotice notice = providerOnboardedNotice(toQString(jsonText(jsonMember(answer.data(), "mode"))));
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

Json PanelSalesFamily::currentSelfServiceReview() const
{
    const Json &review = jsonMember(panel().currentCompany.get(), "selfServiceReview");
    return review.is_object() ? review : Json::object();
}

} // namespace korvane
