// The decisions of the virtual POS screen apart from its widgets: the actions a collection's exact
// status offers, the card lines, the charge question, the header's button per tab, and the
// account, collection and refund checks and bodies.
#include "layouts/panelPage/modules/finance/virtualPosRules.h"

#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_virtualposrules {

using namespace korvane;

namespace {

// Both sides of a body comparison go through this text, so a failing QCOMPARE prints the two
// bodies in full. Number types show in it as well: 1234.0 and 1234 are written differently, and a
// body holding the wrong one fails.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// Parses the expected literal and writes it out again with the writer used for the real body, so
// spaces and line breaks in the literal do not matter. A malformed literal throws while the rows
// are being built, before a comparison runs.
QString normalised(const char *json) { return dumped(Json::parse(json)); }

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and its partner then runs
// once per row with a fresh object state of its own making. A renamed slot must keep its partner's
// name, or the rows are no longer found.
class TestVirtualPosRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. cardTexts() expects the server's 09:30Z to read 09:30 on
    // the card, which holds on any computer only while the local zone is UTC.
    void initTestCase() { korvane::test::useTimeZone("UTC"); }
    void intentActions_data();
    void intentActions();
    void cardTexts();
    void primaryAction();
    void accountBodies_data();
    void accountBodies();
    void intentBodies_data();
    void intentBodies();
    void refunds_data();
    void refunds();
};

void TestVirtualPosRules::intentActions_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("label");
    const QStringList confirm{kPaymentConfirmAction};
    const QStringList refund{kPaymentRefundAction};
    QTest::newRow("created") << "CREATED" << true << confirm << "Oluşturuldu";
    QTest::newRow("failed") << "FAILED" << true << confirm << "Başarısız";
    QTest::newRow("succeeded") << "SUCCEEDED" << true << refund << "Başarılı";
    QTest::newRow("partially refunded") << "PARTIALLY_REFUNDED" << true << refund << "Kısmi İade Edildi";
    // Managing rights alone offer nothing: a payment still waiting for its result can be neither
    // confirmed nor refunded, so the list stays empty while the label is still shown.
    QTest::newRow("pending") << "PENDING" << true << QStringList() << "Provider Sonucu Bekleniyor";
    QTest::newRow("refunded") << "REFUNDED" << true << QStringList() << "Tam İade Edildi";
    // The label reads any case; the buttons only the status exactly as the server writes it.
    QTest::newRow("succeeded in lower case") << "succeeded" << true << QStringList() << "Başarılı";
    // Same status as the "created" row, with only the right to manage taken away, so the empty
    // list can come from nothing else. The label does not depend on that right.
    QTest::newRow("reader") << "CREATED" << false << QStringList() << "Oluşturuldu";
}

void TestVirtualPosRules::intentActions()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(QStringList, actions);
    QFETCH(QString, label);
    // The id is a usable one here, which leaves the status and the manage flag to decide the first
    // comparison.
    Json intent = Json{{"id", "p1"}, {"status", status.toStdString()}, {"amount", 10}};
    QCOMPARE(paymentIntentActions(intent, manage), actions);
    QCOMPARE(paymentIntentTexts(intent).badge, label);
    // An id of blanks counts as no id. The rows that offered an action a moment ago must now offer
    // none, since there would be no payment to send the action for.
    intent["id"] = "  ";
    QCOMPARE(paymentIntentActions(intent, manage), QStringList());
}

void TestVirtualPosRules::cardTexts()
{
    // The amount arrives as text with a decimal comma and without a currency, the failure message
    // has blanks around it, and the description is a single blank. Each of these takes its own
    // path to the card.
    const Json intent = Json::parse(R"({"id":"p1","status":"FAILED","amount":"1234,5","providerCode":"SANDBOX",
        "createdAt":"2026-03-04T09:30:00Z","failureMessage":"  Kart reddedildi. ","description":" "})");
    // The five texts are compared in the order of the struct's members, so reordering those breaks
    // this list. "1234,5" becomes ₺1.234,50: grouped, filled to two decimals and given the lira
    // sign for want of a currency. The blank description falls back to a fixed sentence, and the
    // failure message is trimmed.
    QCOMPARE(paymentIntentTexts(intent),
             (PaymentIntentTexts{QString::fromUtf8("₺1.234,50"), QStringLiteral("Başarısız"),
                                 QStringLiteral("Açıklama belirtilmedi"),
                                 QStringLiteral("Test Ortamı • 04.03.2026 09:30"),
                                 QStringLiteral("Kart reddedildi.")}));
    // Here the amount is a JSON number and the currency is named. 99.9 turns into $99,90: the sign
    // follows the currency, while the decimal comma and the two decimals stay as they are for
    // lira.
    const Json dollars = Json::parse(R"({"id":"p2","amount":99.9,"currencyCode":"USD"})");
    QCOMPARE(paymentChargeQuestion(dollars),
             QStringLiteral("Bu işlem ödeme sağlayıcısına gerçek işlem talebi gönderebilir. Tutar: $99,90. Devam "
                            "edilsin mi?"));

    QCOMPARE(virtualPosAccountTexts(Json::parse(R"({"name":"Web POS","providerCode":"GENERIC_HTTP",
        "merchantRef":"M-1","hasCredentials":true,"status":"ACTIVE"})")),
             (VirtualPosAccountTexts{QStringLiteral("Web POS"), QStringLiteral("Harici Sağlayıcı • İş yeri ref: M-1"),
                                     QStringLiteral("Sağlayıcı kimlik bilgileri güvenli olarak kayıtlı"),
                                     QStringLiteral("Aktif")}));
    // Only the boolean true counts as stored keys.
    QCOMPARE(virtualPosAccountTexts(Json::parse(R"({"name":"Test","providerCode":"SANDBOX","hasCredentials":"true"})"))
                 .credentials,
             QStringLiteral("Sağlayıcı kimlik bilgisi yok"));
}

// On the Payments tab the flag passed in decides whether the button is enabled. The Accounts tab
// gives an enabled button even for false, so an account can be added in the state where collecting
// is still blocked.
void TestVirtualPosRules::primaryAction()
{
    QCOMPARE(virtualPosPrimaryAction(VirtualPosTab::Payments, false),
             (VirtualPosPrimaryAction{QStringLiteral("Online Tahsilat Oluştur"), false}));
    QCOMPARE(virtualPosPrimaryAction(VirtualPosTab::Payments, true).enabled, true);
    QCOMPARE(virtualPosPrimaryAction(VirtualPosTab::Accounts, false),
             (VirtualPosPrimaryAction{QStringLiteral("POS Hesabı Ekle"), true}));
}

// Every expected body holds the branch "s1", which has no column because accountBodies() sets it
// on the draft. An empty body column means that the draft must be refused.
void TestVirtualPosRules::accountBodies_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("merchant");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("body"); // "" when refused

    // Name, reference, token and secret are all typed with blanks around them, and the body
    // carries them trimmed. " tok-1 " goes out as "tok-1".
    QTest::newRow("outside provider, every key")
        << "GENERIC_HTTP"
        << " Web POS "
        << " M-1 "
        << " tok-1 "
        << " sec-1 "
        << normalised(R"({"branchId":"s1","providerCode":"GENERIC_HTTP","name":"Web POS","metadata":{},)"
                      R"("merchantRef":"M-1","credentials":{"apiToken":"tok-1","callbackSecret":"sec-1"}})");
    // A blank optional field is left out of the body altogether rather than sent as an empty
    // string: neither merchantRef nor callbackSecret appears. The credentials object stays because
    // the token is there.
    QTest::newRow("outside provider, blank reference and secret")
        << "GENERIC_HTTP"
        << "Web POS"
        << " "
        << "tok-1"
        << "  "
        << normalised(R"({"branchId":"s1","providerCode":"GENERIC_HTTP","name":"Web POS","metadata":{},)"
                      R"("credentials":{"apiToken":"tok-1"}})");
    // Token and secret can still be in the draft after the provider was switched. The provider
    // decides, so the body has no credentials object at all.
    QTest::newRow("test provider sends no keys typed before")
        << "SANDBOX"
        << "Deneme"
        << ""
        << "tok-1"
        << "sec-1" << normalised(R"({"branchId":"s1","providerCode":"SANDBOX","name":"Deneme","metadata":{}})");
    QTest::newRow("test provider needs no token") << "SANDBOX"
                                                  << "Deneme"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << normalised(R"({"branchId":"s1","providerCode":"SANDBOX",)"
                                                                R"("name":"Deneme","metadata":{}})");
    // A token of two blanks is as good as none. For this provider that refuses the draft, while
    // the SANDBOX row above passes with an empty token.
    QTest::newRow("outside provider without a token") << "GENERIC_HTTP"
                                                      << "Web POS"
                                                      << ""
                                                      << "  "
                                                      << ""
                                                      << "";
    // " W " is three characters long but one after trimming, and it is refused, so the length that
    // counts is the trimmed one.
    QTest::newRow("one character name") << "SANDBOX"
                                        << " W "
                                        << ""
                                        << ""
                                        << ""
                                        << "";
}

void TestVirtualPosRules::accountBodies()
{
    QFETCH(QString, provider);
    QFETCH(QString, name);
    QFETCH(QString, merchant);
    QFETCH(QString, token);
    QFETCH(QString, secret);
    QFETCH(QString, body);
    VirtualPosAccountDraft draft;
    draft.provider = provider;
    draft.name = name;
    draft.merchantRef = merchant;
    draft.apiToken = token;
    draft.callbackSecret = secret;
    draft.branchId = QStringLiteral("s1");
    // The completeness check and the body column must agree in both directions. The body is then
    // built just for a complete draft, which is the order a caller has to keep too.
    QCOMPARE(virtualPosAccountComplete(draft), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(dumped(virtualPosAccountBody(draft)), body);
}

// The expected bodies share what intentBodies() sets up: account and branch unset, which are sent
// as null and not left out, a blank description, which is left out, and an order reference sent
// trimmed as "S-1".
void TestVirtualPosRules::intentBodies_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("body"); // "" when refused
    QTest::newRow("decimal comma")
        << "v1"
        << "1234,50"
        << normalised(R"({"virtualPosAccountId":"v1","accountId":null,"branchId":null,"amount":1234.5,)"
                      R"("currencyCode":"TRY","metadata":{},"externalOrderRef":"S-1"})");
    // A point followed by three digits is a thousands mark, so "1.234" is one thousand two hundred
    // thirty-four and not a little over one. The expected value is written 1234.0 because the text
    // comparison would tell it from 1234.
    QTest::newRow("a point before three digits groups thousands")
        << "v1"
        << "1.234"
        << normalised(R"({"virtualPosAccountId":"v1","accountId":null,"branchId":null,"amount":1234.0,)"
                      R"("currencyCode":"TRY","metadata":{},"externalOrderRef":"S-1"})");
    QTest::newRow("thousands point and decimal comma")
        << "v1"
        << "1.234,50"
        << normalised(R"({"virtualPosAccountId":"v1","accountId":null,"branchId":null,"amount":1234.5,)"
                      R"("currencyCode":"TRY","metadata":{},"externalOrderRef":"S-1"})");
    // Comma first and point after it does not fit the accepted way of writing, and the amount is
    // refused instead of being read as some other sum.
    QTest::newRow("written the English way") << "v1"
                                             << "1,234.50"
                                             << "";
    QTest::newRow("zero") << "v1"
                          << "0"
                          << "";
    QTest::newRow("negative") << "v1"
                              << "-5"
                              << "";
    QTest::newRow("no POS account") << ""
                                    << "10"
                                    << "";
}

void TestVirtualPosRules::intentBodies()
{
    QFETCH(QString, pos);
    QFETCH(QString, amount);
    QFETCH(QString, body);
    PaymentIntentDraft draft;
    // An empty column leaves the draft's account as it was constructed, the state of a form in
    // which no account has been chosen.
    if (!pos.isEmpty())
        draft.posAccountId = pos;
    draft.amount = amount;
    draft.description = QStringLiteral("  ");
    draft.orderRef = QStringLiteral(" S-1 ");
    QCOMPARE(paymentIntentComplete(draft), !body.isEmpty());
    if (body.isEmpty())
        return;
    QCOMPARE(dumped(paymentIntentBody(draft)), body);
    // The same draft again with both links filled in: the nulls turn into strings. dumped() keeps
    // the JSON quotes, hence the escaped ones in the expected text.
    draft.accountId = QStringLiteral("a1");
    draft.branchId = QStringLiteral("s2");
    const Json linked = paymentIntentBody(draft);
    QCOMPARE(dumped(linked["accountId"]), QStringLiteral("\"a1\""));
    QCOMPARE(dumped(linked["branchId"]), QStringLiteral("\"s2\""));
}

void TestVirtualPosRules::refunds_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("two characters") << "150,5"
                                    << " ok " << true;
    // The blanks do not count towards the reason's length. " x " is one character and refused,
    // where " ok " above is two and just enough.
    QTest::newRow("one character") << "150,5"
                                   << " x " << false;
    QTest::newRow("zero") << "0"
                          << "iade" << false;
    QTest::newRow("thousands point") << "1.500,00"
                                     << "iade" << true;
    // Refund amounts are read like collection amounts: "1.500,00" in the row above passes, and the
    // same sum with the marks exchanged is refused, although the reason is long enough.
    QTest::newRow("written the English way") << "1,500.00"
                                             << "iade" << false;
}

void TestVirtualPosRules::refunds()
{
    QFETCH(QString, amount);
    QFETCH(QString, reason);
    QFETCH(bool, accepted);
    QCOMPARE(refundComplete(amount, reason), accepted);
    // The field starts with the amount as the server sent it.
    QCOMPARE(refundAmountText(Json{{"amount", 150.5}}), QStringLiteral("150.5"));
    // An amount that came as text is handed on untouched, comma and trailing zero included, while
    // the number 150.5 above is written with a point. A missing amount leaves the field empty
    // rather than showing a zero.
    QCOMPARE(refundAmountText(Json{{"amount", "150,50"}}), QStringLiteral("150,50"));
    QCOMPARE(refundAmountText(Json::object()), QString());
}

KORVANE_TEST_GUILESS_MAIN(TestVirtualPosRules)

} // namespace tst_virtualposrules
#include "tst_virtualposrules.moc"
