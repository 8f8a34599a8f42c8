// The e-document credit rules: which actions an order offers over its order and payment status,
// the order and payment labels, the chips and the notice button, the counter's used quantity,
// what a tariff's options offer (a tariff without a code offers none), the order card's texts,
// and the payment notice: where it starts, what it refuses and the body it sends.
#include "components/panelComponent/rules/creditRules.h"

#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_creditrules {

using namespace korvane;
using namespace korvane::test;

namespace {

// Used for shapes that order() cannot build, such as an order without an id or a payment that is
// plain text.
Json json(const char *text) { return Json::parse(text); }

// The smallest order the rules can read. A null payment leaves the key out altogether, which
// differs from a payment map with a blank status. The status has no such check, so callers must
// pass a real string.
Json order(const char *status, const char *payment)
{
    Json made{{"id", "o1"}, {"status", status}};
    if (payment)
        made["payment"] = Json{{"status", payment}};
    return made;
}

} // namespace

// The tests build an order, counter, tariff or notice, pass it to the rule functions and compare
// the returned texts and flags with the row's columns. The rules take their input as arguments,
// the current time included, so rows share no data. What the tests do share is the process time
// zone, set once before the first of them runs.
class TestCreditRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase before the first test. The zone has to be fixed because
    // noticeBody builds a local time and expects it in UTC: 09:30 in Istanbul must come out as
    // 06:30, whatever zone the machine uses.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    void actions_data();
    void actions();
    void labels_data();
    void labels();
    void paymentChip_data();
    void paymentChip();
    void orderChipShowsCodeInCapitals();
    void usedText_data();
    void usedText();
    void tariffOptions_data();
    void tariffOptions();
    void orderTexts_data();
    void orderTexts();
    void noticeStart_data();
    void noticeStart();
    void reference_data();
    void reference();
    void noticeOrder_data();
    void noticeOrder();
    void noticeBody_data();
    void noticeBody();
    void paidAtDays_data();
    void paidAtDays();
};

// Both actions need an order in PENDING_PAYMENT. Cancelling is then open unless the payment is
// VERIFIED, while a notice is open just for a payment that is missing, blank, NOT_SUBMITTED,
// SUBMITTED or REJECTED.
void TestCreditRules::actions_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QString>("button");
    QTest::newRow("no payment map") << order("PENDING_PAYMENT", nullptr) << true << true << "Ödeme Bildir";
    QTest::newRow("not submitted") << order("PENDING_PAYMENT", "NOT_SUBMITTED") << true << true << "Ödeme Bildir";
    QTest::newRow("submitted") << order("PENDING_PAYMENT", "SUBMITTED") << true << true << "Bildirimi Güncelle";
    QTest::newRow("rejected") << order("PENDING_PAYMENT", "REJECTED") << true << true << "Yeniden Ödeme Bildir";
    // A voided payment still lets the order be cancelled but takes no new notice. The next row
    // shows that an unknown payment code is treated the same way.
    QTest::newRow("voided") << order("PENDING_PAYMENT", "VOIDED") << true << false << "Ödeme Bildir";
    QTest::newRow("unknown payment") << order("PENDING_PAYMENT", "ON_HOLD") << true << false << "Ödeme Bildir";
    QTest::newRow("verified") << order("PENDING_PAYMENT", "VERIFIED") << false << false << "Ödeme Bildir";
    QTest::newRow("codes trimmed and upper-cased")
        << order(" pending_payment ", " rejected ") << true << true << "Yeniden Ödeme Bildir";
    QTest::newRow("lower-case verified") << order("pending_payment", "verified") << false << false << "Ödeme Bildir";
    // A status of blanks trims to nothing and counts as not submitted, so the notice stays open.
    // Treating it as an unknown code would close it.
    QTest::newRow("blank payment status") << order("PENDING_PAYMENT", "  ") << true << true << "Ödeme Bildir";
    // The payment is plain text here, so its "VERIFIED" is not read as a status. The order behaves
    // as if it had no payment, and both actions stay open.
    QTest::newRow("payment not a map") << json(R"({"status":"PENDING_PAYMENT","payment":"VERIFIED"})") << true << true
                                       << "Ödeme Bildir";
    QTest::newRow("loading at the provider")
        << order("PROVIDER_SENDING", "VERIFIED") << false << false << "Ödeme Bildir";
    QTest::newRow("cancelled") << order("CANCELLED", nullptr) << false << false << "Ödeme Bildir";
    // Without a status the order is not known to be waiting for payment, so neither action is
    // offered.
    QTest::newRow("no status") << json(R"({"id":"o1"})") << false << false << "Ödeme Bildir";
}

// The button text comes from the payment status alone and is checked even on rows where no notice
// may be sent. That is why the cancelled and voided rows still expect the default wording.
void TestCreditRules::actions()
{
    QFETCH(Json, order);
    QFETCH(bool, cancel);
    QFETCH(bool, notice);
    QFETCH(QString, button);
    QCOMPARE(canCancelCreditOrder(order), cancel);
    QCOMPARE(canSubmitCreditPaymentNotice(order), notice);
    QCOMPARE(creditNoticeButtonText(creditPaymentStatus(order)), button);
}

// The payment flag chooses whether the code is placed in the payment or in the order itself, and
// so which chip's text is compared.
void TestCreditRules::labels_data()
{
    QTest::addColumn<bool>("payment");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("pending") << false << "PENDING_PAYMENT"
                             << "Ödeme bekliyor";
    QTest::newRow("sending") << false << " provider_sending"
                             << "Kontör yükleniyor";
    QTest::newRow("confirmed") << false << "PROVIDER_CONFIRMED"
                               << "Kontör tanımlandı";
    QTest::newRow("provider rejected") << false << "PROVIDER_REJECTED"
                                       << "Sağlayıcı reddetti";
    QTest::newRow("unknown result") << false << "RESULT_UNKNOWN"
                                    << "Sağlayıcı sonucu doğrulanıyor";
    QTest::newRow("cancelled") << false << "cancelled"
                               << "İptal edildi";
    // A code outside the table is shown trimmed and in capitals, so " on_hold " becomes "ON_HOLD".
    QTest::newRow("order code outside the table") << false << " on_hold "
                                                  << "ON_HOLD";
    QTest::newRow("not submitted") << true << "NOT_SUBMITTED"
                                   << "Ödeme bildirilmedi";
    QTest::newRow("submitted") << true << "submitted "
                               << "Ödeme incelemede";
    QTest::newRow("verified") << true << "VERIFIED"
                              << "Ödeme doğrulandı";
    QTest::newRow("rejected") << true << "REJECTED"
                              << "Ödeme reddedildi";
    QTest::newRow("voided") << true << "VOIDED"
                            << "Ödeme geri alındı";
    QTest::newRow("payment code outside the table") << true << "Refunded"
                                                    << "REFUNDED";
}

void TestCreditRules::labels()
{
    QFETCH(bool, payment);
    QFETCH(QString, status);
    QFETCH(QString, label);
    // order() takes char pointers, so the UTF-8 bytes are kept in a named variable that outlives
    // both calls below.
    const QByteArray code = status.toUtf8();
    QCOMPARE(payment ? creditPaymentChip(order("PENDING_PAYMENT", code.constData())).text
                     : creditOrderChip(order(code.constData(), nullptr)).text,
             label);
}

// Icon and tone are stored as int, which Qt Test can hold and print without further declarations
// for the enums. A failure therefore shows numbers, to be looked up in the order of the enum's
// values.
void TestCreditRules::paymentChip_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("text");
    // An order without a payment gets the same text as the code NOT_SUBMITTED, so the chip is
    // never left blank for it.
    QTest::newRow("none") << order("PENDING_PAYMENT", nullptr) << int(CreditChipIcon::Payments)
                          << int(CreditChipTone::Neutral) << "Ödeme bildirilmedi";
    QTest::newRow("submitted") << order("PENDING_PAYMENT", "SUBMITTED") << int(CreditChipIcon::Payments)
                               << int(CreditChipTone::Neutral) << "Ödeme incelemede";
    QTest::newRow("verified") << order("PROVIDER_CONFIRMED", "verified") << int(CreditChipIcon::Verified)
                              << int(CreditChipTone::Success) << "Ödeme doğrulandı";
    QTest::newRow("rejected") << order("PENDING_PAYMENT", "REJECTED") << int(CreditChipIcon::Error)
                              << int(CreditChipTone::Error) << "Ödeme reddedildi";
    // The order is cancelled here, yet the chip speaks of the payment: its text, icon and tone
    // follow the payment status and not the order's. Voided stays neutral, where rejected uses the
    // error tone.
    QTest::newRow("voided") << order("CANCELLED", "VOIDED") << int(CreditChipIcon::Payments)
                            << int(CreditChipTone::Neutral) << "Ödeme geri alındı";
}

void TestCreditRules::paymentChip()
{
    QFETCH(Json, order);
    QFETCH(int, icon);
    QFETCH(int, tone);
    QFETCH(QString, text);
    const CreditChip chip = creditPaymentChip(order);
    QCOMPARE(int(chip.icon), icon);
    QCOMPARE(int(chip.tone), tone);
    QCOMPARE(chip.text, text);
}

void TestCreditRules::orderChipShowsCodeInCapitals()
{
    QCOMPARE(creditOrderChip(order("on_hold", nullptr)).text, QStringLiteral("ON_HOLD"));
    // A missing status gives the dash, where an unknown one gives its own code.
    QCOMPARE(creditOrderChip(json(R"({"id":"o1"})")).text, QStringLiteral("-"));
    QCOMPARE(int(creditOrderChip(order("PENDING_PAYMENT", nullptr)).icon), int(CreditChipIcon::Receipt));
    // A refusal by the provider keeps the order chip neutral, although a rejected payment colours
    // the payment chip as an error.
    QCOMPARE(int(creditOrderChip(order("PROVIDER_REJECTED", nullptr)).tone), int(CreditChipTone::Neutral));
}

// The used quantity is the sum of usedCreditQty over the entries of counterByProductList, written
// with a decimal comma.
void TestCreditRules::usedText_data()
{
    QTest::addColumn<Json>("counter");
    QTest::addColumn<QString>("used");
    // Text numbers are read with a decimal point. "3,5" cannot be read and adds nothing, so the
    // sum stays at 12 instead of failing as a whole.
    QTest::newRow("decimal comma does not read")
        << json(R"({"counterByProductList":[{"usedCreditQty":12},{"usedCreditQty":"3,5"}]})") << "12";
    // 12 plus 3.5 is 15.5, shown as "15,5": the point is for reading and the comma for display.
    QTest::newRow("decimal point") << json(R"({"counterByProductList":[{"usedCreditQty":12},{"usedCreditQty":"3.5"}]})")
                                   << "15,5";
    // Without a list the quantity is unknown and shows the dash. An empty list is a known sum of
    // nothing and shows 0, so the two cases must stay apart.
    QTest::newRow("no list") << json(R"({"remaining":5})") << "-";
    QTest::newRow("not a list") << json(R"({"counterByProductList":{"usedCreditQty":4}})") << "-";
    QTest::newRow("empty list") << json(R"({"counterByProductList":[]})") << "0";
    // The number 7 and the text "x" are skipped, " 2 " is trimmed and read as 2, and the map
    // without usedCreditQty adds nothing, which leaves 2.
    QTest::newRow("elements that are no maps")
        << json(R"({"counterByProductList":[7,"x",{"usedCreditQty":" 2 "},{"creditQty":9}]})") << "2";
}

void TestCreditRules::usedText()
{
    QFETCH(Json, counter);
    QFETCH(QString, used);
    QCOMPARE(creditUsedText(counter), used);
}

// The labels and enabled columns run in parallel: the entry at one index in both describes the
// same option, in the order of the tariff's list.
void TestCreditRules::tariffOptions_data()
{
    QTest::addColumn<Json>("tariff");
    QTest::addColumn<bool>("canOrder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<bool>>("enabled");
    // Shared by the first two rows, so that they differ in the ordering right alone. The first
    // option has no currency and falls back to lira. The second gives quantity and amount as text
    // and its currency in lower case, and still reads as 500 and €1.000,50.
    const char *basic = R"({"tariffCode":"T100","tariffName":"Standart","validityMonth":12,
        "options":[{"qty":100,"amount":250},{"qty":"500","amount":"1000.5","currencyCode":"eur"}]})";
    QTest::newRow("whole quantities") << json(basic) << true << "Standart"
                                      << "T100  •  Geçerlilik: 12 ay"
                                      << QStringList{"100 Kontör • ₺250,00", "500 Kontör • €1.000,50"}
                                      << QList<bool>{true, true};
    // Without the right to order, the options keep their labels and are merely disabled, so prices
    // stay visible.
    QTest::newRow("without the right") << json(basic) << false << "Standart"
                                       << "T100  •  Geçerlilik: 12 ay"
                                       << QStringList{"100 Kontör • ₺250,00", "500 Kontör • €1.000,50"}
                                       << QList<bool>{false, false};
    // A quantity must be whole. 10.5, the text "10.0" and the empty text all read as 0, while -3
    // is read as it stands. None of them is above zero, so all four are disabled. The row also
    // shows code and name accepted in place of tariffCode and tariffName, and a dash for the
    // missing validity.
    QTest::newRow("fractional or decimal-written quantity")
        << json(R"({"code":"T2","name":"Yedek","options":[{"qty":10.5,"amount":5},{"qty":"10.0","amount":5},
                    {"qty":"","amount":5},{"qty":-3,"amount":5}]})")
        << true << "Yedek"
        << "T2  •  Geçerlilik: - ay"
        << QStringList{"0 Kontör • ₺5,00", "0 Kontör • ₺5,00", "0 Kontör • ₺5,00", "-3 Kontör • ₺5,00"}
        << QList<bool>{false, false, false, false};
    // No code: the order would name tariff "-"; the card still shows "-" and its quantities.
    QTest::newRow("no code") << json(R"({"tariffName":"Kodsuz","tariffCode":"  ","options":[{"qty":50,"amount":10}]})")
                             << true << "Kodsuz"
                             << "-  •  Geçerlilik: - ay" << QStringList{"50 Kontör • ₺10,00"} << QList<bool>{false};
    // An entry that is no map still produces an option, with quantity 0, a dash for the amount and
    // no way to order it. The shown list thus keeps the length of the received one.
    QTest::newRow("option not a map") << json(R"({"tariffCode":"T3","options":["x"]})") << true << "-"
                                      << "T3  •  Geçerlilik: - ay" << QStringList{"0 Kontör • -"} << QList<bool>{false};
    QTest::newRow("no options") << json(R"({"tariffCode":"T4","options":[]})") << true << "-"
                                << "T4  •  Geçerlilik: - ay" << QStringList{} << QList<bool>{};
    // A map in place of the list is not searched for options, so the qty inside it yields none.
    QTest::newRow("options not a list") << json(R"({"tariffCode":"T5","options":{"qty":5}})") << true << "-"
                                        << "T5  •  Geçerlilik: - ay" << QStringList{} << QList<bool>{};
}

void TestCreditRules::tariffOptions()
{
    QFETCH(Json, tariff);
    QFETCH(bool, canOrder);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(QStringList, labels);
    QFETCH(QList<bool>, enabled);
    const CreditTariffTexts texts = creditTariffTexts(tariff, canOrder);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.line, line);
    // The options are split into two plain lists because Qt Test can compare those directly and
    // name the index that differs.
    QStringList shownLabels;
    QList<bool> shownEnabled;
    for (const CreditTariffOption &option : texts.options) {
        shownLabels.append(option.label);
        shownEnabled.append(option.enabled);
    }
    QCOMPARE(shownLabels, labels);
    QCOMPARE(shownEnabled, enabled);
}

// The card's five texts travel as one list in the order given beside the column. The reasons are a
// separate list because an order may have none.
void TestCreditRules::orderTexts_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<bool>("canOrder");
    QTest::addColumn<QStringList>("shown"); // headline, tariff name, amount, order chip, payment chip
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("actions"); // "cancel+notice:on", "notice:off", "" …
    QTest::newRow("waiting, rejected notice")
        << json(R"({"id":"o1","tariffCode":"T100","tariffName":"Standart","creditQty":"100","status":"pending_payment",
                    "amount":250,"payment":{"status":"REJECTED","rejectionReason":"Dekont okunamadı"}})")
        << true << QStringList{"T100 • 100 Kontör", "Standart", "₺250,00", "Ödeme bekliyor", "Ödeme reddedildi"}
        << QStringList{"Red nedeni: Dekont okunamadı"} << "cancel+notice:on";
    // quantity is read when creditQty is absent, and 20.5 is shown as "20,5". A tariff name of "-"
    // is treated as no name, and a blank rejection reason adds no line to the reasons.
    QTest::newRow("rejected without a reason")
        << json(R"({"id":"o1","tariffCode":"T1","quantity":20.5,"status":"PENDING_PAYMENT","amount":"12",
                    "currencyCode":"USD","tariffName":"-","payment":{"status":"REJECTED","rejectionReason":" "}})")
        << true << QStringList{"T1 • 20,5 Kontör", "", "$12,00", "Ödeme bekliyor", "Ödeme reddedildi"} << QStringList{}
        << "cancel+notice:on";
    // The reason comes from the provider's message here, since the payment was verified. The order
    // is no longer waiting for payment, so no action is offered.
    QTest::newRow("provider refused")
        << json(R"({"id":"o2","tariffCode":"T1","creditQty":50,"status":"PROVIDER_REJECTED","amount":90,
                    "providerErrorMessage":"Limit aşıldı","payment":{"status":"VERIFIED"}})")
        << true << QStringList{"T1 • 50 Kontör", "", "₺90,00", "Sağlayıcı reddetti", "Ödeme doğrulandı"}
        << QStringList{"Sağlayıcı: Limit aşıldı"} << "";
    // Without the right, the actions are not offered at all, in contrast to the tariff options,
    // which stay visible but disabled. The row also shows the dashes that fill in for a missing
    // tariff code, quantity and amount.
    QTest::newRow("without the right") << order("PENDING_PAYMENT", nullptr) << false
                                       << QStringList{"- • - Kontör", "", "-", "Ödeme bekliyor", "Ödeme bildirilmedi"}
                                       << QStringList{} << "";
    // Without an id the cancel action is still offered but disabled, hence "cancel:off". The
    // voided payment rules out the notice.
    QTest::newRow("no id") << json(R"({"status":"PENDING_PAYMENT","payment":{"status":"VOIDED"}})") << true
                           << QStringList{"- • - Kontör", "", "-", "Ödeme bekliyor", "Ödeme geri alındı"}
                           << QStringList{} << "cancel:off";
}

void TestCreditRules::orderTexts()
{
    QFETCH(Json, order);
    QFETCH(bool, canOrder);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, reasons);
    QFETCH(QString, actions);
    const CreditOrderTexts texts = creditOrderTexts(order, canOrder);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the list would otherwise split it into several macro arguments.
    QCOMPARE((QStringList{texts.headline, texts.tariffName, texts.amount, texts.orderChip.text,
                          texts.paymentChip.text}),
             shown);
    QCOMPARE(texts.reasons, reasons);
    QStringList offered;
    if (texts.cancelOffered)
        offered.append(QStringLiteral("cancel"));
    if (texts.noticeOffered)
        offered.append(QStringLiteral("notice"));
    // Offered and enabled are folded into one text, such as "cancel+notice:on". When nothing is
    // offered the text is empty whatever actionsEnabled says, so those rows do not check that
    // flag.
    const QString got =
        offered.isEmpty()
            ? QString()
            : offered.join(u'+') + (texts.actionsEnabled ? QStringLiteral(":on") : QStringLiteral(":off"));
    QCOMPARE(got, actions);
}

// The start values come from the order's existing payment where they can be used, and otherwise
// from defaults: bank transfer, an empty reference and the current time.
void TestCreditRules::noticeStart_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("rejection"); // "" when none is shown
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("paidAt"); // as sent
    // The time is the test's now, 10:00 UTC, plus 42 microseconds. These follow the milliseconds
    // as three more digits: 000 and 042 give .000042.
    QTest::newRow("first notice") << order("PENDING_PAYMENT", nullptr) << "Ödeme Bildir"
                                  << ""
                                  << "BANK_TRANSFER"
                                  << ""
                                  << "2026-03-04T10:00:00.000042Z";
    // An earlier notice fills the form again: "card" is raised to CARD, and the reference and time
    // are kept. The current 42 microseconds must not leak into the stored time, which therefore
    // ends in .000Z.
    QTest::newRow("under review") << json(
        R"({"status":"PENDING_PAYMENT","payment":{"status":"SUBMITTED","paymentMethod":"card",
                    "externalReference":"EFT-1","paidAt":"2026-02-01T08:15:00.000Z"}})")
                                  << "Ödeme Bildirimini Güncelle"
                                  << ""
                                  << "CARD"
                                  << "EFT-1"
                                  << "2026-02-01T08:15:00.000Z";
    // CHEQUE is not taken over as a method and "dün" is no readable time, so both fall back to the
    // defaults while the reason is still shown.
    QTest::newRow("rejected with a reason")
        << json(R"({"status":"PENDING_PAYMENT","payment":{"status":"REJECTED","rejectionReason":"Tutar eksik",
                    "paymentMethod":"CHEQUE","paidAt":"dün"}})")
        << "Ödemeyi Yeniden Bildir"
        << "Önceki red nedeni: Tutar eksik"
        << "BANK_TRANSFER"
        << ""
        << "2026-03-04T10:00:00.000042Z";
    // The form says that no reason was given, whereas the order card leaves the line out.
    QTest::newRow("rejected without one") << order("PENDING_PAYMENT", "REJECTED") << "Ödemeyi Yeniden Bildir"
                                          << "Önceki red nedeni: Belirtilmedi"
                                          << "BANK_TRANSFER"
                                          << ""
                                          << "2026-03-04T10:00:00.000042Z";
}

void TestCreditRules::noticeStart()
{
    QFETCH(Json, order);
    QFETCH(QString, title);
    QFETCH(QString, rejection);
    QFETCH(QString, method);
    QFETCH(QString, reference);
    QFETCH(QString, paidAt);
    // The moment is fixed in UTC and handed over as local time, as a clock on the machine would
    // give it. In Istanbul that is 13:00, and the expected text returns to 10:00 UTC.
    const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC).toLocalTime();
    // QDateTime stops at milliseconds, so the microseconds travel beside it as a separate number.
    const CreditNoticeStart start = creditNoticeStart(order, now, 42);
    QCOMPARE(start.title, title);
    // No rejection and an empty one look the same after value_or, so this check cannot tell them
    // apart.
    QCOMPARE(start.rejection.value_or(QString()), rejection);
    QCOMPARE(start.method, method);
    QCOMPARE(start.reference, reference);
    QCOMPARE(creditPaidAtText(start.paidAt, start.paidAtMicros), paidAt);
}

// Length is counted after trimming and must lie between 2 and 180, both included. An empty problem
// text means the reference is accepted.
void TestCreditRules::reference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("problem");
    QTest::newRow("one character after trimming") << "  A  "
                                                  << "Ödeme/dekont referansı zorunludur.";
    QTest::newRow("empty") << ""
                           << "Ödeme/dekont referansı zorunludur.";
    QTest::newRow("two") << "AB"
                         << "";
    QTest::newRow("180") << QString(180, u'x') << "";
    // 183 characters as typed, but 180 once the three blanks are gone. Counting before trimming
    // would refuse it.
    QTest::newRow("180 with blanks around") << QStringLiteral("  ") + QString(180, u'x') + QStringLiteral(" ") << "";
    QTest::newRow("181") << QString(181, u'x') << "Referans en fazla 180 karakter olabilir.";
}

void TestCreditRules::reference()
{
    QFETCH(QString, reference);
    QFETCH(QString, problem);
    QCOMPARE(creditReferenceProblem(reference).value_or(QString()), problem);
}

// An order can take a notice when it has an id that is not blank and an amount above zero. The
// currency does not decide this, but is read on every row, the invalid ones included.
void TestCreditRules::noticeOrder_data()
{
    QTest::addColumn<Json>("order");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("currency");
    // The currency is kept as received at this stage, blanks and lower case included. Cleaning it
    // up is left to the building of the body, where " try " becomes TRY.
    QTest::newRow("decimal point") << json(R"({"id":"o1","amount":"12.5","currencyCode":" usd "})") << true << " usd ";
    QTest::newRow("number") << json(R"({"id":"o1","amount":12.5})") << true << "TRY";
    // As with the used quantity, a decimal comma cannot be read, so the order has no valid amount
    // and is refused instead of being taken as 12.
    QTest::newRow("decimal comma") << json(R"({"id":"o1","amount":"12,5"})") << false << "TRY";
    QTest::newRow("zero") << json(R"({"id":"o1","amount":0})") << false << "TRY";
    QTest::newRow("negative") << json(R"({"id":"o1","amount":-4})") << false << "TRY";
    QTest::newRow("no amount") << json(R"({"id":"o1"})") << false << "TRY";
    // The amount is fine here, so the missing id alone makes the order invalid. A currency of
    // blanks falls back to TRY.
    QTest::newRow("no id") << json(R"({"amount":10,"currencyCode":" "})") << false << "TRY";
    QTest::newRow("blank id") << json(R"({"id":" ","amount":10})") << false << "TRY";
}

void TestCreditRules::noticeOrder()
{
    QFETCH(Json, order);
    QFETCH(bool, valid);
    QFETCH(QString, currency);
    const CreditNoticeOrder read = creditNoticeOrder(order);
    QCOMPARE(creditNoticeOrderValid(read), valid);
    QCOMPARE(read.currency, currency);
}

// The whole body is compared as text, so the order of the keys and the form of the numbers count
// as well: 250.0 has to be written as 250. Adding or moving a key in the body means changing both
// rows.
void TestCreditRules::noticeBody_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("micros");
    QTest::addColumn<QString>("body");
    // A note of blanks removes the key instead of sending an empty text. With zero microseconds
    // the time keeps three decimals.
    QTest::newRow("blank note left out")
        << "   " << 250.0 << 0
        << R"({"amount":250,"currencyCode":"TRY","paymentMethod":"CARD","externalReference":"EFT-9","paidAt":"2026-01-05T06:30:00.000Z","metadata":{"source":"KORVANE_DESKTOP"}})";
    // 7 microseconds widen the fraction to six digits, .000007, and the note is sent without its
    // outer blanks, between paidAt and metadata.
    QTest::newRow("note trimmed, amount with decimals, microseconds")
        << " Şube ödemesi " << 12.5 << 7
        << R"({"amount":12.5,"currencyCode":"TRY","paymentMethod":"CARD","externalReference":"EFT-9","paidAt":"2026-01-05T06:30:00.000007Z","note":"Şube ödemesi","metadata":{"source":"KORVANE_DESKTOP"}})";
}

void TestCreditRules::noticeBody()
{
    QFETCH(QString, note);
    QFETCH(double, amount);
    QFETCH(int, micros);
    QFETCH(QString, body);
    CreditPaymentNotice notice;
    notice.amount = amount;
    // Currency and reference are set untidily on purpose: the body must hold TRY and EFT-9.
    notice.currencyCode = QStringLiteral(" try ");
    notice.externalReference = QStringLiteral("  EFT-9 ");
    notice.note = note;
    // The order id is part of the notice but does not appear in the expected body.
    notice.orderId = QStringLiteral("o1");
    // Picked on a computer three hours ahead of UTC.
    notice.paidAt = QDateTime(QDate(2026, 1, 5), QTime(9, 30));
    notice.paidAtMicros = micros;
    notice.paymentMethod = QStringLiteral("CARD");
    QCOMPARE(QString::fromStdString(creditPaymentNoticeBody(notice).dump()), body);
    // The shown time stays local and stops at the minute: the form reads 09:30 while the body
    // sends 06:30 UTC for the same moment.
    QCOMPARE(creditPaidAtShown(notice.paidAt), QStringLiteral("05.01.2026 09:30"));
}

// With now at 4 March 2026, days from 4 March 2025 to 5 March 2026 can be picked. A current day
// outside this range is moved to the nearer end: 1 January 2023 becomes 4 March 2025, and 1 April
// 2026 becomes 5 March 2026.
void TestCreditRules::paidAtDays_data()
{
    QTest::addColumn<QDateTime>("current");
    QTest::addColumn<QDate>("initial");
    QTest::newRow("now") << QDateTime(QDate(2026, 3, 4), QTime(13, 0)) << QDate(2026, 3, 4);
    QTest::newRow("inside the year") << QDateTime(QDate(2025, 6, 1), QTime(8, 0)) << QDate(2025, 6, 1);
    QTest::newRow("older than a year") << QDateTime(QDate(2023, 1, 1), QTime(8, 0)) << QDate(2025, 3, 4);
    QTest::newRow("beyond tomorrow") << QDateTime(QDate(2026, 4, 1), QTime(8, 0)) << QDate(2026, 3, 5);
}

void TestCreditRules::paidAtDays()
{
    QFETCH(QDateTime, current);
    QFETCH(QDate, initial);
    // The first argument is now and the second the time already chosen. The range depends on now
    // alone, so first and last are the same for all rows and just the initial day varies.
    const DatePickRequest request = creditPaidAtDayRequest(QDateTime(QDate(2026, 3, 4), QTime(13, 0)), current);
    QCOMPARE(request.first, QDate(2025, 3, 4));
    QCOMPARE(request.last, QDate(2026, 3, 5));
    QCOMPARE(request.initial, initial);
}

KORVANE_TEST_GUILESS_MAIN(TestCreditRules)

} // namespace tst_creditrules
#include "tst_creditrules.moc"
