// The provider and self-service decisions: the onboarding's and the self-service form's checks in
// their order, the bodies, the Turkish-aware reference search ("İ" included), the status screen's
// chip, cells and readiness cells, and the review card by status and provider line.
#include "components/panelComponent/rules/providerRules.h"
#include "layouts/panelPage/modules/sales/integrationRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_integrationrules {

using namespace korvane;

namespace {

// Marks the three references the onboarding check needs as matched. It is const and shared by the
// rows, so a row that wants a gap edits the copy held in its own check input.
const Json kReady = {
    {"references",
     {{"country", {{"matched", true}}}, {"city", {{"matched", true}}}, {"currency", {{"matched", true}}}}}};

// Builds an input that passes the whole onboarding check. Each row then changes at most one field,
// so the title that comes back belongs to that field alone. A new check in the rules needs a
// passing value here, or the rows that expect "" start to fail.
ProviderOnboardingCheckInput goodOnboarding()
{
    ProviderOnboardingCheckInput check;
    check.taxNumber = QStringLiteral("1234567890");
    check.input.registerNo = QStringLiteral("12345");
    check.input.email = QStringLiteral("a@b");
    // 52 characters as typed, 50 once the outer spaces are gone. The first row expects this to
    // pass, which fixes that the limit is applied to the trimmed name and that 50 itself is
    // allowed.
    check.input.shortName = QStringLiteral(" ") + QString(50, u'K') + QStringLiteral(" ");
    check.readiness = kReady;
    check.taxOfficeChosen = true;
    return check;
}

// Builds a form that passes with and without e-invoice; only the flag differs. The checks break
// one field of it at a time, and selfServiceBody() sends it unchanged, so editing a value here
// also changes both expected bodies.
SelfServiceForm goodForm(bool eInvoice)
{
    SelfServiceForm form;
    form.legalName = QStringLiteral("Anadolu Ticaret");
    form.shortName = QStringLiteral("Anadolu");
    // The outer spaces are there on purpose: the check has to accept them and the expected bodies
    // hold "1234567890" without them.
    form.taxNumber = QStringLiteral(" 1234567890 ");
    form.eInvoice = eInvoice;
    form.tradeRegistryNo = QStringLiteral("123");
    form.email = QStringLiteral("info@anadolu.test");
    form.taxOfficeName = QStringLiteral("Kadıköy");
    form.taxOfficeCode = QStringLiteral("034");
    form.taxOfficeChosen = true;
    form.city = QStringLiteral("İSTANBUL");
    form.cityChosen = true;
    form.district = QStringLiteral("Kadıköy");
    return form;
}

} // namespace

// Runs the sales integration rules as plain functions, with no widget or server involved. Qt Test
// calls each slot once for every row its "_data" partner adds, and the slot builds its input anew
// from the fixtures above, so no row depends on what another one changed. readinessCells() has no
// partner and runs once. A slot and its partner must keep matching names, and the column names
// must match the QFETCH names, or the row cannot be read.
class TestIntegrationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onboardingChecksInOrder_data();
    void onboardingChecksInOrder();
    void storedTaxOfficeMatch_data();
    void storedTaxOfficeMatch();
    void turkishSearch_data();
    void turkishSearch();
    void selfServiceChecksInOrder_data();
    void selfServiceChecksInOrder();
    void selfServiceBody_data();
    void selfServiceBody();
    void statusScreen_data();
    void statusScreen();
    void readinessCells();
    void reviewCard_data();
    void reviewCard();
};

// The "field" column names the branch that the test slot takes to spoil the good input. An empty
// field matches no branch, so the first row checks the untouched input.
void TestIntegrationRules::onboardingChecksInOrder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title"); // "" when it passes
    QTest::newRow("all filled, 50 characters") << ""
                                               << ""
                                               << "";
    QTest::newRow("no tax number") << "tax"
                                   << ""
                                   << "VKN / TCKN Eksik";
    // Only the last digit differs from the good number 1234567890, so the length is still right
    // and the refusal can only come from the check digit.
    QTest::newRow("wrong check digit") << "tax"
                                       << "1234567891"
                                       << "VKN / TCKN Geçersiz";
    // Two spaces instead of an empty text: a blank entry has to count as missing.
    QTest::newRow("no registry number") << "registerNo"
                                        << "  "
                                        << "Ticaret Sicil No Gerekli";
    QTest::newRow("mail without at") << "email"
                                     << "info"
                                     << "E-posta Gerekli";
    // The mail rule asks for an "@" and nothing around it, so this single character is enough.
    QTest::newRow("any at passes") << "email"
                                   << "@"
                                   << "";
    // One character over the limit, with no outer spaces that trimming could remove.
    QTest::newRow("51 characters") << "shortName" << QString(51, u'K') << "Kısa Ad Geçersiz";
    // The value stays empty because the slot does not assign it; it removes the "matched" key of
    // the city instead. A reference without the key has to be treated like one that did not match.
    QTest::newRow("city match missing") << "cityMatch"
                                        << ""
                                        << "Referans Eşleşmesi Eksik";
    QTest::newRow("no tax office") << "taxOffice"
                                   << ""
                                   << "Vergi Dairesi Seçin";
}

void TestIntegrationRules::onboardingChecksInOrder()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, title);
    ProviderOnboardingCheckInput check = goodOnboarding();
    if (field == u"tax")
        check.taxNumber = value;
    else if (field == u"registerNo")
        check.input.registerNo = value;
    else if (field == u"email")
        check.input.email = value;
    else if (field == u"shortName")
        check.input.shortName = value;
    else if (field == u"cityMatch")
        check.readiness["references"]["city"].erase("matched");
    else if (field == u"taxOffice")
        check.taxOfficeChosen = false;
    // The check returns the first refusal, or nothing when the input may go. Nothing is turned
    // into an empty text below, so passing and failing rows share one comparison.
    const auto notice = providerOnboardingCheck(check);
    QCOMPARE(notice ? notice->title : QString(), title);
    // A failed title comparison leaves the slot, so by this point the notice is known to exist and
    // can be dereferenced.
    if (field == u"cityMatch")
        QCOMPARE(notice->text, QStringLiteral("Ülke, şehir ve para birimi MYS AltYapı Sağlayıcı referanslarıyla "
                                              "eşleşmeden gerçek firma kaydı gönderilemez."));
}

// A company keeps its tax office as free text, which may hold either the name or the code. Both
// have to lead to the same code in the list.
void TestIntegrationRules::storedTaxOfficeMatch_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("code"); // "-" when nothing matches
    QTest::newRow("name in other case") << " KADIKÖY "
                                        << "034";
    QTest::newRow("code") << "034"
                          << "034";
    QTest::newRow("no match") << "Üsküdar"
                              << "-";
}

void TestIntegrationRules::storedTaxOfficeMatch()
{
    QFETCH(QString, stored);
    QFETCH(QString, code);
    // The office that does not fit comes first, so returning the first entry would fail. The
    // second code carries spaces while the rows expect "034", so the code must be trimmed both for
    // comparing and in the result.
    const std::vector<Json> offices = {Json{{"code", "035"}, {"name", "Moda"}},
                                       Json{{"code", " 034 "}, {"name", "Kadıköy"}}};
    const auto found = matchStoredTaxOffice(offices, stored);
    // "-" stands for no result, which keeps it apart from a match whose code is empty.
    QCOMPARE(found.value_or(QStringLiteral("-")), code);
}

// The four forms i, I, ı and İ must all find "İSTANBUL". Ordinary case folding does not bring them
// together, so a search built on it would miss some of these rows.
void TestIntegrationRules::turkishSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("lower i") << "istanbul";
    QTest::newRow("upper I") << "ISTANBUL";
    QTest::newRow("dotless ı") << "ıstanbul";
    QTest::newRow("dotted İ") << "İSTANBUL";
    QTest::newRow("part") << "stan";
}

void TestIntegrationRules::turkishSearch()
{
    QFETCH(QString, query);
    const std::vector<Json> cities = {Json{{"code", "06"}, {"name", "ANKARA"}},
                                      Json{{"code", "34"}, {"name", "İSTANBUL"}}};
    const std::vector<Json> kept = filterReferences(cities, query);
    // The count comes first because front() on an empty vector is undefined; a wrong count ends
    // the slot before it is reached.
    QCOMPARE(kept.size(), std::size_t(1));
    QVERIFY(kept.front() == cities[1]);
    // The list filter accepts a part of a name, while findReference is asked here only for a whole
    // one. "stan" is therefore left out of this second check.
    if (query != u"stan") {
        const auto found = findReference(cities, QString(), query);
        QVERIFY(found && *found == cities[1]);
    }
}

// The flag in the first column matters as much as the field: the same bad value may be refused
// with e-invoice and ignored without it.
void TestIntegrationRules::selfServiceChecksInOrder_data()
{
    QTest::addColumn<bool>("eInvoice");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("error"); // "" when it passes
    QTest::newRow("plain, filled") << false << ""
                                   << "";
    // The mail becomes "info", without an "@", yet the form passes because the mail is only
    // checked when e-invoice is wanted. The same value with the flag set is refused further down.
    QTest::newRow("plain, e-invoice fields ignored") << false << "email"
                                                     << "";
    // The slot enters " A ", three characters as typed but a single one after trimming, so the
    // length has to be taken from the trimmed name.
    QTest::newRow("legal name of one letter") << true << "legalName"
                                              << "Firma unvanını yaz.";
    QTest::newRow("no short name") << true << "shortName"
                                   << "Firma kısa adını yaz.";
    // Runs with the flag off, which shows that the tax number is checked for every company and not
    // just for e-invoice.
    QTest::newRow("nine digits") << false << "taxNumber"
                                 << "VKN/TCKN 10 veya 11 rakam olmalı.";
    QTest::newRow("long short name") << true << "longShortName"
                                     << "E-Fatura için kısa ad en fazla 50 karakter olmalı.";
    QTest::newRow("no registry") << true << "tradeRegistryNo"
                                 << "E-Fatura için Ticaret Sicil No gerekli.";
    QTest::newRow("mail without at") << true << "email"
                                     << "E-Fatura için geçerli firma e-postası gerekli.";
    // Name and code of the office stay filled and only the chosen flag is cleared. Text that was
    // typed but not picked from the list must not be enough.
    QTest::newRow("tax office typed only") << true << "taxOfficeChosen"
                                           << "Vergi dairesini MYS AltYapı Sağlayıcı listesinden seç.";
    // The reverse of the tax office row: the city is blanked while its chosen flag stays true, so
    // the flag alone must not be enough either.
    QTest::newRow("no city") << true << "city"
                             << "Şehri MYS AltYapı Sağlayıcı listesinden seç.";
    QTest::newRow("no district") << true << "district"
                                 << "E-Fatura için ilçe gerekli.";
    QTest::newRow("e-invoice, filled") << true << ""
                                       << "";
}

void TestIntegrationRules::selfServiceChecksInOrder()
{
    QFETCH(bool, eInvoice);
    QFETCH(QString, field);
    QFETCH(QString, error);
    SelfServiceForm form = goodForm(eInvoice);
    if (field == u"legalName")
        form.legalName = QStringLiteral(" A ");
    else if (field == u"shortName")
        form.shortName = QStringLiteral(" ");
    else if (field == u"taxNumber")
        form.taxNumber = QStringLiteral("123456789");
    else if (field == u"longShortName")
        form.shortName = QString(51, u'K');
    else if (field == u"tradeRegistryNo")
        form.tradeRegistryNo.clear();
    else if (field == u"email")
        form.email = QStringLiteral("info");
    else if (field == u"taxOfficeChosen")
        form.taxOfficeChosen = false;
    else if (field == u"city")
        form.city = QStringLiteral("  ");
    else if (field == u"district")
        form.district.clear();
    // No error and an empty text compare as equal, which is how the rows with "" express a form
    // that passes.
    QCOMPARE(selfServiceCheck(form).value_or(QString()), error);
}

// The bodies are compared as text, so the order of the keys and the lack of spaces belong to the
// expectation. Adding or moving a key in the payload means changing both rows.
void TestIntegrationRules::selfServiceBody_data()
{
    QTest::addColumn<bool>("eInvoice");
    QTest::addColumn<QString>("body");
    // Without e-invoice the registry number, mail and tax office name are still sent if filled.
    // The tax office code is not, since its only place is the onboarding block.
    QTest::newRow("without e-invoice")
        << false
        << R"({"legalName":"Anadolu Ticaret","shortName":"Anadolu","taxNumber":"1234567890","defaultCurrencyCode":"TRY",)"
           R"("timezone":"Europe/Istanbul","countryCode":"TR","headOffice":{"code":"MERKEZ","name":"Merkez","countryCode":"TR",)"
           R"("email":"info@anadolu.test","city":"İSTANBUL","citySubdivision":"Kadıköy"},"eDocumentIntent":"WILL_NOT_USE",)"
           R"("taxOffice":"Kadıköy","tradeRegistryNo":"123","email":"info@anadolu.test"})";
    // The flag changes the intent and adds the "providerOnboarding" block. That block repeats
    // values under its own keys: the registry number "123" appears as "tradeRegistryNo" outside
    // and as "registerNo" inside.
    QTest::newRow("with e-invoice")
        << true
        << R"({"legalName":"Anadolu Ticaret","shortName":"Anadolu","taxNumber":"1234567890","defaultCurrencyCode":"TRY",)"
           R"("timezone":"Europe/Istanbul","countryCode":"TR","headOffice":{"code":"MERKEZ","name":"Merkez","countryCode":"TR",)"
           R"("email":"info@anadolu.test","city":"İSTANBUL","citySubdivision":"Kadıköy"},"eDocumentIntent":"WILL_USE",)"
           R"("taxOffice":"Kadıköy","tradeRegistryNo":"123","email":"info@anadolu.test","providerOnboarding":{)"
           R"("registerNo":"123","email":"info@anadolu.test","shortName":"Anadolu","taxOfficeCode":"034",)"
           R"("taxOfficeName":"Kadıköy","includeAddress":true,"addTariffToTenant":false}})";
}

void TestIntegrationRules::selfServiceBody()
{
    QFETCH(bool, eInvoice);
    QFETCH(QString, body);
    QCOMPARE(QString::fromStdString(selfServicePayload(goodForm(eInvoice)).dump()), body);
}

// Each row is one answer about the link, and the slot reads it through four functions that must
// agree: chip, onboarding offer, error text and cells.
void TestIntegrationRules::statusScreen_data()
{
    QTest::addColumn<Json>("info");
    QTest::addColumn<QString>("chip"); // "" without a chip
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("onboarding");
    QTest::addColumn<QString>("error");
    QTest::newRow("no link") << Json::object() << "" << false << true << "";
    // The status is written in lower case and still counts as active. The message "-" is a
    // placeholder, so no error may be shown for it.
    QTest::newRow("active") << Json{{"integration", {{"status", "active"}, {"lastErrorMessage", "-"}}}} << "Aktif"
                            << true << false << "";
    // There is a company but no integration. A chip appears all the same, and its fallback text is
    // "PASIF" in capitals, unlike the "Pasif" given for a real PASSIVE status.
    QTest::newRow("no status") << Json{{"company", {{"legalName", "A"}}}} << "PASIF" << false << true << "";
    // The provider's name inside the stored message has to be replaced by the label used on
    // screen, while the rest of the message stays as it was.
    QTest::newRow("passive") << Json{{"integration", {{"status", "PASSIVE"}, {"lastErrorMessage", "Mysoft hata"}}}}
                             << "Pasif" << false << true << "MYS AltYapı Sağlayıcı hata";
}

void TestIntegrationRules::statusScreen()
{
    QFETCH(Json, info);
    QFETCH(QString, chip);
    QFETCH(bool, green);
    QFETCH(bool, onboarding);
    QFETCH(QString, error);
    const auto shown = integrationChip(info);
    QCOMPARE(shown ? shown->text : QString(), chip);
    // Joins both conditions so that a missing chip counts as not green instead of being
    // dereferenced.
    QCOMPARE(shown && shown->active, green);
    QCOMPARE(integrationOffersOnboarding(info), onboarding);
    QCOMPARE(integrationErrorText(info), error);
    const auto cells = integrationCells(info, QStringLiteral("Çalışma Alanı"));
    // Checked before the cells are read by index, since a shorter list would make those reads
    // undefined.
    QCOMPARE(cells.size(), std::size_t(6));
    // The first cell prefers the company's legal name and falls back to the workspace name passed
    // in. Only the "no status" row has a company, so only that row expects "A".
    QCOMPARE(cells[0].value, info.contains("company") ? QStringLiteral("A") : QStringLiteral("Çalışma Alanı"));
    QCOMPARE(cells[1].value, QStringLiteral("-"));
}

void TestIntegrationRules::readinessCells()
{
    // Each entry covers another way to fill a cell: a count, a name without a match, a code with a
    // name, a match with neither, and a value that is not an object.
    const Json readiness = {{"ready", false},
                            {"references",
                             {{"taxOfficeCatalog", {{"matched", true}, {"count", 0}}},
                              {"city", {{"matched", false}, {"providerName", "İSTANBUL"}}},
                              {"currency",
                               {{"matched", true}, {"providerCode", "TRY"}, {"providerName", "Türk Lirası"}}},
                              {"country", {{"matched", true}}},
                              {"extra", "x"}}}};
    // Text and flag are worked out separately: the city shows its name although it is unmatched,
    // and the country shows the fallback although it is matched. A count of 0 is still printed as
    // "0 kayıt". An unknown key serves as its own label, and the cells keep the order of the
    // input.
    const std::vector<ReadinessCell> expected = {{QStringLiteral("Vergi Dairesi Kataloğu"), QStringLiteral("0 kayıt"),
                                                  true},
                                                 {QStringLiteral("Şehir"), QStringLiteral("İSTANBUL"), false},
                                                 {QStringLiteral("Para Birimi"), QStringLiteral("TRY · Türk Lirası"),
                                                  true},
                                                 {QStringLiteral("Ülke"), QStringLiteral("Eşleşmedi"), true},
                                                 {QStringLiteral("extra"), QStringLiteral("Eşleşmedi"), false}};
    // The namespace has to be written out: inside this slot the bare name finds the member
    // function, which hides the free function of the same name.
    QVERIFY(korvane::readinessCells(readiness) == expected);
    QCOMPARE(readinessHeading(readiness), QStringLiteral("MYS referans verilerinde eksik eşleşme var"));
    QCOMPARE(readinessHeading(Json{{"ready", true}}), QStringLiteral("MYS referans verileri uyumlu"));
}

// The tone travels as an int, so the enum needs no registration as a test data type and a mismatch
// prints as a number.
void TestIntegrationRules::reviewCard_data()
{
    QTest::addColumn<Json>("review");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("approved, ready") << Json{{"status", "APPROVED"},
                                             {"wantsEDocument", true},
                                             {"providerSyncStatus", "SUCCEEDED"}}
                                     << int(ReviewTone::Success) << "Firman onaylandı"
                                     << "Firma kaydın onaylandı."
                                     << "E-Fatura için MYS AltYapı Sağlayıcı bağlantısı hazır."
                                     << "";
    // A reason made of a space counts as no reason, so the standard sentence is shown. The next
    // row has a real reason, which replaces that sentence.
    QTest::newRow("rejected, blank reason")
        << Json{{"status", "REJECTED"}, {"reviewReason", " "}} << int(ReviewTone::Error) << "Firma başvurun reddedildi"
        << "Firma erişimi yönetici tarafından askıya alındı."
        << ""
        << "";
    QTest::newRow("rejected with reason") << Json{{"status", "REJECTED"}, {"reviewReason", "Eksik belge"}}
                                          << int(ReviewTone::Error) << "Firma başvurun reddedildi"
                                          << "Eksik belge"
                                          << ""
                                          << "";
    // A review without a status is shown as still waiting. The message holds the provider's name
    // twice, once in capitals and once in lower case, and both have to be replaced.
    QTest::newRow("no status, failed sync")
        << Json{{"wantsEDocument", true},
                {"providerSyncStatus", "FAILED"},
                {"providerSyncMessage", "MYSOFT red: mysoft"}}
        << int(ReviewTone::Warning) << "Firman yönetici incelemesinde"
        << "Yönetici yalnız firma kaydını inceleyecek."
        << "MYS AltYapı Sağlayıcı bağlantısı tamamlanamadı. Firma Korvane üzerinde kayıtlı kalır."
        << "MYS AltYapı Sağlayıcı red: MYS AltYapı Sağlayıcı";
    // With no sync status yet, the line says that the link is being prepared, and the slot expects
    // no warning for it.
    QTest::newRow("pending sync") << Json{{"status", "PENDING"}, {"wantsEDocument", true}} << int(ReviewTone::Warning)
                                  << "Firman yönetici incelemesinde"
                                  << "Yönetici yalnız firma kaydını inceleyecek."
                                  << "MYS AltYapı Sağlayıcı bağlantısı hazırlanıyor."
                                  << "";
    // The failed sync must leave no trace here: the company did not ask for e-documents, so the
    // provider line stays empty.
    QTest::newRow("no e-invoice wish") << Json{{"status", "APPROVED"},
                                               {"wantsEDocument", false},
                                               {"providerSyncStatus", "FAILED"}}
                                       << int(ReviewTone::Success) << "Firman onaylandı"
                                       << "Firma kaydın onaylandı."
                                       << ""
                                       << "";
}

void TestIntegrationRules::reviewCard()
{
    QFETCH(Json, review);
    QFETCH(int, tone);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, message);
    const SelfServiceReviewTexts texts = selfServiceReviewTexts(review);
    QCOMPARE(int(texts.tone), tone);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.text, text);
    QCOMPARE(texts.providerLine, line);
    QCOMPARE(texts.providerMessage, message);
    // The expected flag is worked out from the row instead of having its own column. Two rows
    // carry FAILED: the one that wants e-documents has a line and expects true, the other has an
    // empty line and expects false. A missing key reads as "" and gives false.
    QCOMPARE(texts.providerWarning, review.value("providerSyncStatus", "") == "FAILED" && !line.isEmpty());
}

KORVANE_TEST_MAIN(TestIntegrationRules)

} // namespace tst_integrationrules
#include "tst_integrationrules.moc"
