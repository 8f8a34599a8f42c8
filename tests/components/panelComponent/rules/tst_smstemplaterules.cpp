// The SMS template variables: the two written forms and the passes between them (ASCII word
// characters only, one pass a known key in table order), the keys a template uses, the preview
// with and without samples, the suggestions for a query, the mention at the cursor, and the
// values a current account and its balance give.
#include "components/panelComponent/rules/smsTemplateRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_smstemplaterules {

using namespace korvane;

// Checks the text rules for SMS templates, which carry a variable either as a mention (@ad) or in
// the stored braces form ({{ad}}). Each slot has a partner ending in _data that fills a table, and
// Qt Test runs the slot once for each row, so a new case is a new row. QFETCH finds a column by
// its name and type, so a column declared in the _data slot and the fetch in its partner have to
// change together. The slots share no state and can run in any order.
class TestSmsTemplateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toBackend_data();
    void toBackend();
    void toFriendly_data();
    void toFriendly();
    void keys_data();
    void keys();
    void preview_data();
    void preview();
    void suggestions_data();
    void suggestions();
    void mentionAtCursor_data();
    void mentionAtCursor();
    void balanceText_data();
    void balanceText();
    void accountVariables_data();
    void accountVariables();
};

void TestSmsTemplateRules::toBackend_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("two known keys") << "Merhaba @ad, bakiyeniz @bakiye."
                                    << "Merhaba {{ad}}, bakiyeniz {{bakiye}}.";
    // The dotless ı is not an ASCII word character, so the key ends before it and the letter stays
    // behind the closing braces.
    QTest::newRow("a Turkish letter ends the key") << "@adı"
                                                   << "{{ad}}ı";
    // The r after @ad is a word character, so this is not the key ad; the underscore and the digit
    // in the next two rows count the same way.
    QTest::newRow("the key goes on: @adres") << "@adres"
                                             << "@adres";
    QTest::newRow("the key goes on: @ad_1") << "@ad_1"
                                            << "@ad_1";
    QTest::newRow("the key goes on: @ad2") << "@ad2"
                                           << "@ad2";
    QTest::newRow("other letter case") << "@Ad @AD"
                                       << "@Ad @AD";
    QTest::newRow("not in the table") << "@musteri"
                                      << "@musteri";
    // A word character right before the @ blocks the conversion, which keeps address-like text
    // such as ali@ad whole. A bracket or a line break before it does not.
    QTest::newRow("a letter before @") << "ali@ad"
                                       << "ali@ad";
    QTest::newRow("in brackets") << "(@ad)"
                                 << "({{ad}})";
    QTest::newRow("at a line start") << "Sayın\n@ad"
                                     << "Sayın\n{{ad}}";
    // The pass for ad runs first and leaves {{ad}}@soyad. When the pass for soyad comes, the
    // character before its @ is a closing brace instead of the d, so it converts too.
    QTest::newRow("a later pass after an earlier one") << "@ad@soyad"
                                                       << "{{ad}}{{soyad}}";
    // The reverse order gives another result: during the pass for ad its @ still follows the d of
    // @soyad, so it is skipped. The later pass converts @soyad, but the one for ad does not run
    // again.
    QTest::newRow("an earlier pass after a later key") << "@soyad@ad"
                                                       << "{{soyad}}@ad";
    // Within one pass the second @ is judged against the text as it was before the replacement,
    // where a d precedes it, so it stays a mention.
    QTest::newRow("twice in one pass") << "@ad@ad"
                                       << "{{ad}}@ad";
    QTest::newRow("soyad is not soy + ad") << "@soyad"
                                           << "{{soyad}}";
    QTest::newRow("a key of capitals inside") << "@firmaAdi ve @subeAdi"
                                              << "{{firmaAdi}} ve {{subeAdi}}";
    QTest::newRow("an unknown stored key stays mention") << "@musteri.no"
                                                         << "@musteri.no";
}

void TestSmsTemplateRules::toBackend()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(smsTemplateToBackend(text), stored);
}

void TestSmsTemplateRules::toFriendly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("friendly");
    // Whitespace next to the braces is not part of the key and is lost on the way to the mention
    // form; the next row shows that this covers tabs and line breaks.
    QTest::newRow("blanks inside") << "{{ firmaAdi }}"
                                   << "@firmaAdi";
    QTest::newRow("tab and line break inside") << "{{\tad\n}}"
                                               << "@ad";
    // This direction does not ask the table: whatever has the shape of a key becomes a mention,
    // dots and hyphens included. The way back converts known keys, so such a variable does not
    // return to braces.
    QTest::newRow("an unknown key with . and -") << "{{musteri.vergi-no}}"
                                                 << "@musteri.vergi-no";
    QTest::newRow("empty braces") << "{{}}"
                                  << "{{}}";
    // Braces whose content is not one unbroken key of accepted characters are left exactly as
    // written, as are the empty pair above and the Turkish letter below.
    QTest::newRow("a blank inside the key") << "{{a b}}"
                                            << "{{a b}}";
    QTest::newRow("a Turkish letter in the key") << "{{şube}}"
                                                 << "{{şube}}";
    QTest::newRow("a whole message") << "Merhaba {{ad}} ve {{firmaAdi}}"
                                     << "Merhaba @ad ve @firmaAdi";
}

void TestSmsTemplateRules::toFriendly()
{
    QFETCH(QString, stored);
    QFETCH(QString, friendly);
    QCOMPARE(smsTemplateToFriendly(stored), friendly);
}

void TestSmsTemplateRules::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    // The mention is converted first, so the text holds ad three times and x once. The unknown x
    // is listed because its braces are enough; the result follows the first use.
    QTest::newRow("each once, in first use, unknown too") << "{{ad}} @ad {{ x }} {{ad}}" << QStringList{"ad", "x"};
    QTest::newRow("mentions count once converted") << "@tarih @bakiye @tarih" << QStringList{"tarih", "bakiye"};
    QTest::newRow("no variable") << "Merhaba" << QStringList{};
}

void TestSmsTemplateRules::keys()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QCOMPARE(smsTemplateVariableKeys(text), keys);
}

void TestSmsTemplateRules::preview_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("adValue");
    QTest::addColumn<bool>("useSamples");
    QTest::addColumn<QString>("preview");
    // A value of blanks counts as no value. Without samples the variable then shows as its
    // mention, as does soyad, for which the test passes no value at all.
    QTest::newRow("a blank value, no samples") << "Sayın @ad @soyad"
                                               << " " << false << "Sayın @ad @soyad";
    QTest::newRow("a blank value, samples") << "Sayın @ad @soyad"
                                            << " " << true << "Sayın Ayşe Yılmaz";
    // The blank check does not change what is inserted: the value goes in with its own blanks,
    // which gives two blanks after Sayın and one before the exclamation mark.
    QTest::newRow("a value wins, untrimmed") << "Sayın {{ad}}!"
                                             << " Ali " << true << "Sayın  Ali !";
    // Samples exist for keys of the table, so x.y falls back to its mention whether samples are on
    // or off.
    QTest::newRow("no sample outside the table") << "{{x.y}}"
                                                 << "" << true << "@x.y";
    QTest::newRow("no sample outside the table, off") << "{{x.y}}"
                                                      << "" << false << "@x.y";
}

void TestSmsTemplateRules::preview()
{
    QFETCH(QString, text);
    QFETCH(QString, adValue);
    QFETCH(bool, useSamples);
    QFETCH(QString, preview);
    const SmsVariableValues values = {{QStringLiteral("ad"), adValue}};
    QCOMPARE(smsTemplateRenderPreview(text, values, useSamples), preview);
}

void TestSmsTemplateRules::suggestions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("keys");
    // The full list in table order, which is also the order of the conversion passes. A variable
    // added to the table or moved in it has to change here as well.
    const QStringList all = {"ad", "soyad", "firmaAdi", "cariUnvan", "bakiye", "telefon", "subeAdi", "tarih"};
    QTest::newRow("empty") << "" << all;
    QTest::newRow("blank") << "  " << all;
    QTest::newRow("by key, any case") << "ADI" << QStringList{"firmaAdi", "subeAdi"};
    // No key contains ü, so this match can only come from the label of cariUnvan.
    QTest::newRow("by label") << "ünvan" << QStringList{"cariUnvan"};
    QTest::newRow("ASCII i is no dotless ı") << "sı" << QStringList{};
    QTest::newRow("prefix") << "fi" << QStringList{"firmaAdi"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

void TestSmsTemplateRules::suggestions()
{
    QFETCH(QString, query);
    QFETCH(QStringList, keys);
    QStringList found;
    // Suggestions are compared by key alone, but in order, so a change of their sequence fails the
    // test too.
    for (const SmsTemplateVariableDefinition &variable : smsTemplateVariableSuggestions(query))
        found.append(variable.key);
    QCOMPARE(found, keys);
}

void TestSmsTemplateRules::mentionAtCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("query"); // "<none>" for none
    // The @ is at index 8, so cursor 11 stands behind the last letter and the query is the text
    // from 9 to 11.
    QTest::newRow("typing at the end") << "Merhaba @fi" << 11 << "fi";
    // With the cursor at 9 the query is empty but present, which is not the same as no mention.
    // The letters behind the cursor are not part of it.
    QTest::newRow("right after @") << "Merhaba @fi" << 9 << "";
    QTest::newRow("the mention ended") << "Merhaba @fi x" << 13 << "<none>";
    // Unlike the conversion to the stored form, finding the mention at the cursor does not look at
    // the character before the @.
    QTest::newRow("a letter before @ does not matter") << "x@y" << 3 << "y";
    QTest::newRow("a Turkish letter ends it") << "@adı" << 4 << "<none>";
    // A cursor outside the text gives no mention and is not moved to the nearest end; in the next
    // row the text has 3 characters and the cursor is 4.
    QTest::newRow("negative") << "@ad" << -1 << "<none>";
    QTest::newRow("past the end") << "@ad" << 4 << "<none>";
}

void TestSmsTemplateRules::mentionAtCursor()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, query);
    const std::optional<QString> found = smsTemplateActiveMentionQuery(text, cursor);
    // The marker keeps a missing result apart from an empty query, which is a valid answer in
    // these rows.
    QCOMPARE(found.value_or(QStringLiteral("<none>")), query);
}

void TestSmsTemplateRules::balanceText_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("text"); // "<none>" for none
    QTest::newRow("receivable") << R"({"balance":8450.5,"balanceSide":"RECEIVABLE","currencyCode":"TRY"})"
                                << "Alacak 8450,50 TRY";
    QTest::newRow("payable, the amount's sign ignored")
        << R"({"balance":-120,"balanceSide":"PAYABLE","currencyCode":"USD"})"
        << "Borç 120,00 USD";
    // The side is read in any letter case and the minus sign is dropped, so a negative receivable
    // is still Alacak.
    QTest::newRow("side from the server alone")
        << R"({"balance":-75.25,"balanceSide":"receivable","currencyCode":"EUR"})"
        << "Alacak 75,25 EUR";
    // A zero amount loses its side word even when the data names a side.
    QTest::newRow("zero without a side") << R"({"balance":0,"balanceSide":"RECEIVABLE","currencyCode":"TRY"})"
                                         << "0,00 TRY";
    // Without a side, an amount other than zero gets the word Kapalı.
    QTest::newRow("no side") << R"({"balance":15,"currencyCode":"TRY"})"
                             << "Kapalı 15,00 TRY";
    // An amount given as text is read as a number, rounded from 1234567.891 to two decimals and
    // written with a decimal comma and no thousands separator. The currency is missing, so the one
    // passed in is used.
    QTest::newRow("no grouping, a number text") << R"({"balance":"1234567.891","balanceSide":"PAYABLE"})"
                                                << "Borç 1234567,89 GBP";
    QTest::newRow("blank currency takes the company's")
        << R"({"balance":10,"balanceSide":"PAYABLE","currencyCode":" "})"
        << "Borç 10,00 GBP";
    // The unreadable text becomes 0, and then the rule for zero applies, so the side PAYABLE
    // leaves no word.
    QTest::newRow("unreadable amount counts as 0") << R"({"balance":"abc","balanceSide":"PAYABLE"})"
                                                   << "0,00 GBP";
    QTest::newRow("data not a map") << R"([1])"
                                    << "<none>";
}

void TestSmsTemplateRules::balanceText()
{
    QFETCH(QString, data);
    QFETCH(QString, text);
    // GBP appears in no row's data, so seeing it in a result proves that the fallback was taken.
    const std::optional<QString> found = smsBalanceVariableText(Json::parse(data.toStdString()), QStringLiteral("GBP"));
    QCOMPARE(found.value_or(QStringLiteral("<none>")), text);
}

void TestSmsTemplateRules::accountVariables_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("values"); // "key=value" joined by "|"
    QTest::newRow("name and telephone") << R"({"id":"a1","name":" Deniz Ltd ","telephone":" 0555 1 ","phone":"x"})"
                                        << "cariUnvan=Deniz Ltd|telefon=0555 1";
    QTest::newRow("phone when telephone is missing") << R"({"id":"a1","name":"Deniz","phone":"0212"})"
                                                     << "cariUnvan=Deniz|telefon=0212";
    // The field is chosen by its presence and trimmed afterwards: the blank telephone is taken,
    // comes out empty and is left out, and phone is not tried.
    QTest::newRow("a blank telephone blocks phone") << R"({"id":"a1","name":"Deniz","telephone":"  ","phone":"0212"})"
                                                    << "cariUnvan=Deniz";
    QTest::newRow("no name at all") << R"({"id":"a1"})"
                                    << "";
}

void TestSmsTemplateRules::accountVariables()
{
    QFETCH(QString, account);
    QFETCH(QString, values);
    QStringList found;
    // Joining the pairs also checks their order, cariUnvan before telefon, and that empty values
    // produce no pair.
    for (const auto &[key, value] : smsAccountVariables(Json::parse(account.toStdString())))
        found.append(key + u'=' + value);
    QCOMPARE(found.join(u'|'), values);
}

KORVANE_TEST_GUILESS_MAIN(TestSmsTemplateRules)

} // namespace tst_smstemplaterules
#include "tst_smstemplaterules.moc"
