// The SMS screen's decisions: the card lines, when a notice counts as read (a "READ" mark still
// in the outbox too), the template body, a variable put in at the cursor, the send form's
// checks, context and account values, body order, and what makes two presses the same SMS.
#include "layouts/panelPage/modules/people/notificationsRules.h"

#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_notificationsrules {

using namespace korvane;

namespace {

// Comparing dumps as QString lets a failed QCOMPARE print both bodies in full. It also makes the
// order of keys count, as far as Json keeps it.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// QString::toStdString gives UTF-8, so the Turkish letters in the literals reach the parser
// intact.
Json parsed(const QString &text) { return Json::parse(text.toStdString()); }

// Flattens the pairs in their stored order, so a comparison checks order as well as content. A key
// with no value still shows, as in "ad=".
QString joined(const SmsVariableValues &values)
{
    QStringList parts;
    for (const auto &[key, value] : values)
        parts.append(key + u'=' + value);
    return parts.join(u'|');
}

} // namespace

class TestNotificationsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The card test expects 09:30Z to be shown as
    // 09:30, which holds only while local time is UTC.
    void initTestCase() { test::useTimeZone("UTC"); }
    void cardTexts();
    void noticeRead_data();
    void noticeRead();
    void templateBodies_data();
    void templateBodies();
    void insertVariable_data();
    void insertVariable();
    void templatePreview();
    void sendProblems_data();
    void sendProblems();
    void sendBodies_data();
    void sendBodies();
    void contextAndAccountValues();
    void sendContent_data();
    void sendContent();
};

void TestNotificationsRules::cardTexts()
{
    // The reason for the failure has blanks on both sides here, and the expected text has none.
    const SmsMessageTexts failed = smsMessageTexts(parsed(
        R"({"recipient":"+905551112233","status":"FAILED","body":"Merhaba","providerCode":"SANDBOX",
            "createdAt":"2026-03-04T09:30:00Z","failureMessage":" Numara geçersiz "})"));
    // The expected struct is filled by position: recipient, status label, body, provider with
    // time, failure. Reordering its QString fields would still compile but would shift these
    // values.
    QCOMPARE(failed,
             (SmsMessageTexts{QStringLiteral("+905551112233"), QStringLiteral("Başarısız"), QStringLiteral("Merhaba"),
                              QStringLiteral("Test Ortamı • 04.03.2026 09:30"), QStringLiteral("Numara geçersiz")}));
    // A blank reason counts as no reason. The object has no other key, so the function must also
    // cope with every other field being absent.
    QCOMPARE(smsMessageTexts(parsed(R"({"failureMessage":"  "})")).failure, QString());

    // One placeholder has blanks inside its braces and the other has none. Both must come out in
    // the @ form that the user types.
    const SmsTemplateCardTexts stored = smsTemplateCardTexts(
        parsed(R"({"code":"IADE","name":"İade","status":"ACTIVE","bodyTemplate":"Merhaba {{ad}} ve {{ firmaAdi }}"})"));
    QCOMPARE(stored, (SmsTemplateCardTexts{QStringLiteral("IADE • İade"), QStringLiteral("Aktif"),
                                           QStringLiteral("Merhaba @ad ve @firmaAdi")}));
}

void TestNotificationsRules::noticeRead_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("read");
    QTest::newRow("unread") << R"({"id":"n1"})" << false;
    // A null or blank time is no proof of reading, so this row and the next stay unread just like
    // a notice without the key.
    QTest::newRow("readAt null") << R"({"id":"n1","readAt":null})" << false;
    QTest::newRow("readAt blank") << R"({"id":"n1","readAt":" "})" << false;
    QTest::newRow("read") << R"({"id":"n1","readAt":"2026-03-04T09:00:00Z"})" << true;
    // No readAt here: the READ status counts because the mark is still pending offline. The next
    // row has the same status without that flag and stays unread, so status alone is not enough.
    QTest::newRow("a READ mark kept offline") << R"({"id":"n1","status":"READ","_offlinePending":true})" << true;
    QTest::newRow("READ from the server without a time") << R"({"id":"n1","status":"READ"})" << false;
}

void TestNotificationsRules::noticeRead()
{
    QFETCH(QString, notice);
    QFETCH(bool, read);
    QCOMPARE(inAppNoticeRead(parsed(notice)), read);
    // The card texts carry their own read flag, which must agree with the direct check for each
    // row.
    QCOMPARE(inAppNoticeTexts(parsed(notice)).read, read);
}

void TestNotificationsRules::templateBodies_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("body"); // "" when refused
    // Code, name and message are trimmed, and the code is put in capitals. The sender is only
    // blanks, so the body has no senderTitle key at all.
    QTest::newRow("trimmed capitals, stored form")
        << "tahsilat_hatirlatma "
        << " Tahsilat "
        << "  "
        << " Merhaba @ad ve @firmaAdi "
        << R"({"code":"TAHSILAT_HATIRLATMA","name":"Tahsilat","bodyTemplate":"Merhaba {{ad}} ve {{firmaAdi}}"})";
    // Turkish casing would turn "iade" into "İADE", but the code must become plain "IADE". The
    // name has two letters and passes, while the single letter in a later row is refused.
    QTest::newRow("plain i to I")
        << "iade"
        << "İa"
        << "KORVANE"
        << "@tarih"
        << R"({"code":"IADE","name":"İa","senderTitle":"KORVANE","bodyTemplate":"{{tarih}}"})";
    // An @ directly after a letter is not taken as a variable, so the text is stored as typed and
    // not as {{firmaAdi}}.
    QTest::newRow("a stuck mention stays") << "X"
                                           << "Ad"
                                           << ""
                                           << "Merhaba@firmaAdi"
                                           << R"({"code":"X","name":"Ad","bodyTemplate":"Merhaba@firmaAdi"})";
    // The name is measured after trimming: " A " has three characters but only one counts.
    QTest::newRow("one-letter name") << "X"
                                     << " A "
                                     << ""
                                     << "m"
                                     << "";
    QTest::newRow("no code") << " "
                             << "Ad"
                             << ""
                             << "m"
                             << "";
    QTest::newRow("no message") << "X"
                                << "Ad"
                                << ""
                                << "  "
                                << "";
}

void TestNotificationsRules::templateBodies()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QString, body);
    const SmsTemplateDraft draft{code, name, sender, message};
    // An empty expected body doubles as the sign that the draft must be refused, so the body is
    // built only for complete drafts.
    QCOMPARE(smsTemplateDraftComplete(draft), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(dumped(smsTemplateBody(draft)), dumped(parsed(body)));
}

void TestNotificationsRules::insertVariable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("after");
    // The cursor stands after "@fi", which starts at 8. The whole mention is replaced, not just
    // added to: 8 + 9 characters of "@firmaAdi" puts the cursor at 17.
    QTest::newRow("completes the mention") << "Merhaba @fi" << 11 << "firmaAdi"
                                           << "Merhaba @firmaAdi" << 17;
    // Without a blank the @ would stick to the word. The added one counts for the cursor: 7 + 1 +
    // 3 = 11.
    QTest::newRow("a blank before a word") << "Merhaba" << 7 << "ad"
                                           << "Merhaba @ad" << 11;
    QTest::newRow("no second blank") << "Merhaba " << 8 << "ad"
                                     << "Merhaba @ad" << 11;
    QTest::newRow("empty") << "" << 0 << "ad"
                           << "@ad" << 3;
    // The mention is completed even though it touches the word, and no blank is put in before it:
    // 7 + 9 = 16.
    QTest::newRow("a stuck mention stays stuck") << "Merhaba@fi" << 10 << "firmaAdi"
                                                 << "Merhaba@firmaAdi" << 16;
    // The cursor ends right after the new mention, 6 + 6 = 12, and not at the end of the text.
    // What followed the old cursor stays as it was.
    QTest::newRow("in the middle, the rest kept") << "Sayın @ , hoş geldiniz" << 7 << "soyad"
                                                  << "Sayın @soyad , hoş geldiniz" << 12;
    // Unlike the "a" that ends "Merhaba", the "ı" here gets no blank after it, so the cursor moves
    // by the three characters of "@ad" only.
    QTest::newRow("after a Turkish letter no blank") << "Sayı" << 4 << "ad"
                                                     << "Sayı@ad" << 7;
}

void TestNotificationsRules::insertVariable()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, key);
    QFETCH(QString, result);
    QFETCH(int, after);
    const SmsTextEdit edited = smsInsertVariable(text, cursor, key);
    QCOMPARE(edited.text, result);
    QCOMPARE(edited.cursor, after);
}

void TestNotificationsRules::templatePreview()
{
    // The day is passed in, so the expected date does not depend on when the test runs.
    const QDate today(2026, 3, 4);
    // The company name and date come from the arguments, while "Ayşe" is a built-in sample. A key
    // without a sample stays visible as a mention, even when typed in braces.
    QCOMPARE(smsTemplateDialogPreview(QStringLiteral("@firmaAdi @tarih @ad {{siparisNo}}"), QStringLiteral("Anadolu"),
                                      today),
             QStringLiteral("Anadolu 04.03.2026 Ayşe @siparisNo"));
    // A blank message shows a hint in place of an empty preview.
    QCOMPARE(smsTemplateDialogPreview(QStringLiteral("  "), QStringLiteral("Anadolu"), today),
             QStringLiteral("Mesaj yazdıkça örnek görünüm burada oluşacak."));
}

void TestNotificationsRules::sendProblems_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QString>("variables"); // key=value|...
    QTest::addColumn<QString>("title");     // "" when it may go
    QTest::addColumn<QString>("text");
    const QString missing = QStringLiteral("Geçerli telefon ve şablon veya mesaj metni zorunludur.");
    // Only digits count: the plus, brackets and blanks drop out and leave 12.
    QTest::newRow("12 digits with signs") << "+90 (555) 111 22 33"
                                          << "Merhaba" << false << ""
                                          << ""
                                          << "";
    // Seven digits are too few, while the rows below pass the phone check with eleven.
    QTest::newRow("7 digits") << "555 11 22"
                              << "Merhaba" << false << ""
                              << "Eksik Bilgi" << missing;
    QTest::newRow("no template, blank message") << "05551112233"
                                                << "  " << false << ""
                                                << "Eksik Bilgi" << missing;
    // A chosen template stands in for the message, so an empty text is fine once its variables are
    // filled.
    QTest::newRow("template, blank message") << "05551112233"
                                             << "" << true << "ad=Ali"
                                             << ""
                                             << "";
    // A value of one blank counts as empty, just like no value. The filled firmaAdi is left out of
    // the list, and the other two keep their order.
    QTest::newRow("empty variables named in input order")
        << "05551112233"
        << "" << true << "ad= |firmaAdi=Anadolu|siparisNo="
        << "Şablon Değişkenleri Eksik"
        << "@ad, @siparisNo alanlarını doldurun. Korvane eksik değişkeni sessizce boş göndermeyecek.";
}

void TestNotificationsRules::sendProblems()
{
    QFETCH(QString, phone);
    QFETCH(QString, message);
    QFETCH(bool, withTemplate);
    QFETCH(QString, variables);
    QFETCH(QString, title);
    QFETCH(QString, text);
    SmsSendDraft draft;
    draft.phone = phone;
    draft.message = message;
    if (withTemplate)
        draft.templateId = QStringLiteral("t1");
    // An empty column gives no variables at all. Each part is cut at its first "=", so
    // "siparisNo=" becomes a key with an empty value.
    for (const QString &part : variables.split(u'|', Qt::SkipEmptyParts))
        draft.variables.emplace_back(part.section(u'=', 0, 0), part.section(u'=', 1));
    const std::optional<SmsSendProblem> problem = smsSendProblem(draft);
    // An empty expected title means the draft may go. The texts are compared only when there is a
    // problem to read.
    QCOMPARE(problem.has_value(), !title.isEmpty());
    if (problem) {
        QCOMPARE(problem->title, title);
        QCOMPARE(problem->message, text);
    }
}

void TestNotificationsRules::sendBodies_data()
{
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<QString>("body");
    // The phone loses its outer blanks but keeps the inner ones. Variables and metadata are
    // present even when empty, while the unset template, branch, provider and sender are left out.
    QTest::newRow("by hand") << false << false
                             << R"({"recipient":"+90 555 111 22 33","variables":{},"metadata":{},"body":"Merhaba"})";
    // The draft still holds a message here, but with a template no "body" key is sent. The account
    // goes into metadata, not to the top level.
    QTest::newRow("a template for an account, everything chosen")
        << true << true
        << R"({"recipient":"+90 555 111 22 33","variables":{"ad":"Ali","siparisNo":"S-1"},"metadata":{"accountId":"a1"},)"
           R"("templateId":"t1","branchId":"b1","providerCode":"SANDBOX","senderTitle":"KORVANE"})";
}

void TestNotificationsRules::sendBodies()
{
    QFETCH(bool, withTemplate);
    QFETCH(bool, withAccount);
    QFETCH(QString, body);
    SmsSendDraft draft;
    draft.phone = QStringLiteral(" +90 555 111 22 33 ");
    draft.message = QStringLiteral(" Merhaba ");
    // Values of an earlier template are not sent without one.
    draft.variables = {{QStringLiteral("ad"), QStringLiteral(" Ali ")},
                       {QStringLiteral("siparisNo"), QStringLiteral("S-1")}};
    if (withTemplate) {
        draft.templateId = QStringLiteral("t1");
        draft.branchId = QStringLiteral("b1");
        draft.providerCode = QStringLiteral("SANDBOX");
        draft.senderTitle = QStringLiteral(" KORVANE ");
    }
    if (withAccount)
        draft.accountId = QStringLiteral("a1");
    QCOMPARE(dumped(smsSendBody(draft)), dumped(parsed(body)));
}

void TestNotificationsRules::contextAndAccountValues()
{
    const SmsContextValues context{QStringLiteral("Anadolu"), QStringLiteral("04.03.2026"), QStringLiteral(" 0555 "),
                                   QStringLiteral("Merkez")};
    SmsVariableValues values =
        smsTemplateVariableSlots(QStringLiteral("{{ad}} {{firmaAdi}} {{tarih}} {{telefon}} {{x}}"));
    // Slots follow the order of the placeholders, so index 3 is telefon. Changing the template
    // text above would make this line fill another key.
    values[3].second = QStringLiteral("typed");
    smsApplyContextDefaults(values, context);
    // Never over a value already there; only the template's keys.
    QCOMPARE(joined(values), QStringLiteral("ad=|firmaAdi=Anadolu|tarih=04.03.2026|telefon=typed|x="));

    // The account's values win over typed ones, blanks aside.
    smsApplyAccountDefaults(values, parsed(R"({"telefon":"0212 1","ad":" ","cariUnvan":"Deniz"})"));
    // This works on the same values as the step before, so the order of the two calls matters. The
    // blank "ad" changes nothing, and cariUnvan adds no slot because the template does not use it.
    QCOMPARE(joined(values), QStringLiteral("ad=|firmaAdi=Anadolu|tarih=04.03.2026|telefon=0212 1|x="));

    // A key with no known example gets an empty hint, while tarih below shows a sample date.
    QCOMPARE(smsVariableFieldTexts(QStringLiteral("siparisNo")),
             (SmsVariableFieldTexts{QStringLiteral("@siparisNo"),
                                    QStringLiteral("Bu değişkenin gönderim değerini girin"), QString()}));
    QCOMPARE(smsVariableFieldTexts(QStringLiteral("tarih")).hint, QStringLiteral("01.09.2026"));
    // One id is text and the other a number, and the name sits under a different key in each. Both
    // must be found by a text id, with the name trimmed.
    const std::vector<Json> branches = {parsed(R"({"id":"b1","branchName":" Kadıköy "})"),
                                        parsed(R"({"id":2,"name":"Merkez"})")};
    QCOMPARE(smsBranchName(branches, QStringLiteral("b1")), QStringLiteral("Kadıköy"));
    QCOMPARE(smsBranchName(branches, QStringLiteral("2")), QStringLiteral("Merkez"));
    QCOMPARE(smsBranchName(branches, std::nullopt), QString());
}

void TestNotificationsRules::sendContent_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");
    // The same base is written again in sendContent(). Change both together, or the rows compare
    // against another SMS.
    const QString base =
        R"({"recipient":"0555","variables":{"ad":"Ali"},"metadata":{},"templateId":"t1","providerCode":"SANDBOX"})";
    QTest::newRow("the same press") << base << true;
    // This row drops the provider and adds an account, yet must still match: neither is part of
    // what makes an SMS the same.
    QTest::newRow("another provider is the same SMS")
        << R"({"recipient":"0555","variables":{"ad":"Ali"},"metadata":{"accountId":"a1"},"templateId":"t1"})" << true;
    QTest::newRow("another recipient") << R"({"recipient":"0556","variables":{"ad":"Ali"},"templateId":"t1"})" << false;
    QTest::newRow("another value") << R"({"recipient":"0555","variables":{"ad":"Veli"},"templateId":"t1"})" << false;
    QTest::newRow("another template") << R"({"recipient":"0555","variables":{"ad":"Ali"},"templateId":"t2"})" << false;
    QTest::newRow("a message instead") << R"({"recipient":"0555","variables":{},"body":"Merhaba"})" << false;
}

void TestNotificationsRules::sendContent()
{
    QFETCH(QString, other);
    QFETCH(bool, same);
    const QString base =
        R"({"recipient":"0555","variables":{"ad":"Ali"},"metadata":{},"templateId":"t1","providerCode":"SANDBOX"})";
    // Comparing the equality with the flag lets one line serve both the matching rows and the
    // differing ones.
    QCOMPARE(smsSendContent(parsed(base)) == smsSendContent(parsed(other)), same);
}

KORVANE_TEST_APPLESS_MAIN(TestNotificationsRules)

} // namespace tst_notificationsrules
#include "tst_notificationsrules.moc"
