// The cash collection and payment dialog's decisions: how typed amounts and rates read, the
// checks in their order, the rate of the lira, the branches offered to limited and unlimited
// users, the confirmation sentence and the days the picker allows.
#include "layouts/panelPage/modules/finance/cashMovementRules.h"

#include "cli/panelCli/panelAccountFinance.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_cashmovementrules {

using namespace korvane;

namespace {

// Baseline that passes the checks for an unlimited user. The branch is left unset, so a test for a
// limited user has to fill it in. Tests overwrite the fields they are about and rely on the others
// staying valid.
CashMovementForm validForm()
{
    CashMovementForm form;
    form.amount = QStringLiteral("100");
    form.currency = QStringLiteral("TRY");
    form.rate = QStringLiteral("1");
    form.paymentMethod = QStringLiteral("CASH");
    form.paymentDate = QDate(2025, 3, 14);
    return form;
}

// Flattens the options into one line such as "b1=Merkez | b2=Ankara", so that a single comparison
// covers ids, names, order and count. An empty list gives an empty string.
QString optionsText(const std::vector<CashBranchOption> &options)
{
    QStringList parts;
    for (const CashBranchOption &option : options)
        parts.append(option.id + u'=' + option.name);
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data feeds its rows to the slot of
// the same name. Because this Q_OBJECT class is declared in a .cpp file, the .moc include at the
// end is needed for it to link.
class TestCashMovementRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void sentFigures_data();
    void sentFigures();
    void branchOptions_data();
    void branchOptions();
    void branchChoices();
    void confirmation_data();
    void confirmation();
    void confirmedIsSent_data();
    void confirmedIsSent();
    void dateRange();
    void texts();
};

// Each row gives the typed fields and the first refusal expected. Rows with several faults pin the
// order of the checks: amount, then currency, then rate, then branch. Changing that order in the
// rules changes which message the user sees first.
void TestCashMovementRules::checks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("branchId");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QString>("title"); // "" when the form may go
    QTest::addColumn<QString>("message");
    const QString amountTitle = QStringLiteral("Tutarı Kontrol Edin");
    const QString amountText = QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır.");
    const QString currencyTitle = QStringLiteral("Para Birimini Kontrol Edin");
    const QString currencyText = QStringLiteral("Para birimi üç harfli kod olmalıdır. Örnek: TRY, USD, EUR.");
    const QString rateTitle = QStringLiteral("Kuru Kontrol Edin");
    const QString rateText = QStringLiteral("Döviz kuru sıfırdan büyük olmalıdır.");
    const QString branchTitle = QStringLiteral("Şube Seçin");
    const QString branchText = QStringLiteral("Bu işlem için yetkili olduğunuz bir şubeyi seçmeniz gerekiyor.");
    // The comma is the decimal sign, and an empty branch passes because this user may act for all
    // branches.
    QTest::newRow("lira, all branches, no branch") << "1250,5"
                                                   << "TRY"
                                                   << "1"
                                                   << "" << true << ""
                                                   << "";
    // A dot between groups of three digits is skipped and the comma marks the decimals, so this is
    // 1250.5, the same amount as in the row above.
    QTest::newRow("thousands separator reads") << "1.250,50"
                                               << "TRY"
                                               << "1"
                                               << "" << true << ""
                                               << "";
    // Shares its title with the zero amount but not its message: text in the wrong notation gets
    // the notation refusal. The expected wording is taken from panelTypedNumberRefusal(), so this
    // row follows any change to it.
    QTest::newRow("written the English way refused") << "1,250.50"
                                                     << "TRY"
                                                     << "1"
                                                     << "" << true << amountTitle << panelTypedNumberRefusal();
    QTest::newRow("zero amount") << "0"
                                 << "TRY"
                                 << "1"
                                 << "" << true << amountTitle << amountText;
    // All four checks would fail here: no amount, a two-letter currency, no rate for it, and no
    // branch for a limited user. The amount must be the one reported.
    QTest::newRow("amount comes before currency") << ""
                                                  << "US"
                                                  << ""
                                                  << "" << false << amountTitle << amountText;
    QTest::newRow("two-letter currency") << "10"
                                         << "US"
                                         << "1"
                                         << "" << true << currencyTitle << currencyText;
    // Spaces alone are not taken as the lira by default; they are refused like a code of the wrong
    // length.
    QTest::newRow("blank currency") << "10"
                                    << "  "
                                    << "1"
                                    << "" << true << currencyTitle << currencyText;
    QTest::newRow("dollar without a rate") << "10"
                                           << "USD"
                                           << ""
                                           << "" << true << rateTitle << rateText;
    // The lower-case code gets past the currency check, so the refusal comes from the rate: "0,0"
    // is a readable number, but it is zero.
    QTest::newRow("dollar at zero") << "10"
                                    << "usd"
                                    << "0,0"
                                    << "" << true << rateTitle << rateText;
    // Rate and branch are both missing, and the rate is named first.
    QTest::newRow("rate comes before branch") << "10"
                                              << "EUR"
                                              << ""
                                              << "" << false << rateTitle << rateText;
    // "1.2,3" is badly grouped and could not pass as a rate. It does no harm because the rate is
    // not checked for the lira, which is recognised in lower case too.
    QTest::newRow("lira ignores a broken rate") << "10"
                                                << "try"
                                                << "1.2,3"
                                                << "" << true << ""
                                                << "";
    // A single space counts as no branch, so a blank id cannot slip past the check for a limited
    // user.
    QTest::newRow("limited user without branch") << "10"
                                                 << "TRY"
                                                 << "1"
                                                 << " " << false << branchTitle << branchText;
    QTest::newRow("limited user with branch") << "10"
                                              << "TRY"
                                              << "1"
                                              << "b1" << false << ""
                                              << "";
}

void TestCashMovementRules::checks()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, rate);
    QFETCH(QString, branchId);
    QFETCH(bool, allBranches);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // Payment method and date keep their valid values, so a refusal can come only from the fields
    // the row sets.
    CashMovementForm form = validForm();
    form.amount = amount;
    form.currency = currency;
    form.rate = rate;
    form.branchId = branchId;
    const std::optional<CashMovementProblem> problem = cashMovementProblem(form, allBranches);
    // No problem is turned into an empty string, which equals the row's "" because QString
    // compares null and empty as equal. Title and message are both compared, since two amount
    // refusals share one title.
    QCOMPARE(problem ? problem->title : QString(), title);
    QCOMPARE(problem ? problem->message : QString(), message);
}

// Pairs the typed text with the figures the movement carries. Currency codes are trimmed and put
// in upper case, and the lira goes out at rate 1 whatever the rate field holds.
void TestCashMovementRules::sentFigures_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("sentAmount");
    QTest::addColumn<QString>("sentCurrency");
    QTest::addColumn<double>("sentRate");
    QTest::newRow("comma amount") << "1250,5"
                                  << "TRY"
                                  << "1" << 1250.5 << "TRY" << 1.0;
    // The rate typed for another currency is not sent once the lira is back.
    QTest::newRow("lira keeps rate 1") << "10"
                                       << "TRY"
                                       << "32,5" << 10.0 << "TRY" << 1.0;
    // The code is normalised before it is compared with the lira: " try " becomes TRY, and the
    // typed 7 is therefore dropped in favour of 1.
    QTest::newRow("lira in lower case") << "10"
                                        << " try "
                                        << "7" << 10.0 << "TRY" << 1.0;
    // For a foreign currency the typed rate is kept, with its comma read as the decimal sign:
    // "32,5" becomes 32.5.
    QTest::newRow("dollar at its rate") << "100"
                                        << "usd"
                                        << "32,5" << 100.0 << "USD" << 32.5;
}

void TestCashMovementRules::sentFigures()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, rate);
    QFETCH(double, sentAmount);
    QFETCH(QString, sentCurrency);
    QFETCH(double, sentRate);
    CashMovementForm form = validForm();
    form.amount = amount;
    form.currency = currency;
    form.rate = rate;
    form.branchId = QStringLiteral("b1");
    form.note = QStringLiteral("  not ");
    // The last argument chooses the direction: false makes a payment, which the isCollection check
    // below confirms.
    const AccountCashMovement movement = cashMovementFor(form, QStringLiteral("a1"), false);
    // QCOMPARE compares doubles with a small relative tolerance, so 1250.5 and 32.5 need not match
    // to the last bit.
    QCOMPARE(movement.amount, sentAmount);
    QCOMPARE(movement.currencyCode, sentCurrency);
    QCOMPARE(movement.currencyRate, sentRate);
    QCOMPARE(movement.accountId, QStringLiteral("a1"));
    QVERIFY(!movement.isCollection);
    QCOMPARE(movement.branchId, QStringLiteral("b1"));
    QCOMPARE(movement.paymentDate, QDate(2025, 3, 14));
    QCOMPARE(movement.paymentMethod, QStringLiteral("CASH"));
}

// Covers three results that must fit together: the branches offered, the one chosen at the start,
// and whether the section is shown once the list has been read.
void TestCashMovementRules::branchOptions_data()
{
    QTest::addColumn<QByteArray>("branches");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("sectionShown");
    // Six rows that exercise the fallbacks. The label comes from name, branchName or code, and is
    // the plain word "Şube" when none is there. The id " b2 " is trimmed, and the last two rows
    // are dropped because a branch without an id cannot be sent.
    const QByteArray list = R"([{"id":"b1","name":"Merkez"},{"id":" b2 ","branchName":"Ankara"},)"
                            R"({"id":"b3","code":"IZM"},{"id":"b4"},{"name":"Kimliksiz"},{"id":"  "}])";
    // Nothing is chosen at the start for an unlimited user, because a movement without a branch is
    // valid for them.
    QTest::newRow("all branches: every named one")
        << list << true << QStringList() << "b1=Merkez | b2=Ankara | b3=IZM | b4=Şube"
        << "" << true;
    // Offered in the list's order, chosen by the access list's order.
    QTest::newRow("limited: the allowed ones in list order, the first allowed chosen")
        << list << false << QStringList{"b3", " b2"} << "b2=Ankara | b3=IZM"
        << "b3" << true;
    // x7 is not in the list, so it is neither offered nor chosen. The offer keeps the list's order
    // (b1, b4), while the choice takes the access list's next match, b4.
    QTest::newRow("limited: the first allowed not listed, the next allowed chosen")
        << list << false << QStringList{"x7", "b4", "b1"} << "b1=Merkez | b4=Şube"
        << "b4" << true;
    // With no rows to take names from, the allowed ids themselves are offered under numbered
    // labels starting at 1. A limited user can then still choose a branch, which the checks demand
    // of them.
    QTest::newRow("limited, list not read")
        << QByteArray("[]") << false << QStringList{"x7", "x9"} << "x7=Yetkili Şube 1 | x9=Yetkili Şube 2"
        << "x7" << true;
    QTest::newRow("limited, none of them listed") << list << false << QStringList{"x7"} << "x7=Yetkili Şube 1"
                                                  << "x7" << true;
    // There is nothing to offer, yet the section stays visible. A branch is still required of a
    // limited user, so hiding the field would leave the refusal unexplained.
    QTest::newRow("limited without allowed branches") << list << false << QStringList() << ""
                                                      << "" << true;
    // An unlimited user of a company without branches has nothing to decide, so the section goes
    // away.
    QTest::newRow("company without branches") << QByteArray("[]") << true << QStringList() << ""
                                              << "" << false;
}

void TestCashMovementRules::branchOptions()
{
    QFETCH(QByteArray, branches);
    QFETCH(bool, allBranches);
    QFETCH(QStringList, allowed);
    QFETCH(QString, options);
    QFETCH(QString, initial);
    QFETCH(bool, sectionShown);
    const Json parsed = Json::parse(branches.toStdString());
    const std::vector<Json> rows(parsed.begin(), parsed.end());
    const std::vector<CashBranchOption> found = cashBranchOptions(rows, allBranches, allowed);
    QCOMPARE(optionsText(found), options);
    // The empty last argument means nothing has been chosen yet, so the result is the automatic
    // choice alone.
    QCOMPARE(cashInitialBranch(found, allBranches, allowed, QString()), initial);
    QCOMPARE(cashBranchSectionShown(false, found, allBranches), sectionShown);
    // While the list is read, the section shows its progress bar.
    QVERIFY(cashBranchSectionShown(true, found, allBranches));
}

// Turns the offered branches into entries for the field. An unlimited user gets one more entry in
// front, with an empty value, so two branches give three entries; a limited user gets just the
// two.
void TestCashMovementRules::branchChoices()
{
    const std::vector<CashBranchOption> options = {{QStringLiteral("b1"), QStringLiteral("Merkez")},
                                                   {QStringLiteral("b2"), QString()}};
    const std::vector<AccountChoice> open = cashBranchChoices(options, true);
    QCOMPARE(open.size(), std::size_t(3));
    QCOMPARE(open[0], (AccountChoice{QString(), QStringLiteral("Firma Geneli / Şube Seçmeden")}));
    // The second branch has an empty name, so the general word stands in for it and the entry is
    // not blank.
    QCOMPARE(open[2], (AccountChoice{QStringLiteral("b2"), QStringLiteral("Şube")}));
    const std::vector<AccountChoice> limited = cashBranchChoices(options, false);
    QCOMPARE(limited.size(), std::size_t(2));
    QCOMPARE(limited[0].value, QStringLiteral("b1"));
    QCOMPARE(cashBranchLabel(true), QStringLiteral("Şube (İsteğe Bağlı)"));
    QCOMPARE(cashBranchLabel(false), QStringLiteral("Şube"));
    // A branch already chosen stays chosen.
    QCOMPARE(cashInitialBranch(options, false, {QStringLiteral("b1")}, QStringLiteral("b2")), QStringLiteral("b2"));
}

// Lira and dollar amounts carry their sign in front, while the pound row shows the code behind the
// figure. The figure has two decimals and Turkish separators, and the direction changes the noun
// from "tahsilat" to "ödeme".
void TestCashMovementRules::confirmation_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("message");
    QTest::newRow("collection in lira")
        << 1250.5 << "TRY" << true
        << "Demir Yapı için ₺1.250,50 tutarında tahsilat kaydedilecek. Bu işlem cari bakiyeyi ve muhasebe kayıtlarını "
           "güncelleyecektir.";
    QTest::newRow("payment in dollars")
        << 100.0 << "USD" << false
        << "Demir Yapı için $100,00 tutarında ödeme kaydedilecek. Bu işlem cari bakiyeyi ve muhasebe kayıtlarını "
           "güncelleyecektir.";
    QTest::newRow("another currency after the figure")
        << 12.3 << "GBP" << true
        << "Demir Yapı için 12,30 GBP tutarında tahsilat kaydedilecek. Bu işlem cari bakiyeyi ve muhasebe kayıtlarını "
           "güncelleyecektir.";
}

void TestCashMovementRules::confirmation()
{
    QFETCH(double, amount);
    QFETCH(QString, currency);
    QFETCH(bool, collection);
    QFETCH(QString, message);
    QCOMPARE(cashConfirmationMessage(QStringLiteral("Demir Yapı"), amount, currency, collection), message);
}

// The question names the amount that is sent, to the kuruş; an amount that rounds to nothing
// meets the ordinary zero-amount refusal.
void TestCashMovementRules::confirmedIsSent_data()
{
    // Each row follows one typed amount through rounding to two decimals, so the sentence the user
    // agrees to and the figure sent cannot drift apart.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirmed"); // "" when refused
    QTest::addColumn<double>("sent");
    // The comma makes this twelve and a fraction, not twelve thousand. The third decimal is 5 and
    // rounds up: 12,345 becomes 12,35.
    QTest::newRow("12,345") << "12,345"
                            << "₺12,35" << 12.35;
    QTest::newRow("1.234,567") << "1.234,567"
                               << "₺1.234,57" << 1234.57;
    // Rounds to 0,00. The amount check must therefore look at the rounded figure, because the
    // typed one is still above zero. The sent column is not read for this row.
    QTest::newRow("0,004 refused as zero") << "0,004"
                                           << "" << 0.0;
    // The boundary next to the row above: half a kuruş rounds up to 0,01 and is accepted.
    QTest::newRow("0,005 is a kuruş") << "0,005"
                                      << "₺0,01" << 0.01;
    QTest::newRow("1.250,50") << "1.250,50"
                              << "₺1.250,50" << 1250.5;
    QTest::newRow("1250,5") << "1250,5"
                            << "₺1.250,50" << 1250.5;
}

void TestCashMovementRules::confirmedIsSent()
{
    QFETCH(QString, typed);
    QFETCH(QString, confirmed);
    QFETCH(double, sent);
    CashMovementForm form = validForm();
    form.amount = typed;
    const std::optional<CashMovementProblem> problem = cashMovementProblem(form, true);
    // A refused amount ends the test here, before any movement is built from it.
    if (confirmed.isEmpty()) {
        QVERIFY(problem);
        QCOMPARE(problem->title, QStringLiteral("Tutarı Kontrol Edin"));
        QCOMPARE(problem->message, QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır."));
        return;
    }
    QVERIFY(!problem);
    // The form is the same one that was checked, so the movement's amount shows the rounding
    // applied on the way out.
    const AccountCashMovement movement = cashMovementFor(form, QStringLiteral("a1"), true);
    QCOMPARE(movement.amount, sent);
    // The request body is built from the movement in a separate step, so the figure is read again
    // from its JSON to show that nothing changes it there.
    QCOMPARE(accountCashMovementBody(movement).at("amount").get<double>(), sent);
    // The sentence is given the movement's amount, not the typed text. The comparison stops after
    // "tahsilat" because confirmation() covers the rest of the sentence.
    QVERIFY(cashConfirmationMessage(QStringLiteral("Demir Yapı"), movement.amount, movement.currencyCode, true)
                .startsWith(QStringLiteral("Demir Yapı için ") + confirmed + QStringLiteral(" tutarında tahsilat")));
}

// The range covers whole calendar years around the given day: for a day in 2026 it opens on 1
// January five years earlier, 2021, and closes on 31 December of the next year, 2027.
void TestCashMovementRules::dateRange()
{
    const CashDateRange range = cashPaymentDateRange(QDate(2026, 3, 4));
    QCOMPARE(range.first, QDate(2021, 1, 1));
    QCOMPARE(range.last, QDate(2027, 12, 31));
}

// Samples the wording of both directions, then the account banner and the lock on the rate field.
void TestCashMovementRules::texts()
{
    const CashMovementTexts collection = cashMovementTexts(true);
    const CashMovementTexts payment = cashMovementTexts(false);
    QCOMPARE(collection.title, QStringLiteral("Cari Tahsilat"));
    QCOMPARE(payment.title, QStringLiteral("Cari Ödeme"));
    QCOMPARE(collection.saveLabel, QStringLiteral("Tahsilatı Kaydet"));
    QCOMPARE(payment.saveLabel, QStringLiteral("Ödemeyi Kaydet"));
    QCOMPARE(collection.dateHelp, QStringLiteral("Tahsilat Tarihi"));
    QCOMPARE(payment.noteHint, QStringLiteral("Ödeme açıklaması"));
    // With just a name and no type, the banner puts a dash where the type would stand.
    Json account = Json::object();
    account["name"] = "Demir Yapı";
    QCOMPARE(cashMovementBanner(account), QStringLiteral("Demir Yapı • -"));
    // Both names are now present, and accountName wins over name. The type code added next is
    // shown as its Turkish label instead of the dash.
    account["accountName"] = "Demir Yapı A.Ş.";
    account["accountType"] = "supplier";
    QCOMPARE(cashMovementBanner(account), QStringLiteral("Demir Yapı A.Ş. • Tedarikçi"));
    // Spaces and lower case do not hide the lira from the rate lock. This must agree with
    // cashMovementFor, which sends rate 1 for the same text.
    QVERIFY(!cashRateEditable(QStringLiteral(" try ")));
    QVERIFY(cashRateEditable(QStringLiteral("USD")));
}

KORVANE_TEST_GUILESS_MAIN(TestCashMovementRules)

} // namespace tst_cashmovementrules
#include "tst_cashmovementrules.moc"
