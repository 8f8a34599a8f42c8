// The provider status screen and its onboarding dialog against the local server: the three link
// states with chip, cells and buttons, the readiness card and error box; the dialog's reads in
// order and its prefill, a preview that every input edit throws away, the confirmation and the
// reloads before it closes; how the shell reaches "api"; and pictures of it all.
#include "layouts/panelPage/modules/moduleTestFixture.h"

#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/sales/integrationModule.h"
#include "layouts/panelPage/modules/sales/providerOnboardingDialog.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tst_integrationmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The right the fixture's user holds in each test here.
const QStringList kRights = {QStringLiteral("integration.manage")};
const QString kLink = QStringLiteral("/companies/c1/integrations/mysoft");
const QString kReadiness = QStringLiteral("/companies/c1/integrations/mysoft/reference-readiness");
const QString kPreview = QStringLiteral("/companies/c1/integrations/mysoft/preview");
const QString kOnboard = QStringLiteral("/companies/c1/integrations/mysoft/onboard");

// Only the city varies, and "ready" follows it, so a refusal in a test can have no other cause
// among the references. For an unmatched city the "matched" key is left out instead of being set
// to false; the code under test has to read a missing key as not matched.
Json readiness(bool cityMatched)
{
    Json city = {{"providerCode", "34"}, {"providerName", "İSTANBUL"}};
    if (cityMatched)
        city["matched"] = true;
    return Json{{"ready", cityMatched},
                {"references",
                 {{"country", {{"matched", true}, {"providerCode", "TR"}}},
                  {"city", city},
                  {"taxOffice", {{"matched", true}, {"providerName", "Kadıköy"}}},
                  {"currency", {{"matched", true}, {"providerCode", "TRY"}, {"providerName", "Türk Lirası"}}},
                  {"unitCatalog", {{"matched", true}, {"count", 120}}},
                  {"taxOfficeCatalog", {{"matched", true}, {"count", 0}}}}}};
}

// A link with every part the status card can show: company, tenant id, last success and an error.
// The error text carries the provider's own name, which linkStates expects to see replaced on the
// screen.
const Json kPassiveLink = {{"company", {{"legalName", "Anadolu Demo Ticaret A.Ş."}, {"taxNumber", "1234567890"}}},
                           {"integration",
                            {{"status", "PASSIVE"},
                             {"externalTenantId", "T-991"},
                             {"lastSuccessAt", "2026-03-01T08:00:00Z"},
                             {"lastErrorMessage", "Mysoft servisine ulaşılamadı."}}}};

struct Fixture : ModuleTestFixture
{
    Fixture() : ModuleTestFixture(kRights) {}
    // A derived destructor runs before its base is torn down, so the client and the server still
    // exist here. Waiting until the client is idle keeps a late reply from reaching objects that
    // are already gone.
    ~Fixture() { waitForClientIdle(*api); }

    // Has to be called before the dialog is opened, because the dialog starts reading at once. It
    // answers the company, four catalogues and the readiness; passing false gives the readiness
    // with the unmatched city.
    void serveDialogReads(bool cityMatched = true)
    {
        server.on("GET", apiRoute(QStringLiteral("/companies/c1")),
                  envelopeOk(Json{{"id", "c1"},
                                  {"tradeRegistryNo", "998877"},
                                  {"email", "info@anadolu.test"},
                                  {"shortName", "Anadolu"},
                                  {"taxNumber", "1234567890"},
                                  {"taxOffice", "KADIKÖY"}}));
        // The brace levels matter: the inner pairs build one object with "id" and "code", and the
        // pair around it makes a list of one. With one level fewer, "items" would be the object
        // itself.
        server.on("GET", apiRoute(QStringLiteral("/reference-data/countries")),
                  envelopeOk(Json{{"items", {{{"id", 1}, {"code", "TR"}}}}}));
        server.on("GET", apiRoute(QStringLiteral("/reference-data/currencies")),
                  envelopeOk(Json{{"items", {{{"code", "TRY"}}}}}));
        server.on("GET", apiRoute(QStringLiteral("/reference-data/units")),
                  envelopeOk(Json{{"items", {{{"code", "C62"}}}}}));
        server.on("GET", apiRoute(QStringLiteral("/reference-data/tax-offices")),
                  envelopeOk(
                      Json{{"items", {{{"code", "035"}, {"name", "Moda"}}, {{"code", "034"}, {"name", "Kadıköy"}}}}}));
        server.on("GET", apiRoute(kReadiness), envelopeOk(readiness(cityMatched)));
    }

    // Returns null when the reads don't finish in time, so a caller has to check the result before
    // using it. The dialog can delete itself on closing; a test that goes that far keeps the
    // result in a QPointer.
    ProviderOnboardingDialog *openLoadedDialog(IntegrationModule *screen)
    {
        ProviderOnboardingDialog *dialog = screen->openOnboarding();
        return waitUntil([&] { return !dialog->loading(); }) ? dialog : nullptr;
    }
};

// Returns a list so that a test can count: it shows a button that is missing as well as one that
// was built twice.
QList<QPushButton *> buttonsNamed(QWidget *root, const QString &name)
{
    return root->findChildren<QPushButton *>(name);
}

} // namespace

// Each test, and each row of a table, builds its own Fixture with a fresh server and store. Some
// tests go the whole way through clicks and served replies; others put a value straight into the
// store that f.sales() returns and check that the screen or the dialog follows. Stubs and prepared
// answers have to be in place before the step that uses them.
class TestIntegrationModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkStates_data();
    void linkStates();
    void setupDisabledWhileOnboarding();
    void onboardingPrefillsAndPreviews();
    void inputEditDropsPreview_data();
    void inputEditDropsPreview();
    void unmatchedCityStopsPreview();
    void confirmationSendsAndReloadsBeforeClosing();
    void escapeWaitsForTheRequest();
    void reached();
    void screenshots();
};

void TestIntegrationModule::linkStates_data()
{
    QTest::addColumn<Json>("link");
    QTest::addColumn<QString>("chip"); // "" without one
    QTest::addColumn<int>("setupButtons");
    QTest::addColumn<bool>("cells");
    QTest::addColumn<bool>("errorBox");
    QTest::newRow("no link") << Json::object() << "" << 1 << false << false;
    // An error message of a single dash counts as none, so the error box must stay away. An active
    // link offers no setup button, while the passive one below still does.
    QTest::newRow("active") << Json{{"integration", {{"status", "ACTIVE"}, {"lastErrorMessage", "-"}}}} << "Aktif" << 0
                            << true << false;
    QTest::newRow("passive with error") << kPassiveLink << "Pasif" << 1 << true << true;
}

void TestIntegrationModule::linkStates()
{
    QFETCH(Json, link);
    QFETCH(QString, chip);
    QFETCH(int, setupButtons);
    QFETCH(bool, cells);
    QFETCH(bool, errorBox);
    Fixture f;
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    QVERIFY(screen);
    // Link and readiness go straight into the store, after the screen has opened. Waiting for the
    // client afterwards lets any request still running finish, so the checks see the settled card
    // and not a passing state.
    f.sales().providerInfo.set(link);
    f.sales().providerReferenceReadiness.set(readiness(false));
    QVERIFY(waitForClientIdle(*f.api));
    QWidget *card = screen->statusCard();
    auto *chipLabel = card->findChild<QLabel *>(QStringLiteral("integrationChip"));
    // A missing label gives a null string, which Qt compares as equal to an empty one, so the row
    // without a chip needs no branch of its own.
    QCOMPARE(chipLabel ? chipLabel->text() : QString(), chip);
    QCOMPARE(buttonsNamed(card, QStringLiteral("integrationSetup")).size(), setupButtons);
    QCOMPARE(card->findChild<QWidget *>(QStringLiteral("integrationCells")) != nullptr, cells);
    // The readiness card only stands beside a link.
    QCOMPARE(card->findChild<QWidget *>(QStringLiteral("integrationReadinessCard")) != nullptr, cells);
    auto *error = card->findChild<QLabel *>(QStringLiteral("integrationErrorBox"));
    QCOMPARE(error != nullptr, errorBox);
    // The stored message begins with the provider's own name; the box has to show the neutral name
    // in its place.
    if (error)
        QVERIFY(error->text().contains(QStringLiteral("MYS AltYapı Sağlayıcı servisine ulaşılamadı.")));
}

void TestIntegrationModule::setupDisabledWhileOnboarding()
{
    Fixture f;
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    // The flag alone has to disable the button. Nothing is waited for after it is set, so the
    // screen must react within the call. No link is served here, which is why there is a setup
    // button to look at.
    f.sales().providerOnboardingBusy.set(true);
    const QList<QPushButton *> setup = buttonsNamed(screen->statusCard(), QStringLiteral("integrationSetup"));
    QCOMPARE(setup.size(), 1);
    QVERIFY(!setup.front()->isEnabled());
}

void TestIntegrationModule::onboardingPrefillsAndPreviews()
{
    Fixture f;
    f.serveDialogReads();
    f.server.on("POST", apiRoute(kPreview),
                envelopeOk(Json{{"mode", "LINK_EXISTING"}, {"existingTenant", {{"shortName", "ANADOLU"}}}}));
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    ProviderOnboardingDialog *dialog = f.openLoadedDialog(screen);
    QVERIFY(dialog);
    // The company is read before the catalogues and the readiness.
    const QStringList lines = f.requestLines();
    QVERIFY(lines.indexOf(QStringLiteral("GET /companies/c1"))
            < lines.indexOf(QStringLiteral("GET /reference-data/countries")));
    QCOMPARE(dialog->registerNo()->text(), QStringLiteral("998877"));
    QCOMPARE(dialog->email()->text(), QStringLiteral("info@anadolu.test"));
    QCOMPARE(dialog->shortName()->text(), QStringLiteral("Anadolu"));
    // The combo box carries the office's code as its data, so this shows that the company's office
    // name was matched to the right catalogue entry, not merely displayed.
    QCOMPARE(dialog->taxOffice()->currentData().toString(), QStringLiteral("034"));
    // Confirming is offered only once a preview exists. The click below sends the request, and the
    // button appears when the served reply has arrived.
    QVERIFY(!dialog->confirmButton()->isVisible());
    dialog->previewButton()->click();
    QVERIFY(waitUntil([&] { return dialog->confirmButton()->isVisible(); }));
    // A preview that succeeds is silent; a notice here would mean that a check or the request had
    // failed.
    QVERIFY(f.notifier.notices.isEmpty());
}

// The column holds object names, by which the test finds the widget, so renaming a widget in the
// dialog breaks its row.
void TestIntegrationModule::inputEditDropsPreview_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("Ticaret Sicil No") << "onboardRegisterNo";
    QTest::newRow("Firma E-posta") << "onboardEmail";
    QTest::newRow("Kısa Ad") << "onboardShortName";
    QTest::newRow("address box") << "onboardIncludeAddress";
    QTest::newRow("tariff box") << "onboardAddTariff";
    QTest::newRow("tax office") << "onboardTaxOffice";
}

void TestIntegrationModule::inputEditDropsPreview()
{
    QFETCH(QString, input);
    Fixture f;
    f.serveDialogReads();
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    ProviderOnboardingDialog *dialog = f.openLoadedDialog(screen);
    QVERIFY(dialog);
    // Putting the preview into the store skips the request. The confirm button has to show at
    // once, since the next line doesn't wait.
    f.sales().providerOnboardingPreview.set(Json{{"mode", "NEW"}});
    QVERIFY(dialog->confirmButton()->isVisible());
    // The widget's type decides how it is edited; a name that is neither a line edit nor a check
    // box falls through to the tax office. That case needs a prefilled office that isn't at index
    // 0, because a combo box signals no change when it is set to the index it already has.
    if (auto *edit = dialog->findChild<QLineEdit *>(input))
        QTest::keyClicks(edit, QStringLiteral("X"));
    else if (auto *box = dialog->findChild<QCheckBox *>(input))
        box->click();
    else
        dialog->taxOffice()->setCurrentIndex(0);
    // Both the stored preview and the button have to go with the edit itself. Otherwise a user
    // could confirm input that differs from what was previewed.
    QVERIFY(f.sales().providerOnboardingPreview.get().empty());
    QVERIFY(!dialog->confirmButton()->isVisible());
}

void TestIntegrationModule::unmatchedCityStopsPreview()
{
    Fixture f;
    f.serveDialogReads(false);
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    ProviderOnboardingDialog *dialog = f.openLoadedDialog(screen);
    QVERIFY(dialog);
    // The city comes second, after the country. Its line names the provider's code and city even
    // though the match is missing, so the user can see which entry is meant.
    QVERIFY(dialog->referenceLines().at(1).contains(QStringLiteral("34 · İSTANBUL")));
    dialog->previewButton()->click();
    // The notice is waited for first. Checking straight after the click that no request went out
    // would also pass if the click had not been handled yet.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Referans Eşleşmesi Eksik"));
    QCOMPARE(f.notifier.notices.front().message,
             QStringLiteral("Ülke, şehir ve para birimi MYS AltYapı Sağlayıcı referanslarıyla eşleşmeden gerçek firma "
                            "kaydı gönderilemez."));
    // The dialog refuses on its own: the preview request is never sent, so the provider is not
    // asked at all.
    QVERIFY(f.server.requestsTo("POST", apiRoute(kPreview)).isEmpty());
}

void TestIntegrationModule::confirmationSendsAndReloadsBeforeClosing()
{
    Fixture f;
    f.serveDialogReads();
    f.server.on("POST", apiRoute(kOnboard), envelopeOk(Json{{"mode", "LINK_EXISTING"}}));
    f.server.on("GET", apiRoute(kLink), envelopeOk(Json{{"integration", {{"status", "ACTIVE"}}}}));
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    // The dialog is deleted when it closes. A QPointer turns null at that moment, which the test
    // uses further down as the sign that it has closed.
    QPointer<ProviderOnboardingDialog> dialog = f.openLoadedDialog(screen);
    QVERIFY(dialog);
    f.sales().providerOnboardingPreview.set(Json{{"mode", "LINK_EXISTING"}});

    // Refused: nothing is sent and the preview stays.
    f.confirmer.answers.push_back(false);
    dialog->confirmButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    // The preview's mode picks the question: with LINK_EXISTING it asks about connecting an
    // existing company.
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Mevcut Firma Bağlansın mı?"));
    QVERIFY(f.server.requestsTo("POST", apiRoute(kOnboard)).isEmpty());
    QVERIFY(!f.sales().providerOnboardingPreview.get().empty());

    // The answer is queued before the click, as the refusal was, so that it is there when the
    // dialog asks.
    f.confirmer.answers.push_back(true);
    bool linkShownWhileOpen = false;
    // The destroyed signal is the last moment at which the order can be seen. The slot notes
    // whether the card already shows the active link and the readiness is filled; had the dialog
    // closed before the link was reloaded, the chip would still be missing.
    QObject::connect(dialog, &QObject::destroyed, screen, [&] {
        const auto *chip = screen->statusCard()->findChild<QLabel *>(QStringLiteral("integrationChip"));
        linkShownWhileOpen = chip && chip->text() == QStringLiteral("Aktif")
                             && !f.sales().providerReferenceReadiness.get().empty();
    });
    dialog->confirmButton()->click();
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    QVERIFY(linkShownWhileOpen);
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kOnboard));
    // Exactly one request: the refused attempt sent nothing and the accepted one is not repeated.
    QCOMPARE(posts.size(), 1);
    // The body is compared as text, so the order of the keys counts: the two confirmation fields
    // have to come last. The number is the tax number from the served company, not something typed
    // in the dialog.
    QVERIFY(QString::fromUtf8(posts.front().body)
                .endsWith(QStringLiteral(R"("confirmProviderWrite":true,"confirmIdentifierNumber":"1234567890"})")));
}

// Escape closes the dialog as "Kapat" does, and like "Kapat" not while a request runs.
void TestIntegrationModule::escapeWaitsForTheRequest()
{
    Fixture f;
    f.serveDialogReads();
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    QPointer<ProviderOnboardingDialog> dialog = f.openLoadedDialog(screen);
    QVERIFY(dialog);
    // Key events and focus need a window that is really on the screen, so the test waits for that
    // before it sets the focus.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->registerNo()->setFocus();
    f.sales().providerOnboardingBusy.set(true);
    QVERIFY(!dialog->closeButton()->isEnabled());
    QTest::keyClick(dialog->registerNo(), Qt::Key_Escape);
    // That nothing happens can't be waited for as a condition. The short pause gives a wrongly
    // accepted Escape time to close the dialog before the check.
    QTest::qWait(50);
    QVERIFY(dialog && dialog->isVisible());
    // The same key on the same field now has to work. This shows that the running request held the
    // first press back, and not a lost focus.
    f.sales().providerOnboardingBusy.set(false);
    QTest::keyClick(dialog->registerNo(), Qt::Key_Escape);
    // Hidden and deleted both count as closed, as deletion may follow a little later.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
}

// Covers the module switch in the default and the professional frame, then the way through the
// sidebar and the quick command, where "MYS" is the text passed along.
void TestIntegrationModule::reached()
{
    Fixture f;
    QVERIFY(f.switchShows<IntegrationModule>(QStringLiteral("api")));
    QVERIFY(f.switchShows<IntegrationModule>(QStringLiteral("api"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<IntegrationModule>(f, QStringLiteral("api"), QStringLiteral("MYS")));
}

// The screen without and with a link, and the dialog with a preview, in both themes at the
// two widths a desktop shows them.
void TestIntegrationModule::screenshots()
{
    Fixture f;
    f.serveDialogReads();
    IntegrationModule *screen = f.openModule<IntegrationModule>(QStringLiteral("api"));
    // One fixture serves both sizes, so the second round starts with the link and readiness left
    // by the first. They are emptied at the top of the round, or the picture without a link would
    // show the passive one.
    for (const QSize size : {QSize(1200, 900), QSize(1920, 1080)}) {
        f.host.resize(size);
        // The width becomes part of the picture's name, as in "integration-passive-1200", so that
        // the second size doesn't overwrite the first.
        const QString at = QStringLiteral("-%1").arg(size.width());
        f.sales().providerInfo.set(Json::object());
        f.sales().providerReferenceReadiness.set(Json::object());
        QVERIFY(shootInBothThemes(f.page(), QStringLiteral("integration-no-link") + at));
        f.sales().providerInfo.set(kPassiveLink);
        f.sales().providerReferenceReadiness.set(readiness(false));
        QVERIFY(shootInBothThemes(f.page(), QStringLiteral("integration-passive") + at));
        // The dialog is opened inside the callback, so it is made when the picture is taken and
        // not beforehand. A null result reports that its reads did not finish.
        QVERIFY(shootInBothThemes(QStringLiteral("integration-onboarding-preview") + at, [&]() -> QWidget * {
            ProviderOnboardingDialog *dialog = f.openLoadedDialog(screen);
            if (!dialog)
                return nullptr;
            // Adds an existing tenant and a warning, which the other tests' previews don't carry
            // together, so the picture shows these parts too. The braces around the single text
            // make "warnings" a list of one.
            f.sales().providerOnboardingPreview.set(
                Json{{"mode", "LINK_EXISTING"},
                     {"existingTenant", {{"tenantName", "ANADOLU DEMO"}, {"vknTckn", "1234567890"}}},
                     {"warnings", {"Mysoft adres doğrulaması yapılmadı."}}});
            return dialog;
        }));
    }
}

KORVANE_TEST_MAIN(TestIntegrationModule)

} // namespace tst_integrationmodule
#include "tst_integrationmodule.moc"
