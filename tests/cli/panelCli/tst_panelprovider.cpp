// The provider's reference reads, its onboarding and the self-service creation against the local
// server: the catalogues read once and again after a failed list, the lookups that never leave
// the computer, the preview without a key and the onboard body with one, the reloads before the
// onboarding answers, and the provider writes and company creation never kept offline.
#include "panelChangesSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

namespace tst_panelprovider {

using namespace korvane;
using namespace korvane::test;

namespace {

// The reference paths name no company, whereas the integration paths below belong to c1. This is
// the line companySwitchKeepsCatalogues draws between what is kept and what is cleared.
const QString kCountries = QStringLiteral("/reference-data/countries");
const QString kCurrencies = QStringLiteral("/reference-data/currencies");
const QString kUnits = QStringLiteral("/reference-data/units");
const QString kTaxOffices = QStringLiteral("/reference-data/tax-offices");
const QString kProfile = QStringLiteral("/reference-data/taxpayer-profile");
const QString kLink = QStringLiteral("/companies/c1/integrations/mysoft");
const QString kReadiness = QStringLiteral("/companies/c1/integrations/mysoft/reference-readiness");
const QString kPreview = QStringLiteral("/companies/c1/integrations/mysoft/preview");
const QString kOnboard = QStringLiteral("/companies/c1/integrations/mysoft/onboard");

// Wraps the rows in the {"items": [...]} object in which these lists are answered.
Json items(Json list) { return Json{{"items", std::move(list)}}; }

// The blanks around registerNo are deliberate: the preview test expects "12345" in the body. The
// address and tariff flags are left unset here, so the bodies show their defaults, true and false.
ProviderOnboardingInput filledInput()
{
    ProviderOnboardingInput input;
    input.registerNo = QStringLiteral(" 12345 ");
    input.email = QStringLiteral("info@anadolu.test");
    input.shortName = QStringLiteral("Anadolu");
    input.taxOfficeCode = QStringLiteral("034");
    input.taxOfficeName = QStringLiteral("Kadıköy");
    return input;
}

// Adds the catalogue answers and an orderly end to the shared fixture.
struct Fixture : ChangesFixture
{
    // A derived destructor runs before the base members are destroyed, so requests still under way
    // can finish while the server and the client exist.
    ~Fixture() { waitForClientIdle(*api); }
    int readsOf(const QString &path) const { return server.countTo("GET", apiRoute(path)); }
    // `failUnitsOnce`: the first units read is refused, later ones answered.
    void serveCatalogues(bool failUnitsOnce = false)
    {
        // Registered ahead of the good answer for the same path, because the refusal has to be the
        // first one given.
        if (failUnitsOnce)
            server.on("GET", apiRoute(kUnits),
                      envelopeFail(500, QStringLiteral("X"), QStringLiteral("Birimler okunamadı.")));
        // The innermost pairs form one object and the braces around them make it a row of the
        // array. With one level fewer, a single pair such as {"code", "TRY"} would become an array
        // of two texts.
        server.on("GET", apiRoute(kCountries), envelopeOk(items(Json::array({{{"id", 1}, {"code", "TR"}}}))));
        server.on("GET", apiRoute(kCurrencies), envelopeOk(items(Json::array({{{"code", "TRY"}}}))));
        server.on("GET", apiRoute(kUnits), envelopeOk(items(Json::array({{{"code", "C62"}}}))));
        server.on("GET", apiRoute(kTaxOffices),
                  envelopeOk(items(Json::array({{{"code", "034"}, {"name", "Kadıköy"}}}))));
    }
};

} // namespace

class TestPanelProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cataloguesReadOnceWithTaxOfficeLimit();
    void failedCatalogueKeepsOthersAndReadsAgain();
    void citiesByCountry();
    void taxpayerLookupOnlyForTenOrElevenDigits_data();
    void taxpayerLookupOnlyForTenOrElevenDigits();
    void missingLinkIsNoError();
    void companySwitchKeepsCatalogues();
    void previewWithoutKey();
    void onboardBodyKeyAndReloads_data();
    void onboardBodyKeyAndReloads();
    void offlineProviderWritesRefused_data();
    void offlineProviderWritesRefused();
    void companyCreationNeverQueued();
    void selfServiceReview_data();
    void selfServiceReview();
};

// The second load must find all four catalogues present and send nothing.
void TestPanelProvider::cataloguesReadOnceWithTaxOfficeLimit()
{
    Fixture f;
    f.serveCatalogues();
    awaitTask(f.sales().loadProviderReferenceCatalogs());
    awaitTask(f.sales().loadProviderReferenceCatalogs());
    // Counted for each path, so a single catalogue that is read again is named by its own failure.
    for (const QString &path : {kCountries, kCurrencies, kUnits, kTaxOffices})
        QCOMPARE(f.readsOf(path), 1);
    const QList<RecordedRequest> offices = f.server.requestsTo("GET", apiRoute(kTaxOffices));
    // The tax offices are asked for with a limit of 1000.
    QCOMPARE(offices.front().rawQuery, QByteArray("limit=1000"));
    QCOMPARE(f.sales().referenceTaxOffices.size(), std::size_t(1));
    // The flag must also be down after the second load, the one that had nothing to read.
    QVERIFY(!f.sales().referenceCatalogsLoading.get());
}

// One refused catalogue must not cost the other three, and it must leave the next load free to try
// again.
void TestPanelProvider::failedCatalogueKeepsOthersAndReadsAgain()
{
    Fixture f;
    f.serveCatalogues(true);
    awaitTask(f.sales().loadProviderReferenceCatalogs());
    QCOMPARE(f.sales().referenceCountries.size(), std::size_t(1));
    QCOMPARE(f.sales().referenceCurrencies.size(), std::size_t(1));
    QCOMPARE(f.sales().referenceTaxOffices.size(), std::size_t(1));
    QVERIFY(f.sales().referenceUnits.empty());
    // The failure is kept in a field for the page to show; it does not raise a notice.
    QVERIFY(!f.sales().referenceDataError.get().isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());

    awaitTask(f.sales().loadProviderReferenceCatalogs());
    // After a failure all four are read again, not just the units, so each path reaches 2.
    for (const QString &path : {kCountries, kCurrencies, kUnits, kTaxOffices})
        QCOMPARE(f.readsOf(path), 2);
    QCOMPARE(f.sales().referenceUnits.size(), std::size_t(1));
    // A load that succeeds throughout must clear the earlier error text as well.
    QVERIFY(f.sales().referenceDataError.get().isEmpty());
}

void TestPanelProvider::citiesByCountry()
{
    Fixture f;
    f.server.on("GET", apiRoute(QStringLiteral("/reference-data/cities")),
                envelopeOk(items(Json::array({{{"code", "34"}, {"name", "İSTANBUL"}}}))));
    // The country id is passed on as countryId, so 7 gives countryId=7. The test server answers
    // the same cities whatever the id.
    awaitTask(f.sales().loadProviderCities(7));
    const QList<RecordedRequest> reads = f.server.requestsTo("GET", apiRoute(QStringLiteral("/reference-data/cities")));
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.front().rawQuery, QByteArray("countryId=7"));
    QCOMPARE(f.sales().referenceCities.size(), std::size_t(1));
}

// The number is trimmed first, then it must be 10 or 11 characters long and all digits; anything
// else stays on the computer.
void TestPanelProvider::taxpayerLookupOnlyForTenOrElevenDigits_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QByteArray>("query"); // "" when nothing may be sent
    // Eleven characters as typed, ten digits once the blank is gone, and it is sent without the
    // blank.
    QTest::newRow("ten digits and a blank") << "1234567890 " << QByteArray("identifierNumber=1234567890");
    QTest::newRow("eleven digits") << "12345678901" << QByteArray("identifierNumber=12345678901");
    QTest::newRow("nine digits") << "123456789" << QByteArray();
    QTest::newRow("twelve digits") << "123456789012" << QByteArray();
    // The length of 11 is right, so only the check for digits can stop this one.
    QTest::newRow("letter inside") << "1234567890A" << QByteArray();
}

void TestPanelProvider::taxpayerLookupOnlyForTenOrElevenDigits()
{
    QFETCH(QString, number);
    QFETCH(QByteArray, query);
    Fixture f;
    const Json profile = {{"found", true}, {"taxOffice", {{"code", "034"}, {"name", "Kadıköy"}}}};
    // An answer is ready for the refused numbers as well, so a missing request comes from the
    // lookup itself and not from the server.
    f.server.on("GET", apiRoute(kProfile), envelopeOk(profile));
    // Stands for the result of an earlier lookup. A number that is refused must clear it, or the
    // page would show one taxpayer's data beside another's number.
    f.sales().providerTaxpayerProfile.set(Json{{"found", false}});
    const std::optional<Json> answer = awaitTask(f.sales().loadProviderTaxpayerProfile(number));
    const QList<RecordedRequest> reads = f.server.requestsTo("GET", apiRoute(kProfile));
    if (query.isEmpty()) {
        QVERIFY(!answer);
        QVERIFY(reads.isEmpty());
        QVERIFY(f.sales().providerTaxpayerProfile.get() == Json::object());
    } else {
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.front().rawQuery, query);
        // An empty optional turns into a null Json here, which differs from the profile, so a
        // missing answer fails the check without being opened.
        QVERIFY(answer.value_or(Json()) == profile);
    }
    // Checked in both branches: a lookup that stops early must not leave the flag up.
    QVERIFY(!f.sales().taxpayerProfileLoading.get());
}

void TestPanelProvider::missingLinkIsNoError()
{
    Fixture f;
    // An older link is set first, so that the check below shows it being removed and not just
    // never filled.
    f.sales().providerInfo.set(Json{{"integration", {{"status", "ACTIVE"}}}});
    // This 404 code means the company has no link yet, which is an ordinary state: the info
    // becomes an empty object and no error is shown.
    f.server.on("GET", apiRoute(kLink),
                envelopeFail(404, QStringLiteral("MYSOFT_INTEGRATION_NOT_FOUND"), QStringLiteral("yok")));
    awaitTask(f.sales().loadProviderInfo());
    QVERIFY(f.sales().providerInfo.get() == Json::object());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelProvider::companySwitchKeepsCatalogues()
{
    Fixture f;
    // The fields are filled directly, without a server. The first three describe the company and
    // must go; the tax offices and cities are the same for every company and must stay.
    f.sales().providerInfo.set(Json{{"company", {{"taxNumber", "1"}}}});
    f.sales().providerReferenceReadiness.set(Json{{"ready", true}});
    f.sales().providerOnboardingPreview.set(Json{{"mode", "LINK_EXISTING"}});
    f.sales().referenceTaxOffices.assign({Json{{"code", "034"}}});
    f.sales().referenceCities.assign({Json{{"code", "34"}}});
    // Called on the core, yet it has to reach the sales controller's company fields too.
    f.core().clearCompanyData();
    QVERIFY(f.sales().providerInfo.get() == Json::object());
    QVERIFY(f.sales().providerReferenceReadiness.get() == Json::object());
    QVERIFY(f.sales().providerOnboardingPreview.get() == Json::object());
    QCOMPARE(f.sales().referenceTaxOffices.size(), std::size_t(1));
    QCOMPARE(f.sales().referenceCities.size(), std::size_t(1));
}

// The preview is a POST that carries no idempotency key, unlike the onboarding itself.
void TestPanelProvider::previewWithoutKey()
{
    Fixture f;
    const Json preview = {{"mode", "LINK_EXISTING"}, {"existingTenant", {{"shortName", "Anadolu"}}}};
    f.server.on("POST", apiRoute(kPreview), envelopeOk(preview));
    const std::optional<Json> answer = awaitTask(f.sales().previewProviderOnboarding(filledInput()));
    QVERIFY(answer.value_or(Json()) == preview);
    // The answer is both returned to the caller and kept in the field, and the two must agree.
    QVERIFY(f.sales().providerOnboardingPreview.get() == preview);
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kPreview));
    QCOMPARE(posts.size(), 1);
    QVERIFY(posts.front().header("Idempotency-Key").isEmpty());
    // Compared as text, so the order of the fields counts too, along with the trimmed number, the
    // Turkish letters in UTF-8 and the two default flags.
    QCOMPARE(QString::fromUtf8(posts.front().body),
             QStringLiteral(R"({"registerNo":"12345","email":"info@anadolu.test","shortName":"Anadolu",)"
                            R"("taxOfficeCode":"034","taxOfficeName":"Kadıköy","includeAddress":true,)"
                            R"("addTariffToTenant":false})"));
    QVERIFY(!f.sales().providerOnboardingBusy.get());
}

// Only LINK_EXISTING gives the "linked" title; CREATE_NEW and an answer without a mode both give
// the "created" one.
void TestPanelProvider::onboardBodyKeyAndReloads_data()
{
    QTest::addColumn<Json>("data");
    QTest::addColumn<QString>("title");
    QTest::newRow("existing linked") << Json{{"mode", "LINK_EXISTING"}} << "Mevcut Sağlayıcı Firması Bağlandı";
    QTest::newRow("new record") << Json{{"mode", "CREATE_NEW"}} << "Sağlayıcı Firma Kaydı Oluşturuldu";
    QTest::newRow("no mode") << Json::object() << "Sağlayıcı Firma Kaydı Oluşturuldu";
}

void TestPanelProvider::onboardBodyKeyAndReloads()
{
    QFETCH(Json, data);
    QFETCH(QString, title);
    Fixture f;
    f.server.on("POST", apiRoute(kOnboard), envelopeOk(data));
    const Json link = {{"integration", {{"status", "ACTIVE"}}}};
    const Json readiness = {{"ready", true}};
    // The two reloads get answers that can be told from the empty start values, so the checks
    // below show that both were read and stored.
    f.server.on("GET", apiRoute(kLink), envelopeOk(link));
    f.server.on("GET", apiRoute(kReadiness), envelopeOk(readiness));
    // The identifier is typed with blanks around it and must go out as 1234567890 in
    // confirmIdentifierNumber.
    QVERIFY(awaitTask(f.sales().onboardProvider(filledInput(), QStringLiteral(" 1234567890 "))));
    // Both reloads are done by the time the onboarding answers.
    QVERIFY(f.sales().providerInfo.get() == link);
    // Read directly, without waiting: a reload left running in the background could still be empty
    // at this point.
    QVERIFY(f.sales().providerReferenceReadiness.get() == readiness);
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kOnboard));
    QCOMPARE(posts.size(), 1);
    QVERIFY(!posts.front().header("Idempotency-Key").isEmpty());
    // Only the end of the body is compared, since previewWithoutKey checks the shared fields. The
    // two confirmation fields follow after them.
    QVERIFY(QString::fromUtf8(posts.front().body)
                .endsWith(QStringLiteral(R"("includeAddress":true,"addTariffToTenant":false,)"
                                         R"("confirmProviderWrite":true,"confirmIdentifierNumber":"1234567890"})")));
    // The reloads must not add notices of their own.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, title);
    QVERIFY(!f.sales().providerOnboardingBusy.get());
}

// The preview sends no key and the onboarding does, but both must be refused in the same way when
// there is no connection.
void TestPanelProvider::offlineProviderWritesRefused_data()
{
    QTest::addColumn<bool>("onboard");
    QTest::newRow("preview") << false;
    QTest::newRow("onboard") << true;
}

void TestPanelProvider::offlineProviderWritesRefused()
{
    QFETCH(bool, onboard);
    Fixture f;
    f.sales().providerOnboardingPreview.set(Json{{"mode", "LINK_EXISTING"}});
    f.goOffline();
    // The first refused connection marks the client offline; the answer is the same either way.
    awaitTask(f.sales().loadProviderInfo());
    // Drops whatever the failed read above has reported, so the single notice counted below
    // belongs to the write.
    f.notifier.notices.clear();
    // Starts as true, so the false expected below can only come from the call.
    bool done = true;
    if (onboard)
        done = awaitTask(f.sales().onboardProvider(filledInput(), QStringLiteral("1234567890")));
    else
        done = awaitTask(f.sales().previewProviderOnboarding(filledInput())).has_value();
    QVERIFY(!done);
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    // Nothing may be kept for later: a replay would write to the provider at a time the user did
    // not choose.
    QVERIFY(f.outboxBodies().empty());
    QVERIFY(!f.sales().providerOnboardingBusy.get());
}

// Creating a company offline fails at once and leaves no entry in the outbox.
void TestPanelProvider::companyCreationNeverQueued()
{
    Fixture f;
    f.goOffline();
    awaitTask(f.sales().loadProviderInfo());
    // As above, the notices of the failed read are removed before the creation is tried.
    f.notifier.notices.clear();
    const std::optional<Json> created =
        awaitTask(f.sales().createSelfServiceCompany(Json{{"legalName", "Yeni Firma"}}));
    QVERIFY(!created);
    QVERIFY(f.outboxBodies().empty());
    QCOMPARE(f.notifier.notices.size(), 1);
    // The creation reports under its own title, not under the connection notice the provider
    // writes use.
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Firma oluşturulamadı"));
    // The flag must come down after a failure too, or the form would stay busy.
    QVERIFY(!f.sales().selfServiceCompanyCreating.get());
}

void TestPanelProvider::selfServiceReview_data()
{
    QTest::addColumn<Json>("entryReview");
    QTest::addColumn<Json>("expected");
    const Json review = {{"status", "PENDING"}};
    QTest::newRow("map") << review << review;
    // A null stands for "no such field": the test then leaves the key out of the company.
    QTest::newRow("missing") << Json() << Json::object();
    // A plain text in place of the map must read as an empty object, so callers can look up fields
    // without checking the type first.
    QTest::newRow("not a map") << Json("APPROVED") << Json::object();
}

void TestPanelProvider::selfServiceReview()
{
    QFETCH(Json, entryReview);
    QFETCH(Json, expected);
    Fixture f;
    // Changes a copy of the current company and sets it back, so its other fields stay as the
    // fixture made them.
    Json entry = f.core().currentCompany.get();
    if (!entryReview.is_null())
        entry["selfServiceReview"] = entryReview;
    f.core().currentCompany.set(entry);
    QVERIFY(f.sales().currentSelfServiceReview() == expected);
}

KORVANE_TEST_MAIN(TestPanelProvider)

} // namespace tst_panelprovider
#include "tst_panelprovider.moc"
