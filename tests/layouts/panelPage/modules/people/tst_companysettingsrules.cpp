// The company settings decisions: which record shows, what the tiles and cards read, who may
// edit, where the form starts, and the change set a save sends (only what differs from the
// record the form opened with).
#include "layouts/panelPage/modules/people/companySettingsRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_companysettingsrules {

using namespace korvane;

namespace {

// A record that holds every field the form edits.
const char *const kFull = R"({"id":"c1","legalName":"Örnek Ticaret A.Ş.","shortName":"Örnek","taxNumber":"1234567890",
  "status":"ACTIVE","email":"info@ornek.com","phone":"+90 212 000 00 00","website":"www.ornek.com",
  "countryCode":"TR","taxOffice":"Kadıköy","tradeRegistryNo":"12345","mersisNo":"0123456789012345",
  "companyType":"LEGAL","establishmentDate":"2020-01-15T00:00:00.000Z","defaultCurrencyCode":"TRY",
  "timezone":"Europe/Istanbul","branchCount":3,"memberCount":"7","updatedAt":"2026-03-01T08:00:00Z"})";

// Parses afresh on each call, so a test may erase or overwrite members of its copy without
// touching what the next one sees.
Json full() { return Json::parse(kFull); }

// dump() without an indent gives one line with no spaces, so expected JSON must be written that
// way too. The comparison is on text, which makes the order of keys count as well as their values.
QString compact(const Json &value) { return QString::fromStdString(value.dump()); }

// The form as it opens for `record`, with `edits` typed over it (field name → text).
CompanyDraft edited(const Json &record, const QVariantMap &edits)
{
    // Starting from companyDraftFrom means a field without an edit holds what the form opened
    // with, defaults included. The table below points into this local draft, so writing through it
    // changes the draft that is returned.
    CompanyDraft draft = companyDraftFrom(record);
    const QHash<QString, QString *> fields = {
        {"legalName", &draft.legalName}, {"shortName", &draft.shortName},
        {"taxOffice", &draft.taxOffice}, {"tradeRegistryNo", &draft.tradeRegistryNo},
        {"mersisNo", &draft.mersisNo},   {"email", &draft.email},
        {"phone", &draft.phone},         {"website", &draft.website},
        {"currency", &draft.currency},   {"timezone", &draft.timezone},
        {"country", &draft.country},     {"establishmentDate", &draft.establishmentDate},
        {"status", &draft.status},
    };
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        // Edit keys must be spelled as in the table. value() gives a null pointer for an unknown
        // key and the next line dereferences it; the assert stops there first, but only in builds
        // that keep Q_ASSERT. A new editable field needs its entry in the table before a row can
        // use it.
        Q_ASSERT(fields.contains(it.key()));
        *fields.value(it.key()) = it.value().toString();
    }
    return draft;
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot of the same name plus _data exists,
// calls that first and then repeats the test once per row. A renamed test therefore needs its
// _data slot renamed with it. Q_OBJECT in a .cpp file is why the matching .moc is included at the
// very end.
class TestCompanySettingsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownRecord_data();
    void shownRecord();
    void canEdit_data();
    void canEdit();
    void typeText_data();
    void typeText();
    void statusLabel_data();
    void statusLabel();
    // The one test without a _data partner: it runs once, on a single record changed in place.
    void metricsAndSections();
    void draftStart_data();
    void draftStart();
    void dateOnly_data();
    void dateOnly();
    void saveDecision_data();
    void saveDecision();
    void refusedField_data();
    void refusedField();
};

void TestCompanySettingsRules::shownRecord_data()
{
    // Column names and types must match the QFETCH lines of the test exactly, since they are
    // looked up by name at run time. The records travel as JSON text and are parsed in the test.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("membership");
    QTest::addColumn<QString>("shown");
    QTest::newRow("detail wins") << R"({"legalName":"A"})"
                                 << R"({"legalName":"B"})"
                                 << R"({"legalName":"A"})";
    QTest::newRow("empty detail: the membership's company") << "{}"
                                                            << R"({"legalName":"B"})"
                                                            << R"({"legalName":"B"})";
    // An array is valid JSON but no record, so it has to fall through to the membership's company
    // just as an empty object does.
    QTest::newRow("detail not a map") << "[]"
                                      << R"({"legalName":"B"})"
                                      << R"({"legalName":"B"})";
    // With no usable source the result is an empty object, not the null that came in, so readers
    // can look up fields in it without a special case.
    QTest::newRow("both empty") << "{}"
                                << "null"
                                << "{}";
}

void TestCompanySettingsRules::shownRecord()
{
    QFETCH(QString, detail);
    QFETCH(QString, membership);
    QFETCH(QString, shown);
    const Json record = companyShownRecord(Json::parse(detail.toStdString()), Json::parse(membership.toStdString()));
    QCOMPARE(compact(record), shown);
    // Emptiness is judged against the expected text rather than the returned record, so this
    // checks companyRecordEmpty on its own: true for the "both empty" row, false for the other
    // three.
    QCOMPARE(companyRecordEmpty(record), shown == u"{}");
}

void TestCompanySettingsRules::canEdit_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("edit");
    // Editing takes both flags; the two rows after this one each drop one of them and expect a
    // refusal.
    QTest::newRow("manager of every branch") << true << true << true;
    QTest::newRow("manager of some branches") << true << false << false;
    QTest::newRow("every branch, no right") << false << true << false;
}

void TestCompanySettingsRules::canEdit()
{
    QFETCH(bool, manage);
    QFETCH(bool, allBranches);
    QFETCH(bool, edit);
    QCOMPARE(companyCanEdit(manage, allBranches), edit);
}

void TestCompanySettingsRules::typeText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    // The inner quotes belong to the value: the column holds JSON text, and a bare LEGAL would not
    // parse.
    QTest::newRow("legal") << R"("LEGAL")"
                           << "Tüzel Kişi";
    QTest::newRow("individual") << R"("INDIVIDUAL")"
                                << "Şahıs İşletmesi";
    // A kind without a translation is shown by its code, so a new kind from the server stays
    // readable instead of turning into a dash.
    QTest::newRow("other kind unchanged") << R"("COOPERATIVE")"
                                          << "COOPERATIVE";
    QTest::newRow("missing") << "null"
                             << "-";
}

void TestCompanySettingsRules::typeText()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(companyTypeText(Json::parse(value.toStdString())), text);
}

void TestCompanySettingsRules::statusLabel_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("label");
    QTest::newRow("no status reads active") << "{}"
                                            << "Aktif";
    // Spaces alone count as missing, so the status is trimmed before the default is chosen.
    QTest::newRow("blank status reads active") << R"({"status":"  "})"
                                               << "Aktif";
    QTest::newRow("lower case") << R"({"status":"suspended"})"
                                << "Askıda";
    QTest::newRow("archived") << R"({"status":"ARCHIVED"})"
                              << "Arşivde";
}

void TestCompanySettingsRules::statusLabel()
{
    QFETCH(QString, record);
    QFETCH(QString, label);
    QCOMPARE(companyStatusLabel(Json::parse(record.toStdString())), label);
}

void TestCompanySettingsRules::metricsAndSections()
{
    Json record = full();
    // Taking the website out shows that a missing value keeps its row and reads "-"; were the row
    // dropped, the ones after it would move up.
    record.erase("website");
    // A kind without a translation must come through the card unchanged, as it does in typeText.
    record["companyType"] = "COOPERATIVE";
    const std::vector<CompanyInfoRow> metrics = companyMetrics(record);
    // The size goes first because a failed QCOMPARE leaves the test, which keeps the indexing
    // below within the vector. The same holds for the sections.
    QCOMPARE(metrics.size(), std::size_t(4));
    QCOMPARE(metrics[0], (CompanyInfoRow{"Ticari Unvan", "Örnek Ticaret A.Ş."}));
    QCOMPARE(metrics[2], (CompanyInfoRow{"VKN / TCKN", "1234567890"}));
    QCOMPARE(metrics[3], (CompanyInfoRow{"Firma Durumu", "Aktif"}));

    const std::vector<CompanySection> sections = companySections(record);
    QCOMPARE(sections.size(), std::size_t(3));
    QCOMPARE(sections[0].title, QStringLiteral("İletişim Bilgileri"));
    QCOMPARE(sections[0].rows[2], (CompanyInfoRow{"Web Sitesi", "-"}));
    QCOMPARE(sections[1].title, QStringLiteral("Resmî Bilgiler"));
    QCOMPARE(sections[1].rows[3], (CompanyInfoRow{"Firma Türü", "COOPERATIVE"}));
    // The founding date as stored, time and zone included.
    QCOMPARE(sections[1].rows[4], (CompanyInfoRow{"Kuruluş Tarihi", "15.01.2020"}));
    QCOMPARE(sections[2].title, QStringLiteral("Korvane Ayarları"));
    // branchCount is stored as a number and memberCount as a string; both must come out as plain
    // text, 3 and "7" alike.
    QCOMPARE(sections[2].rows[2], (CompanyInfoRow{"Şube Sayısı", "3"}));
    QCOMPARE(sections[2].rows[3], (CompanyInfoRow{"Aktif Kullanıcı", "7"}));
}

void TestCompanySettingsRules::draftStart_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("timezone");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("date");
    // The date keeps its time and zone in the draft; it is cut to the day only when a save
    // compares or sends it.
    QTest::newRow("stored values kept") << QString::fromUtf8(kFull) << "TRY"
                                        << "Europe/Istanbul"
                                        << "TR"
                                        << "ACTIVE"
                                        << "2020-01-15T00:00:00.000Z";
    // Currency, time zone, country and status have defaults, but the date has none and starts
    // empty, so an unknown founding date is not made up.
    QTest::newRow("missing: defaults") << "{}"
                                       << "TRY"
                                       << "Europe/Istanbul"
                                       << "TR"
                                       << "ACTIVE"
                                       << "";
    QTest::newRow("blank: defaults") << R"({"defaultCurrencyCode":"","timezone":" ","status":""})"
                                     << "TRY"
                                     << "Europe/Istanbul"
                                     << "TR"
                                     << "ACTIVE"
                                     << "";
    // Only the status is put in capitals on opening. The currency stays "usd" in the form and is
    // raised to capitals at save time, which is why saveDecision covers letter case again.
    QTest::newRow("lower-case status in capitals, codes as stored")
        << R"({"defaultCurrencyCode":"usd","countryCode":"de","timezone":"Europe/Berlin","status":"passive"})"
        << "usd"
        << "Europe/Berlin"
        << "de"
        << "PASSIVE"
        << "";
}

void TestCompanySettingsRules::draftStart()
{
    QFETCH(QString, record);
    QFETCH(QString, currency);
    QFETCH(QString, timezone);
    QFETCH(QString, country);
    QFETCH(QString, status);
    QFETCH(QString, date);
    const CompanyDraft draft = companyDraftFrom(Json::parse(record.toStdString()));
    QCOMPARE(draft.currency, currency);
    QCOMPARE(draft.timezone, timezone);
    QCOMPARE(draft.country, country);
    QCOMPARE(draft.status, status);
    QCOMPARE(draft.establishmentDate, date);
}

void TestCompanySettingsRules::dateOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::newRow("ISO date-time") << "2020-01-15T00:00:00.000Z"
                                   << "2020-01-15";
    // Trimming comes before the cut: with the leading blank left in, the first ten characters
    // would be " 2020-01-1".
    QTest::newRow("date and time with a blank") << " 2020-01-15 09:00 "
                                                << "2020-01-15";
    QTest::newRow("date alone") << "2021-03-01"
                                << "2021-03-01";
    // Ten characters long like an ISO date, yet neither reordered nor rejected: the function
    // shortens text and does not convert or validate dates.
    QTest::newRow("day.month.year left as typed") << "15.01.2020"
                                                  << "15.01.2020";
    QTest::newRow("too short") << "2020-1-5"
                               << "2020-1-5";
    QTest::newRow("blank") << "   "
                           << "";
}

void TestCompanySettingsRules::dateOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QCOMPARE(companyDateOnly(text), date);
}

// Each row opens the form on `record`, types `edits` over it and states the outcome. A row with a
// warning title always expects "{}", because a refused save must carry no changes; an empty title
// means the change set is sent.
void TestCompanySettingsRules::saveDecision_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QVariantMap>("edits");
    QTest::addColumn<QString>("warning"); // its title; empty when the change set goes
    QTest::addColumn<QString>("changes");
    const QString all = QString::fromUtf8(kFull);
    const QString none = QStringLiteral("Değişiklik Yok");

    QTest::newRow("saved at once: nothing to send") << all << QVariantMap{} << none << "{}";
    QTest::newRow("blanks around values are no change")
        << all << QVariantMap{{"legalName", "  Örnek Ticaret A.Ş. "}, {"email", " info@ornek.com"}} << none << "{}";
    // The length is measured after trimming: " A " has three characters but counts as one letter
    // and is refused.
    QTest::newRow("one-letter trade name") << all << QVariantMap{{"legalName", " A "}} << "Eksik Bilgi"
                                           << "{}";
    // The short name only has to be non-blank. The one-letter "Ö" in later rows passes, whereas a
    // one-letter trade name does not.
    QTest::newRow("blank short name") << all << QVariantMap{{"shortName", "  "}} << "Eksik Bilgi"
                                      << "{}";
    QTest::newRow("two-letter currency") << all << QVariantMap{{"currency", "US"}} << "Para Birimi"
                                         << "{}";
    // Both fields are wrong here and just one warning can be returned, so the order of the checks
    // decides which one the user sees.
    QTest::newRow("missing name checked before currency")
        << all << QVariantMap{{"shortName", ""}, {"currency", "US"}} << "Eksik Bilgi"
        << "{}";
    QTest::newRow("currency in capitals") << all << QVariantMap{{"currency", " usd "}} << ""
                                          << R"({"defaultCurrencyCode":"USD"})";
    // Currency, country and status are compared without regard to case. The draft opens with
    // status "ACTIVE" against the stored "active", so an exact comparison would send three changes
    // nobody made.
    QTest::newRow("stored lower-case currency against capitals is no change")
        << R"({"legalName":"Örnek","shortName":"Ö","defaultCurrencyCode":"usd","timezone":"Europe/Istanbul",)"
           R"("countryCode":"tr","status":"active"})"
        << QVariantMap{{"currency", "USD"}, {"country", "TR"}} << none << "{}";
    // Clearing has two forms: e-mail and founding date go as null, while time zone and country go
    // as empty text, as the next rows show.
    QTest::newRow("cleared e-mail goes as null") << all << QVariantMap{{"email", ""}} << ""
                                                 << R"({"email":null})";
    // The default is not put back at save time. Defaults are filled in only when the form opens,
    // so a field emptied afterwards stays empty.
    QTest::newRow("cleared time zone goes as empty text") << all << QVariantMap{{"timezone", " "}} << ""
                                                          << R"({"timezone":""})";
    QTest::newRow("cleared country goes as empty text") << all << QVariantMap{{"country", ""}} << ""
                                                        << R"({"countryCode":""})";
    // Stored "2020-01-15T00:00:00.000Z" and typed "2020-01-15 09:00" both come down to 2020-01-15,
    // so they count as equal.
    QTest::newRow("date edited to the same day with a time")
        << all << QVariantMap{{"establishmentDate", "2020-01-15 09:00"}} << none << "{}";
    QTest::newRow("date edited to another day") << all << QVariantMap{{"establishmentDate", "2021-03-01T09:00"}} << ""
                                                << R"({"establishmentDate":"2021-03-01"})";
    QTest::newRow("date cleared") << all << QVariantMap{{"establishmentDate", ""}} << ""
                                  << R"({"establishmentDate":null})";
    QTest::newRow("status chosen") << all << QVariantMap{{"status", "SUSPENDED"}} << ""
                                   << R"({"status":"SUSPENDED"})";
    // The draft is compared with the record itself, not with the draft as it opened. The form
    // filled in four defaults the record lacks, so they are sent without any edit; e-mail and the
    // other optional fields are blank on both sides and stay out.
    QTest::newRow("defaults the record lacked are sent, in order")
        << R"({"legalName":"Örnek","shortName":"Ö"})" << QVariantMap{} << ""
        << R"({"defaultCurrencyCode":"TRY","timezone":"Europe/Istanbul","countryCode":"TR","status":"ACTIVE"})";
    // The keys follow the rules' own field order, whatever order the edits are written in, and the
    // phone number goes out trimmed.
    QTest::newRow("several changes keep the table's order")
        << all << QVariantMap{{"status", "PASSIVE"}, {"phone", " 0212 111 11 11 "}, {"legalName", "Yeni Unvan"}} << ""
        << R"({"legalName":"Yeni Unvan","phone":"0212 111 11 11","status":"PASSIVE"})";
    // The number stays text, so its leading zero survives; as a JSON number 0123 would not even be
    // valid.
    QTest::newRow("optional field filled") << R"({"legalName":"Örnek","shortName":"Ö","defaultCurrencyCode":"TRY",)"
                                              R"("timezone":"Europe/Istanbul","countryCode":"TR","status":"ACTIVE"})"
                                           << QVariantMap{{"mersisNo", " 0123 "}} << ""
                                           << R"({"mersisNo":"0123"})";
}

void TestCompanySettingsRules::saveDecision()
{
    QFETCH(QString, record);
    QFETCH(QVariantMap, edits);
    QFETCH(QString, warning);
    QFETCH(QString, changes);
    const Json opening = Json::parse(record.toStdString());
    // The same record serves as the form's start and as the base of the comparison, so any
    // difference comes from an edit or from a default.
    const CompanySaveDecision decision = companySaveDecision(opening, edited(opening, edits));
    // Without a warning there is nothing to dereference, and the null QString used instead
    // compares equal to the empty title in the table.
    QCOMPARE(decision.warning ? decision.warning->title : QString(), warning);
    QCOMPARE(compact(decision.changes), changes);
    // Dereferencing is sound here and below: the title comparison above has already left the test
    // unless a warning with this title exists.
    if (warning == u"Eksik Bilgi")
        QCOMPARE(decision.warning->message, QStringLiteral("Ticari unvan ve kısa ad zorunludur."));
    if (warning == u"Para Birimi")
        QCOMPARE(decision.warning->message, QStringLiteral("Para birimi üç harfli kod olmalıdır. Örnek: TRY"));
    if (warning == u"Değişiklik Yok")
        QCOMPARE(decision.warning->message, QStringLiteral("Kaydedilecek bir firma bilgisi değişikliği bulunamadı."));
}

void TestCompanySettingsRules::refusedField_data()
{
    QTest::addColumn<QVariantMap>("edits");
    // The enum travels as an int so that -1 can stand for a warning that points at no field.
    QTest::addColumn<int>("field"); // -1: none
    QTest::newRow("one-letter trade name") << QVariantMap{{"legalName", "A"}} << int(CompanyField::LegalName);
    // Both names are missing, but a warning points at one field only, and the trade name is
    // checked first.
    QTest::newRow("trade name before short name")
        << QVariantMap{{"legalName", ""}, {"shortName", ""}} << int(CompanyField::LegalName);
    QTest::newRow("blank short name") << QVariantMap{{"shortName", " "}} << int(CompanyField::ShortName);
    QTest::newRow("currency") << QVariantMap{{"currency", "US"}} << int(CompanyField::Currency);
    // "Nothing changed" is also a warning, but no single input is to blame, so its field stays
    // unset.
    QTest::newRow("nothing changed: no field") << QVariantMap{} << -1;
}

void TestCompanySettingsRules::refusedField()
{
    QFETCH(QVariantMap, edits);
    QFETCH(int, field);
    const Json opening = Json::parse(kFull);
    const CompanySaveDecision decision = companySaveDecision(opening, edited(opening, edits));
    // Must come before the next line, which reads through the warning; on failure QVERIFY leaves
    // the test.
    QVERIFY(decision.warning);
    QCOMPARE(decision.warning->field ? int(*decision.warning->field) : -1, field);
}

KORVANE_TEST_GUILESS_MAIN(TestCompanySettingsRules)

} // namespace tst_companysettingsrules
#include "tst_companysettingsrules.moc"
