// The company self-service form and its cards against the local server: the red box in both
// choices, the debounced taxpayer lookup (once per number, again after the choice comes back), a
// found profile filling tax office, city and district, a picked city emptying a typed district,
// the Turkish search of the picker, the body sent with a key, the busy create button, the cards
// on both dashboards, and pictures.
#include "layouts/panelPage/modules/moduleTestFixture.h"

#include "layouts/panelPage/modules/sales/selfServiceCompanyDialog.h"
#include "support/testEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace tst_selfservicecompany {

using namespace korvane;
using namespace korvane::test;

namespace {

// One constant for both the scripted route and the counted one, so profileReads() cannot count a
// path other than the one answered.
const QString kProfile = QStringLiteral("/reference-data/taxpayer-profile");

// The red box of a refused check.
QLabel *errorBox(const QWidget *dialog) { return dialog->findChild<QLabel *>(QStringLiteral("selfServiceError")); }

// Scripts every list the form reads before a form can be opened. Each test builds its own fixture,
// so request counts, notices and shared state start afresh and do not carry over from one test to
// the next.
struct Fixture : ModuleTestFixture
{
    // `firstReadFails`: the first read of the cities and of the tax offices is refused.
    explicit Fixture(bool firstReadFails = false)
    {
        server.on("GET", apiRoute(QStringLiteral("/reference-data/countries")),
                  envelopeOk(Json{{"items", {{{"id", "7"}, {"code", "TR"}}}}}));
        server.on("GET", apiRoute(QStringLiteral("/reference-data/currencies")),
                  envelopeOk(Json{{"items", {{{"code", "TRY"}}}}}));
        server.on("GET", apiRoute(QStringLiteral("/reference-data/units")),
                  envelopeOk(Json{{"items", {{{"code", "C62"}}}}}));
        for (const char *list : {"/reference-data/tax-offices", "/reference-data/cities"}) {
            // The refusal is queued before the good answer for the same route, and answers are
            // given in the order they were added. The first read gets 503 and the next one the
            // list, so this loop has to stay above the two good answers below.
            if (firstReadFails)
                server.on("GET", apiRoute(QString::fromLatin1(list)),
                          envelopeFail(503, "UNAVAILABLE", "Servis yanıt vermedi."));
        }
        server.on("GET", apiRoute(QStringLiteral("/reference-data/tax-offices")),
                  envelopeOk(Json{
                      {"items", {{{"code", "034"}, {"name", "Kadıköy"}}, {{"code", "016"}, {"name", "İnegöl"}}}}}));
        // The order matters: the picker shows the cities as they come, and the tests take the
        // first row to be BURSA.
        server.on("GET", apiRoute(QStringLiteral("/reference-data/cities")),
                  envelopeOk(
                      Json{{"items", {{{"code", "16"}, {"name", "BURSA"}}, {{"code", "34"}, {"name", "İSTANBUL"}}}}}));
        // The names are written in another case than in the lists, and the city has no code. The
        // form has to find its own entry by name, with Turkish rules for i and İ, and show that
        // entry's spelling.
        server.on("GET", apiRoute(kProfile),
                  envelopeOk(Json{{"found", true},
                                  {"taxOffice", {{"code", "034"}, {"name", "KADIKÖY"}}},
                                  {"suggestedAddress", {{"cityName", "istanbul"}, {"districtName", "Kadıköy"}}}}));
    }
    // This runs before the base class is taken down, so the client and the server still exist
    // while the last requests finish.
    ~Fixture() { waitForClientIdle(*api); }

    // open() returns at once, so the test goes on while the form is showing. A form that has
    // created its company is gone, so tests that get that far hold the result in a QPointer.
    SelfServiceCompanyDialog *openDialog()
    {
        auto *dialog = new SelfServiceCompanyDialog(panel->core(), panel->sales(), &host);
        dialog->open();
        return dialog;
    }
    int profileReads() const { return readsOf(kProfile); }
};

} // namespace

class TestSelfServiceCompany : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void redBoxInBothChoices_data();
    void redBoxInBothChoices();
    void lookupOncePerNumber();
    void profileFillsAndCityPickEmptiesDistrict();
    void pickerAfterFailedReadShowsTheData_data();
    void pickerAfterFailedReadShowsTheData();
    void escapeWaitsForTheCreation();
    void bodySentWithKey();
    void pressAfterLostAnswerKeepsTheKey();
    void createButtonBusy();
    void cardsOnDashboards();
    void screenshots();
};

void TestSelfServiceCompany::redBoxInBothChoices_data()
{
    // Each row fails exactly one check. The e-invoice row has a full ten-digit number, so the form
    // gets past the number and reaches the missing registry number.
    QTest::addColumn<bool>("eInvoice");
    QTest::addColumn<QString>("error");
    QTest::newRow("plain: nine digits") << false << "VKN/TCKN 10 veya 11 rakam olmalı.";
    QTest::newRow("e-invoice: no registry") << true << "E-Fatura için Ticaret Sicil No gerekli.";
}

void TestSelfServiceCompany::redBoxInBothChoices()
{
    QFETCH(bool, eInvoice);
    QFETCH(QString, error);
    Fixture f;
    SelfServiceCompanyDialog *dialog = f.openDialog();
    dialog->field("legalName")->setText(QStringLiteral("Anadolu Ticaret"));
    dialog->field("shortName")->setText(QStringLiteral("Anadolu"));
    dialog->field("taxNumber")->setText(eInvoice ? QStringLiteral("1234567890") : QStringLiteral("123456789"));
    if (eInvoice)
        dialog->findChild<QPushButton *>(QStringLiteral("selfServiceWillUse"))->click();
    // click() does nothing on a disabled button, so the press has to wait until the form allows
    // it.
    QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return errorBox(dialog)->isVisible(); }));
    QCOMPARE(errorBox(dialog)->text(), error);
    // The form refused by itself: nothing reached the server.
    QVERIFY(f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies"))).isEmpty());
}

void TestSelfServiceCompany::lookupOncePerNumber()
{
    Fixture f;
    SelfServiceCompanyDialog *dialog = f.openDialog();
    dialog->setEInvoice(true);
    QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
    // Choosing e-invoice is not enough to start a lookup; it needs a whole number as well.
    QCOMPARE(f.profileReads(), 0); // no number yet
    QLineEdit *tax = dialog->field("taxNumber");
    // Nine digits and then ten, with no event handled in between, as in quick typing. The two
    // changes have to end in a single lookup, after the pause of 650 ms.
    tax->setText(QStringLiteral("123456789"));
    tax->setText(QStringLiteral("1234567890"));
    QCOMPARE(dialog->lookupTimer()->interval(), 650);
    QVERIFY(dialog->lookupTimer()->isActive());
    QVERIFY(waitUntil([&] { return f.profileReads() == 1; }));
    // Nothing more is waiting to look up.
    QVERIFY(!dialog->lookupTimer()->isActive());
    // Once the client is idle, a second request would already have been counted, so the check
    // below does not pass merely for being early.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.profileReads(), 1);
    // The same number again: no second lookup once the pause is over.
    tax->setText(QStringLiteral("123456789"));
    tax->setText(QStringLiteral("1234567890"));
    // The pause has to run out before the reads are counted. Checked at once, the count would
    // still be 1 even if a second lookup was about to start.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->lookupTimer()->isActive(), 10000);
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.profileReads(), 1);
    // Off and on again: looked up again.
    dialog->setEInvoice(false);
    dialog->setEInvoice(true);
    QVERIFY(waitUntil([&] { return f.profileReads() == 2; }));
}

void TestSelfServiceCompany::profileFillsAndCityPickEmptiesDistrict()
{
    Fixture f;
    SelfServiceCompanyDialog *dialog = f.openDialog();
    // The number is typed while e-invoice is still off, so it is the choice that has to start the
    // lookup, with no further typing.
    dialog->field("taxNumber")->setText(QStringLiteral("1234567890"));
    dialog->setEInvoice(true);
    // The count rises when the request reaches the server, which can be before the answer has
    // filled the fields. That is why the button is awaited too.
    QVERIFY(waitUntil([&] { return f.profileReads() == 1 && dialog->saveButton()->isEnabled(); }));
    // The profile says "KADIKÖY"; the field shows the name as the list of tax offices writes it,
    // and the form keeps the code 034 next to it.
    QCOMPARE(dialog->field("taxOffice")->text(), QStringLiteral("Kadıköy"));
    QCOMPARE(dialog->field("city")->text(), QStringLiteral("İSTANBUL")); // "istanbul" finds "İSTANBUL"
    QCOMPARE(dialog->field("district")->text(), QStringLiteral("Kadıköy"));
    QCOMPARE(dialog->form().taxOfficeCode, QStringLiteral("034"));

    // The task ends with the picker still open, so the test can type into it and choose from it.
    ReferencePickerDialog *picker = awaitTask(dialog->pickCity());
    QVERIFY(picker);
    QTest::keyClicks(picker->search(), QStringLiteral("bur"));
    QCOMPARE(picker->list()->count(), 1);
    // The keys are added to the text already there, so the search is now "burxyz", which matches
    // no city.
    QTest::keyClicks(picker->search(), QStringLiteral("xyz"));
    QVERIFY(picker->emptyLabel()->isVisibleTo(picker));
    picker->search()->clear();
    QCOMPARE(picker->list()->count(), 2);
    // The click is sent as a signal, so the test does not depend on where the row lies on the
    // screen. Row 0 is BURSA.
    emit picker->list()->itemClicked(picker->list()->item(0));
    QCOMPARE(dialog->field("city")->text(), QStringLiteral("BURSA"));
    // Kadıköy came with İSTANBUL; left in place, it would be sent as a district of BURSA.
    QVERIFY(dialog->field("district")->text().isEmpty());
}

void TestSelfServiceCompany::pickerAfterFailedReadShowsTheData_data()
{
    // "button" is the object name of the button that opens the picker, and "first" is the whole
    // text of its first row: the name, a line break and the code.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("first");
    QTest::newRow("city") << "selfServiceCityPick"
                          << "BURSA\nKod: 16";
    QTest::newRow("tax office") << "selfServiceTaxOfficePick"
                                << "Kadıköy\nKod: 034";
}

// The first read of the lists failed, so they are empty: the picker reads them again and opens
// over what came back, not over the empty list.
void TestSelfServiceCompany::pickerAfterFailedReadShowsTheData()
{
    QFETCH(QString, button);
    QFETCH(QString, first);
    Fixture f(true);
    SelfServiceCompanyDialog *dialog = f.openDialog();
    dialog->setEInvoice(true);
    QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
    // Proves that both first reads really failed. The form could still be used by then, since the
    // save button was enabled above.
    QVERIFY(f.sales().referenceCities.empty());
    QVERIFY(f.sales().referenceTaxOffices.empty());
    auto *pick = dialog->findChild<QPushButton *>(button);
    QVERIFY(waitUntil([&] { return pick->isEnabled(); }));
    pick->click();
    ReferencePickerDialog *picker = nullptr;
    // The picker opens only after the second read has come back, so it is awaited and not expected
    // right after the click. The assignment inside the condition keeps the pointer for the checks
    // below.
    QVERIFY(waitUntil([&] { return (picker = dialog->findChild<ReferencePickerDialog *>()) != nullptr; }));
    QCOMPARE(picker->list()->count(), 2);
    QCOMPARE(picker->list()->item(0)->text(), first);
    QVERIFY(!picker->emptyLabel()->isVisibleTo(picker));
}

// Escape closes the form as "Kapat" does, and like "Kapat" not while the company is being created.
void TestSelfServiceCompany::escapeWaitsForTheCreation()
{
    Fixture f;
    // Closing may delete the form, and the QPointer then turns null instead of pointing at freed
    // memory.
    QPointer<SelfServiceCompanyDialog> dialog = f.openDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QLineEdit *name = dialog->field("legalName");
    name->setFocus();
    // Setting the shared flag directly keeps the form in the creating state for as long as the
    // test needs, without a request that could end too soon.
    f.sales().selfServiceCompanyCreating.set(true);
    QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("selfServiceClose"))->isEnabled());
    // The key goes to a text field, as it would while typing, so the field must not swallow it.
    QTest::keyClick(name, Qt::Key_Escape);
    // That something does not happen cannot be awaited. The short wait gives a wrong close the
    // time to show.
    QTest::qWait(50);
    QVERIFY(dialog && dialog->isVisible());
    f.sales().selfServiceCompanyCreating.set(false);
    QTest::keyClick(name, Qt::Key_Escape);
    // Deleted and merely hidden both count as closed.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
}

void TestSelfServiceCompany::bodySentWithKey()
{
    Fixture f;
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), envelopeOk(Json{{"id", "c9"}}));
    QPointer<SelfServiceCompanyDialog> dialog = f.openDialog();
    dialog->field("legalName")->setText(QStringLiteral("Anadolu Ticaret"));
    dialog->field("shortName")->setText(QStringLiteral("Anadolu"));
    dialog->field("taxNumber")->setText(QStringLiteral(" 1234567890 "));
    dialog->field("phone")->setText(QStringLiteral("0212"));
    // Pressed without waiting: the plain choice has to be ready as soon as the form opens. On a
    // disabled button the press would do nothing and the wait below would run out.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies"))).isEmpty(); }));
    const RecordedRequest post = f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies"))).front();
    QVERIFY(!post.header("Idempotency-Key").isEmpty());
    const Json body = Json::parse(post.body.toStdString());
    QCOMPARE(QString::fromStdString(jsonText(body["taxNumber"])), QStringLiteral("1234567890"));
    QCOMPARE(QString::fromStdString(jsonText(body["eDocumentIntent"])), QStringLiteral("WILL_NOT_USE"));
    // The plain choice leaves this part out altogether, rather than sending it empty.
    QVERIFY(!body.contains("providerOnboarding"));
    // The form closes and deletes itself once the company has been created.
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
}

// "/companies" is never kept on this computer: a press after a lost answer must be the same
// creation to the server, or the user would get a second company. A refusal settles the attempt.
void TestSelfServiceCompany::pressAfterLostAnswerKeepsTheKey()
{
    Fixture f;
    const QString companies = apiRoute(QStringLiteral("/companies"));
    // Never answered: the client's limit ends the first attempt, the request having arrived.
    ScriptedAnswer lost = envelopeOk(Json{{"id", "c8"}});
    // The test does not release this tag, so the answer stays held back. The request itself is
    // still recorded, which is how its key can be compared later.
    lost.holdTag = QStringLiteral("lost");
    // Set before the first press, so that the attempt gives up after 300 ms.
    f.api->setDefaultTimeoutMs(300);
    // Three answers for three presses, in this order: lost, refused, created.
    f.server.on("POST", companies, lost);
    f.server.on("POST", companies,
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Vergi no hatalı.")));
    f.server.on("POST", companies, envelopeOk(Json{{"id", "c9"}}));
    QPointer<SelfServiceCompanyDialog> dialog = f.openDialog();
    dialog->field("legalName")->setText(QStringLiteral("Anadolu Ticaret"));
    dialog->field("shortName")->setText(QStringLiteral("Anadolu"));
    dialog->field("taxNumber")->setText(QStringLiteral("1234567890"));
    dialog->field("phone")->setText(QStringLiteral("0212"));
    // The different keys in the order they were first sent. Repeats are dropped, so the size tells
    // how many separate creations the server has seen, not how many requests.
    const auto keys = [&] {
        QStringList sent;
        for (const RecordedRequest &post : f.server.requestsTo("POST", companies))
            sent.append(QString::fromLatin1(post.header("Idempotency-Key")));
        sent.removeDuplicates();
        return sent;
    };
    // "notices" is the total since the start of the test, not the number added by this press. The
    // creating flag must be off as well, or the next press would meet a busy form.
    const auto press = [&](int notices) {
        dialog->saveButton()->click();
        return waitUntil(
            [&] { return f.notifier.notices.size() == notices && !f.sales().selfServiceCompanyCreating.get(); });
    };
    QVERIFY(press(1));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("İşlem Sonucu Bilinmiyor"));
    // Back to a long limit, so that a slow computer does not turn the next two answers into lost
    // ones.
    f.api->setDefaultTimeoutMs(60000);
    QVERIFY(dialog);
    QVERIFY(press(2)); // refused
    // Two requests by now but one key: the press after the lost answer repeated the first attempt.
    QCOMPARE(keys().size(), 1);
    // press() is not used here, because success shows in the form going away and not in one more
    // notice.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return dialog.isNull(); })); // created
    // Three requests and two keys: after the refusal, the corrected company counts as a new
    // creation.
    QCOMPARE(keys().size(), 2);
    // A missing header would read as an empty text and still be counted as a key, so the size
    // alone would not show it.
    QVERIFY(!keys().at(0).isEmpty());
}

void TestSelfServiceCompany::createButtonBusy()
{
    Fixture f;
    CreateCompanyCard card(f.panel->core(), f.panel->sales());
    QCOMPARE(card.createButton()->text(), QStringLiteral("＋ FİRMAMI OLUŞTUR"));
    // The card already exists when the flag changes, so the new text proves that it follows the
    // shared state without being built again.
    f.sales().selfServiceCompanyCreating.set(true);
    QCOMPARE(card.createButton()->text(), QStringLiteral("◌ Oluşturuluyor..."));
    QVERIFY(!card.createButton()->isEnabled());
}

void TestSelfServiceCompany::cardsOnDashboards()
{
    Fixture f;
    SelfServiceDashboardSlot slot(f.panel->core(), f.panel->sales());
    QVERIFY(!slot.card()); // a company without a review
    // The company is changed on a copy and put back whole with set(), the step after which the
    // slot is expected to change its card.
    Json entry = f.core().currentCompany.get();
    entry["selfServiceReview"] = Json{{"status", "REJECTED"}};
    f.core().currentCompany.set(entry);
    // The cast gives null for another kind of card as well as for none, so this checks which card
    // it is and not just that there is one.
    QVERIFY(qobject_cast<SelfServiceReviewCard *>(slot.card()));
    // An empty company stands for a user without one, who is offered the creation card.
    f.core().currentCompany.set(Json::object());
    QVERIFY(qobject_cast<CreateCompanyCard *>(slot.card()));
}

// The form refused in both choices and the tax office picker, in both themes at the two widths a
// desktop shows them; the cards once.
void TestSelfServiceCompany::screenshots()
{
    Fixture f;
    for (const QSize size : {QSize(1200, 900), QSize(1920, 1080)}) {
        f.host.resize(size);
        f.showHost();
        // The width goes into the picture's name; otherwise the second size would overwrite the
        // pictures of the first.
        const QString at = QStringLiteral("-%1").arg(size.width());
        QVERIFY(shootInBothThemes(QStringLiteral("selfservice-plain-error") + at, [&]() -> QWidget * {
            SelfServiceCompanyDialog *plain = f.openDialog();
            // Nothing is filled in, so the press is certain to be refused. Returning null when the
            // box does not appear reports the failure instead of taking a picture of the wrong
            // state.
            plain->saveButton()->click();
            return waitUntil([&] { return errorBox(plain)->isVisible(); }) ? plain : nullptr;
        }));
        QVERIFY(shootInBothThemes(QStringLiteral("selfservice-einvoice-error") + at, [&]() -> QWidget * {
            SelfServiceCompanyDialog *dialog = f.openDialog();
            dialog->field("taxNumber")->setText(QStringLiteral("1234567890"));
            dialog->setEInvoice(true);
            // A filled city shows that the profile has arrived. Without this wait, the picture
            // could show the fields before or after filling, depending on timing.
            if (!waitUntil(
                    [&] { return dialog->saveButton()->isEnabled() && dialog->field("city")->text().size() > 0; }))
                return nullptr;
            dialog->saveButton()->click();
            return waitUntil([&] { return errorBox(dialog)->isVisible(); }) ? dialog : nullptr;
        }));
        // Kept outside the function because the picker belongs to this form, which has to live
        // until the picture is taken. The function may run again for the other theme, so it first
        // deletes the form of the previous run.
        QPointer<SelfServiceCompanyDialog> owner;
        QVERIFY(shootInBothThemes(QStringLiteral("selfservice-taxoffice-picker") + at, [&]() -> QWidget * {
            delete owner.data();
            owner = f.openDialog();
            owner->setEInvoice(true);
            if (!waitUntil([&] { return owner->saveButton()->isEnabled(); }))
                return nullptr;
            ReferencePickerDialog *picker = awaitTask(owner->pickTaxOffice());
            // The list writes "İnegöl". Searching in capitals puts the Turkish case rules into the
            // picture as well.
            if (picker)
                picker->search()->setText(QStringLiteral("İNEGÖL"));
            return picker;
        }));
        // The last form has no later run to delete it. If it has already gone, the pointer is null
        // and the delete does nothing.
        delete owner.data();
    }
    Json entry = f.core().currentCompany.get();
    // A review still pending whose provider step failed, so the card has to fit both the status
    // and the failure message.
    entry["selfServiceReview"] = Json{{"status", "PENDING"},
                                      {"wantsEDocument", true},
                                      {"providerSyncStatus", "FAILED"},
                                      {"providerSyncMessage", "Mysoft kaydı reddetti."}};
    f.core().currentCompany.set(entry);
    SelfServiceReviewCard review(f.sales().currentSelfServiceReview());
    review.resize(640, 200);
    QVERIFY(saveTestPicture(&review, QStringLiteral("selfservice-review-card")));
    // Both helpers return lists of what they found, so an empty sum means no cut text and no
    // overlapping buttons, and a failure shows what was found.
    QCOMPARE(cutTexts(&review) + overlappingButtons(&review), QStringList());
    CreateCompanyCard create(f.panel->core(), f.panel->sales());
    // The card stands alone, with no dashboard to lay it out, so its size is given here. The check
    // for cut texts holds for this size.
    create.resize(640, 320);
    QVERIFY(saveTestPicture(&create, QStringLiteral("selfservice-create-card")));
    QCOMPARE(cutTexts(&create) + overlappingButtons(&create), QStringList());
}

KORVANE_TEST_MAIN(TestSelfServiceCompany)

} // namespace tst_selfservicecompany
#include "tst_selfservicecompany.moc"
