// The decisions of the banking screen apart from its widgets: typed amounts and rates, the
// account, manual movement and match bodies, a movement's match state (a pending change's own
// included) and the row actions it offers, its table cells and the header's buttons.
#include "layouts/panelPage/modules/finance/bankingRules.h"

#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_bankingrules {

using namespace korvane;

namespace {

// Bodies are compared as dumped text, so a mismatch prints both sides in full. Number types count
// too: 7.0 and 7 dump differently, which is why whole amounts and rates in the expected bodies are
// written as 7.0 and 1.0.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// Sends an expected body through the same parse and dump as the actual one, so spacing in the
// literal cannot cause a mismatch.
QString normalised(const char *json) { return dumped(Json::parse(json)); }

// Shared by the manual movement, account cell and choice tests, so a change here reaches all
// three. The first entry has a currency; the second has an empty bank name and no currency, for
// the fallbacks; the third has no id, so it must not turn up among the choices.
const std::vector<Json> kAccounts =
    {Json::parse(R"({"id":"b1","bankName":"Ziraat","accountName":"Merkez TL","currencyCode":"USD"})"),
     Json::parse(R"({"id":"b2","bankName":"","accountName":"Kasa Hesabı"})"),
     Json::parse(R"({"bankName":"Kimliksiz","accountName":"Hesap"})")};

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row; columns are fetched by name, so each QFETCH
// variable has to match its addColumn name and type. Slots without a table run once.
class TestBankingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The cell test expects 08:15Z to print as 08:15, which would
    // shift with the machine's zone if this were not pinned.
    void initTestCase() { korvane::test::useTimeZone("UTC"); }
    void typedAmounts_data();
    void typedAmounts();
    void accountBodies_data();
    void accountBodies();
    void manualBodies_data();
    void manualBodies();
    void matchBodies_data();
    void matchBodies();
    void rowActions_data();
    void rowActions();
    void transactionCells();
    void headerButtons_data();
    void headerButtons();
    void choices();
};

// A point is read by what follows it: in "12.5" one digit follows, so it is a decimal mark, while
// in "1.234" three digits follow and the result is 1234. With a comma present, as in "1.250,50",
// the point groups thousands and the comma marks decimals, giving 1250.5.
void TestBankingRules::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("read"); // 0: refused
    QTest::newRow("decimal comma") << "1250,50" << 1250.5;
    QTest::newRow("decimal point, blanks around") << " 12.5 " << 12.5;
    QTest::newRow("a point before three digits groups thousands") << "1.234" << 1234.0;
    QTest::newRow("rate 1,5") << "1,5" << 1.5;
    QTest::newRow("thousands point and decimal comma") << "1.250,50" << 1250.5;
    QTest::newRow("written the English way") << "1,250.50" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-5" << 0.0;
    QTest::newRow("blank") << "  " << 0.0;
    QTest::newRow("letters") << "12a" << 0.0;
    QTest::newRow("infinite") << "inf" << 0.0;
}

// Zero can serve as the marker for a refusal because a typed zero is itself refused, so no
// accepted row could expect it.
void TestBankingRules::typedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(double, read);
    const std::optional<double> amount = positiveTypedAmount(typed);
    if (read == 0) {
        QVERIFY(!amount);
        return;
    }
    // QVERIFY leaves the function when it fails, so the optional is not dereferenced empty on the
    // next line.
    QVERIFY(amount);
    QCOMPARE(*amount, read);
}

// The table pins the IBAN rule at its edge: 15 characters pass and 14 are refused for a new
// account.
void TestBankingRules::accountBodies_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("body"); // "" when refused

    // The IBAN is sent upper-cased and without blanks. An unset branch is sent as an explicit
    // null, not left out of the body.
    QTest::newRow("new, lower case with blanks")
        << true << "tr33 0006 1005 1978 6457 8413 26"
        << ""
        << normalised(R"({"branchId":null,"bankName":"Ziraat","accountName":"Merkez TL","currencyCode":"USD",)"
                      R"("status":"PASSIVE","iban":"TR330006100519786457841326"})");
    // Dashes are dropped as well as blanks: "TR12-3456-7890-123" is 18 characters as typed and 15
    // once stripped, which is just enough.
    QTest::newRow("new, 15 characters") << true << "TR12-3456-7890-123"
                                        << "s1"
                                        << normalised(
                                               R"({"branchId":"s1","bankName":"Ziraat","accountName":"Merkez TL",)"
                                               R"("currencyCode":"USD","status":"PASSIVE","iban":"TR1234567890123"})");
    // Length is judged after stripping. The typed text has 17 characters, but 14 remain without
    // the blanks, so it is refused.
    QTest::newRow("new, 14 characters") << true << "TR 1234 5678 9012"
                                        << ""
                                        << "";
    // An existing account's IBAN is neither checked nor sent.
    QTest::newRow("edit with a short IBAN") << false << "TR1"
                                            << ""
                                            << normalised(R"({"branchId":null,"bankName":"Ziraat","accountName":)"
                                                          R"("Merkez TL","currencyCode":"USD","status":"PASSIVE"})");
}

// The names are given outer blanks on purpose, while the expected bodies hold them trimmed.
// Completeness is checked on every row, and the body is built just for those expected to be
// complete.
void TestBankingRules::accountBodies()
{
    QFETCH(bool, isNew);
    QFETCH(QString, iban);
    QFETCH(QString, branch);
    QFETCH(QString, body);
    BankAccountDraft draft;
    draft.bankName = QStringLiteral(" Ziraat ");
    draft.accountName = QStringLiteral("Merkez TL  ");
    draft.iban = iban;
    draft.currency = QStringLiteral("USD");
    draft.status = QStringLiteral("PASSIVE");
    if (!branch.isEmpty())
        draft.branchId = branch;
    QCOMPARE(bankAccountComplete(draft, isNew), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(dumped(bankAccountBody(draft, isNew)), body);
    // Names are needed either way.
    draft.accountName = QStringLiteral("  ");
    // Has to stay last, since it spoils the draft used by the checks above. A name of blanks
    // counts as missing, for new and existing accounts alike.
    QVERIFY(!bankAccountComplete(draft, isNew));
}

// The draft has no currency of its own; it comes from the chosen account, USD for b1 and TRY for
// b2, which has none. No expected body has a description, because the draft's is blank.
void TestBankingRules::manualBodies_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("body"); // "" when refused

    QTest::newRow("currency of the account, optionals given")
        << "b1"
        << "1250,50"
        << normalised(R"({"bankAccountId":"b1","direction":"OUT","amount":1250.5,"currencyCode":"USD",)"
                      R"("counterpartyName":"Anadolu Ltd","externalReference":"REF-9"})");
    QTest::newRow("an account without a currency is TRY")
        << "b2"
        << "7"
        << normalised(R"({"bankAccountId":"b2","direction":"OUT","amount":7.0,"currencyCode":"TRY",)"
                      R"("counterpartyName":"Anadolu Ltd","externalReference":"REF-9"})");
    // Follows the same reading as typedAmounts: a comma before a point is refused, not guessed at
    // as 1250.5.
    QTest::newRow("written the English way") << "b1"
                                             << "1,250.50"
                                             << "";
    QTest::newRow("zero") << "b1"
                          << "0"
                          << "";
    QTest::newRow("negative") << "b1"
                              << "-5"
                              << "";
    QTest::newRow("no account") << ""
                                << "10"
                                << "";
}

// An empty account column leaves accountId unset, which stands for nothing chosen yet.
void TestBankingRules::manualBodies()
{
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QString, body);
    ManualBankDraft draft;
    if (!account.isEmpty())
        draft.accountId = account;
    draft.direction = QStringLiteral("OUT");
    draft.amount = amount;
    draft.counterparty = QStringLiteral(" Anadolu Ltd ");
    // Blanks alone must drop the optional key from the body entirely, not send it as an empty
    // string.
    draft.description = QStringLiteral("   ");
    draft.reference = QStringLiteral("REF-9");
    QCOMPARE(manualBankComplete(draft), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(dumped(manualBankBody(draft, kAccounts)), body);
}

// The rate is typed text read like an amount, so "1,5" becomes 1.5, and zero or blank makes the
// draft incomplete. The note is optional: trimmed when given, left out when blank.
void TestBankingRules::matchBodies_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("body"); // "" when refused
    QTest::newRow("rate 1,5 with a note")
        << "a7"
        << "1,5"
        << " kısmi " << normalised(R"({"accountId":"a7","currencyRate":1.5,"note":"kısmi"})");
    QTest::newRow("blank note left out") << "a7"
                                         << "1"
                                         << "  " << normalised(R"({"accountId":"a7","currencyRate":1.0})");
    QTest::newRow("rate 0") << "a7"
                            << "0"
                            << ""
                            << "";
    QTest::newRow("blank rate") << "a7"
                                << ""
                                << ""
                                << "";
    QTest::newRow("no current account") << ""
                                        << "1"
                                        << ""
                                        << "";
}

void TestBankingRules::matchBodies()
{
    QFETCH(QString, account);
    QFETCH(QString, rate);
    QFETCH(QString, note);
    QFETCH(QString, body);
    BankMatchDraft draft;
    if (!account.isEmpty())
        draft.accountId = account;
    draft.rate = rate;
    draft.note = note;
    QCOMPARE(bankMatchComplete(draft), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(dumped(bankMatchBody(draft)), body);
}

// Status and actions are expected separately because they can disagree: a row may show a status
// and still offer nothing.
void TestBankingRules::rowActions_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("actions");

    const QStringList none;
    const QStringList match{kBankMatchAction};
    const QStringList reverse{kBankReverseAction};
    QTest::newRow("unmatched") << R"({"id":"t1","match":{"status":"UNMATCHED"}})" << true << true << "UNMATCHED"
                               << match;
    // Matching needs current accounts to match against, so without them nothing is offered. The
    // matched row below has none either and still offers the reversal.
    QTest::newRow("unmatched, no current accounts")
        << R"({"id":"t1","match":{"status":"UNMATCHED"}})" << true << false << "UNMATCHED" << none;
    QTest::newRow("matched") << R"({"id":"t1","match":{"status":"MATCHED"}})" << true << false << "MATCHED" << reverse;
    QTest::newRow("reversed") << R"({"id":"t1","match":{"status":"REVERSED"}})" << true << true << "REVERSED" << none;
    // The status is returned as written, but actions go by the exact upper-case value, so
    // "matched" offers no reversal.
    QTest::newRow("lower case") << R"({"id":"t1","match":{"status":"matched"}})" << true << true << "matched" << none;
    // A top-level matchStatus counts just when the row is marked _offlinePending, as in the last
    // two rows. Here the mark is absent, so the status is empty.
    QTest::newRow("no match map") << R"({"id":"t1","matchStatus":"UNMATCHED"})" << true << true << "" << none;
    QTest::newRow("match not a map") << R"({"id":"t1","match":"UNMATCHED"})" << true << true << "" << none;
    QTest::newRow("reader") << R"({"id":"t1","match":{"status":"UNMATCHED"}})" << false << true << "UNMATCHED" << none;
    // An id of blanks counts as no id: the status can still be shown, but there is nothing to send
    // an action for.
    QTest::newRow("no id") << R"({"id":" ","match":{"status":"MATCHED"}})" << true << true << "MATCHED" << none;
    // As the outbox lays a kept match over the cached row: its own status shows, nothing is offered.
    QTest::newRow("match waiting in the outbox")
        << R"({"id":"t1","match":{"status":"UNMATCHED"},"matchStatus":"MATCHED","_offlinePending":true})" << true
        << true << "MATCHED" << none;
    QTest::newRow("reversal waiting in the outbox")
        << R"({"id":"t1","match":{"status":"MATCHED"},"matchStatus":"UNMATCHED","_offlinePending":true})" << true
        << true << "UNMATCHED" << none;
}

void TestBankingRules::rowActions()
{
    QFETCH(QString, row);
    QFETCH(bool, manage);
    QFETCH(bool, accounts);
    QFETCH(QString, status);
    QFETCH(QStringList, actions);
    const Json record = Json::parse(row.toStdString());
    QCOMPARE(bankMatchStatus(record), status);
    QCOMPARE(bankTransactionActions(record, manage, accounts), actions);
}

// The expected cells are filled by position: amount, direction, counterparty, bank and account,
// date, match, description. Reordering the struct's fields would break these lists.
void TestBankingRules::transactionCells()
{
    // The amount is a string with a decimal comma, so this also covers text amounts: "1500,5"
    // becomes €1.500,50.
    const Json full = Json::parse(R"({"id":"t1","amount":"1500,5","currencyCode":"EUR","direction":"OUT",
        "counterpartyName":" Anadolu Ltd ","bankName":"Ziraat","bankAccountName":"Euro",
        "transactionDate":"2026-03-02T08:15:00Z","description":"Fatura ödemesi","match":{"status":"MATCHED"}})");
    QCOMPARE(bankTransactionTexts(full),
             (BankTransactionTexts{QString::fromUtf8("€1.500,50"), QStringLiteral("Para Çıkışı"),
                                   QStringLiteral("Anadolu Ltd"), QStringLiteral("Ziraat • Euro"),
                                   QStringLiteral("02.03.2026 08:15"), QStringLiteral("Cari ile Eşleşti"),
                                   QStringLiteral("Fatura ödemesi")}));
    // Each absent field has its fallback: lira for the currency, a full phrase for the
    // counterparty and a dash for the rest.
    const Json bare = Json::parse(R"({"id":"t2","amount":10,"direction":"IN"})");
    QCOMPARE(bankTransactionTexts(bare),
             (BankTransactionTexts{QString::fromUtf8("₺10,00"), QStringLiteral("Para Girişi"),
                                   QStringLiteral("Karşı taraf belirtilmedi"), QStringLiteral("- • -"),
                                   QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
    const Json pending = Json::parse(R"({"id":"t3","amount":1,"match":{"status":"UNMATCHED"},"matchStatus":"MATCHED",
        "_offlinePending":true})");
    QCOMPARE(bankTransactionTexts(pending).match, QStringLiteral("Cari ile Eşleşti"));

    // With no status in the record the account reads as active, and a missing balance shows a
    // dash, not zero.
    QCOMPARE(bankAccountTexts(kAccounts[0]),
             (BankAccountTexts{QStringLiteral("Ziraat • Merkez TL"), QStringLiteral("Aktif"), QStringLiteral("IBAN: -"),
                               QStringLiteral("İçe aktarılan bakiye: -")}));
    const Json archived = Json::parse(R"({"id":"b3","bankName":"Garanti","accountName":"","status":"ARCHIVED",
        "iban":"TR11","importedBalance":"2500,75"})");
    QCOMPARE(bankAccountTexts(archived),
             (BankAccountTexts{QStringLiteral("Garanti • -"), QStringLiteral("Arşivde"), QStringLiteral("IBAN: TR11"),
                               QString::fromUtf8("İçe aktarılan bakiye: ₺2.500,75")}));
}

// Sync needs a manager of all branches. Adding an account needs a manager on the accounts tab, and
// a manual movement a manager on the movements tab with at least one account.
void TestBankingRules::headerButtons_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("transactions");
    QTest::addColumn<bool>("hasAccounts");
    QTest::addColumn<QString>("shown"); // s: sync, a: add account, m: manual
    QTest::newRow("manager, accounts tab") << true << true << false << false << "sa";
    QTest::newRow("manager, movements") << true << true << true << true << "sm";
    QTest::newRow("manager, movements, no account") << true << true << true << false << "s";
    QTest::newRow("manager of some branches") << true << false << false << true << "a";
    QTest::newRow("reader with every branch") << false << true << true << true << "";
}

// The letters in the shown column may come in any order, but the braces below are positional:
// sync, add, manual.
void TestBankingRules::headerButtons()
{
    QFETCH(bool, manage);
    QFETCH(bool, allBranches);
    QFETCH(bool, transactions);
    QFETCH(bool, hasAccounts);
    QFETCH(QString, shown);
    BankingHeaderState state;
    state.canManage = manage;
    state.allBranches = allBranches;
    state.tab = transactions ? BankingTab::Transactions : BankingTab::Accounts;
    state.hasAccounts = hasAccounts;
    QCOMPARE(bankingHeaderButtons(state),
             (BankingHeaderButtons{shown.contains(u's'), shown.contains(u'a'), shown.contains(u'm')}));
}

void TestBankingRules::choices()
{
    // The entry for all accounts comes first and carries no value. The record without an id is
    // skipped, as choosing it could not filter anything; an empty bank name becomes a dash.
    QCOMPARE(bankAccountFilterChoices(kAccounts),
             (std::vector<FormChoice>{{QStringLiteral("Tüm Hesaplar"), std::nullopt},
                                      {QStringLiteral("Ziraat • Merkez TL"), QStringLiteral("b1")},
                                      {QStringLiteral("- • Kasa Hesabı"), QStringLiteral("b2")}}));
    // One branch for each case: name wins over branchName, branchName fills in for a missing name,
    // neither gives a dash, and no id drops the branch.
    const std::vector<Json> branches = {Json::parse(R"({"id":"s1","name":"Merkez","branchName":"X"})"),
                                        Json::parse(R"({"id":"s2","branchName":"Ankara"})"),
                                        Json::parse(R"({"id":"s3"})"), Json::parse(R"({"name":"Kimliksiz"})")};
    QCOMPARE(companyWideBranchChoices(branches),
             (std::vector<FormChoice>{{QStringLiteral("Firma Geneli"), std::nullopt},
                                      {QStringLiteral("Merkez"), QStringLiteral("s1")},
                                      {QStringLiteral("Ankara"), QStringLiteral("s2")},
                                      {QStringLiteral("-"), QStringLiteral("s3")}}));
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below, after
// the class, for the test slots to be found.
KORVANE_TEST_GUILESS_MAIN(TestBankingRules)

} // namespace tst_bankingrules
#include "tst_bankingrules.moc"
