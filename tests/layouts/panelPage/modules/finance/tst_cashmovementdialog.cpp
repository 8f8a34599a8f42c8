// The cash collection and payment dialog against the workspace controller and the test server:
// the order of its parts, the body it sends (the picked day at UTC noon, the idempotency key),
// refused input, the lira's fixed rate, the branches of limited and unlimited users, a declined
// confirmation, a refusal, the locked buttons while sending, Escape, the picker's days, and
// from the finance dialog: a movement kept offline closes it and the finance view reloads.
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/panelShell.h"
#include "support/testEntry.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace tst_cashmovementdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// The "a1" in the account paths is the id account() gives its row. The two must stay in step,
// because a request for another id would match neither the scripted answers nor the routes that
// posts() and readsOf() look up.
const QString kCollections = QStringLiteral("/companies/c1/accounts/a1/collections");
const QString kPayments = QStringLiteral("/companies/c1/accounts/a1/payments");
const QString kBranches = QStringLiteral("/companies/c1/branches");
const QString kBalanceRoute = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");

Json account(const char *type = "CUSTOMER") { return accountRow("a1", "Demir Yapı", "CR-0007", 5000, type); }

// Holds one cash dialog over the scripted workspace of ModuleTestFixture. Tests set branches,
// access and server answers first, then call open(), fill the fields through type() and choose(),
// and finally await the task open() returned to learn whether the movement was recorded.
struct CashFixture : ModuleTestFixture
{
    CashFixture() : ModuleTestFixture(kAllAccountRights)
    {
        showHost();
        // A user who may use all branches is the starting point. Tests of limited users call
        // setAccess() again before open(), so that the dialog is built under the narrower scope.
        setAccess(true, {});
    }
    // The body of the destructor runs before the members go, so a dialog still open after a failed
    // check is deleted while the picker it points to is alive. If it has already deleted itself
    // the QPointer is null and the delete does nothing.
    ~CashFixture() { delete dialog.data(); }

    // Replaces the user's branch scope. The order of the allowed ids is kept and matters: with
    // {"b2", "b1"} the dialog starts on b2.
    void setAccess(bool all, const QStringList &allowed)
    {
        Json scope = Json::object();
        scope["allBranches"] = all;
        // Set up as an array before the loop, so an empty list of ids still gives an empty JSON
        // array rather than a missing key.
        scope["allowedBranchIds"] = Json::array();
        for (const QString &id : allowed)
            scope["allowedBranchIds"].push_back(toStd(id));
        panel->core().access.set(scope);
    }

    // Opens the dialog the way the finance dialog does; the answer comes when it closes.
    QCoro::Task<bool> open(bool collection, const Json &row = account())
    {
        // The coroutine runs at once up to its first wait, which is why the dialog can be searched
        // for on the next lines without awaiting the task. Awaiting it here would block, as the
        // answer needs a later click on save or cancel.
        QCoro::Task<bool> answer =
            AccountCashMovementDialog::ask(panel->core(), panel->finance(), &host, row, collection);
        // A dialog closed before may still wait for its deletion: the open one is the new one.
        dialog = nullptr;
        // If no candidate is visible the pointer stays null, and the callers' QVERIFY(f.dialog)
        // reports it before anything is dereferenced.
        for (AccountCashMovementDialog *candidate : host.findChildren<AccountCashMovementDialog *>())
            if (candidate->isVisible())
                dialog = candidate;
        // With the scripted picker the date button takes its day from picker.answer and opens no
        // calendar window. calendarDialog() takes this back with a null picker.
        if (dialog)
            dialog->setDatePicker(&picker);
        return answer;
    }

    // Typed key by key through the field's filters; text beyond ASCII (which key clicks cannot
    // carry) is set as a whole.
    void type(PanelTextField *field, const QString &text)
    {
        // An empty text counts as ASCII, since all_of holds for an empty range, so type(field, "")
        // goes on to clear the field. "İlk taksit" fails at its first letter, which lies above
        // 127, and takes the setText path.
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
        if (!ascii) {
            field->setText(text);
            return;
        }
        // A field has either a line edit or a text edit; the note is of the second kind and has no
        // line edit.
        if (field->lineEdit()) {
            // Selecting the text and pressing Backspace replaces what stands in the field. Without
            // it a currency typed over the preset TRY would be added to three letters that already
            // fill the field.
            field->lineEdit()->selectAll();
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(field->lineEdit(), text);
        } else {
            field->textEdit()->clear();
            QTest::keyClicks(field->textEdit(), text);
        }
    }

    // Picks an entry by its stored value and not by its label, so "" selects the company-wide
    // branch. By default a failed QVERIFY2 marks the test as failed but leaves just this helper;
    // the calling test runs on.
    static void choose(AccountChoiceField *field, const QString &value)
    {
        QComboBox *combo = field->comboBox();
        const int index = combo->findData(value);
        QVERIFY2(index >= 0, qPrintable(value));
        combo->setCurrentIndex(index);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so it is
        // sent by hand. Code listening to that signal would otherwise miss the choice.
        Q_EMIT combo->activated(index);
    }

    // Returns the labels in the order of the drop-down, so comparing the list checks the order as
    // well as the names.
    static QStringList entries(AccountChoiceField *field)
    {
        QStringList texts;
        for (int i = 0; i < field->comboBox()->count(); ++i)
            texts.append(field->comboBox()->itemText(i));
        return texts;
    }

    // Reads what reached the test server. A movement kept in the outbox while offline does not
    // show up here; firstOutboxBody() is used for that.
    QList<RecordedRequest> posts(const QString &route) const { return server.requestsTo("POST", apiRoute(route)); }

    // Leaves out success and error notices, so that a comparison with a one-element list proves
    // there was exactly one warning, whatever else was told.
    QList<Notice> warnings() const
    {
        QList<Notice> found;
        for (const Notice &notice : notifier.notices)
            if (notice.type == NoticeType::Warning)
                found.append(notice);
        return found;
    }

    // Goes null by itself once the closed dialog is deleted, which sendsTheMovement() waits for.
    // After a test has awaited the answer, the dialog must not be used without checking this
    // pointer.
    QPointer<AccountCashMovementDialog> dialog;
    // The dialog holds the address of this object, so the fixture must outlive the dialog; the
    // destructor sees to that.
    ScriptedDatePicker picker;
};

// Bodies are compared as text, so the order of the keys and the written form of numbers count too:
// a rate sent as 1 would not match the expected 1.0.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// Where a widget sits on the card, to check the order of the parts.
int topOf(const QWidget *widget, const QWidget *card) { return widget->mapTo(card, QPoint(0, 0)).y(); }

} // namespace

// QtTest runs the private slots as tests and feeds each one the rows of the slot with the same
// name and the suffix _data. The tests build their own CashFixture, so answers, notices and
// requests do not carry over from one test or row to the next.
class TestCashMovementDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void partsByKind_data();
    void partsByKind();
    void sendsTheMovement_data();
    void sendsTheMovement();
    void refusedInput_data();
    void refusedInput();
    void liraForcesRate();
    void limitedUserBranches_data();
    void limitedUserBranches();
    void unlimitedUserBranches();
    void limitedUserStartsOnTheFirstAllowedBranch();
    void declinedConfirmation();
    void refusedByServer();
    void lockedWhileSending();
    void escapeAndClickBeside();
    void paymentDatePicker();
    void calendarDialog();
    void keptOfflineReloadsFinance();
    void cancelDoesNotReload();
    void screenshot_data();
    void screenshot();
};

// The kind changes the wording of the dialog and nothing in its layout, so the order and widths
// checked in partsByKind() are the same for both rows.
void TestCashMovementDialog::partsByKind_data()
{
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("noteHint");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("collection") << true << "Cari Tahsilat"
                                << "Tahsilatı Kaydet"
                                << "Tahsilat açıklaması"
                                << "Tahsilat kaydedildiğinde cari alacağınız azalır ve seçilen ödeme yöntemine göre "
                                   "muhasebe kaydı oluşturulur.";
    QTest::newRow("payment") << false << "Cari Ödeme"
                             << "Ödemeyi Kaydet"
                             << "Ödeme açıklaması"
                             << "Ödeme kaydedildiğinde cari bakiye ve seçilen ödeme yöntemine göre muhasebe kaydı "
                                "güncellenir.";
}

void TestCashMovementDialog::partsByKind()
{
    QFETCH(bool, collection);
    QFETCH(QString, title);
    QFETCH(QString, save);
    QFETCH(QString, noteHint);
    QFETCH(QString, explanation);
    CashFixture f;
    // A branch is needed here because a company without branches has its branch section hidden,
    // and a hidden section has no meaningful place in the order checked below.
    f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez"}}});
    QCoro::Task<bool> answer = f.open(collection);
    QVERIFY(f.dialog);
    // Positions and widths are read further down, and they are settled only once the window has
    // been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    AccountCashMovementDialog &d = *f.dialog;
    QCOMPARE(d.titleLabel()->text(), title);
    QCOMPARE(d.saveButton()->text(), save);
    QCOMPARE(d.noteField()->textEdit()->placeholderText(), noteHint);
    QCOMPARE(d.explanationLabel()->text(), explanation);
    QCOMPARE(d.bannerLabel()->text(), QStringLiteral("Demir Yapı • Müşteri"));
    // Starting values: lira at rate 1 (closed), cash, today.
    QCOMPARE(d.currencyField()->text(), QStringLiteral("TRY"));
    QCOMPARE(d.rateField()->text(), QStringLiteral("1"));
    QVERIFY(!d.rateField()->isEnabled());
    QCOMPARE(d.methodField()->value(), QStringLiteral("CASH"));
    QCOMPARE(CashFixture::entries(d.methodField()), (QStringList{"Nakit", "Banka"}));
    // This day comes from the fixture's clock and not from the computer's, so the expected text
    // holds on whatever day the tests run.
    QCOMPARE(d.dateButton()->text(), QStringLiteral("04.03.2026"));

    // From top to bottom: banner, amount row, method and date, branch, reference, note, explanation.
    QWidget *card = d.card();
    // One widget stands for each row of the card. The currency and the rate share the amount's row
    // and the date button shares the method's, so they would not fit a list that must strictly
    // increase.
    const QList<int> tops = {topOf(d.bannerLabel(), card),     topOf(d.amountField(), card),
                             topOf(d.methodField(), card),     topOf(d.branchSection(), card),
                             topOf(d.referenceField(), card),  topOf(d.noteField(), card),
                             topOf(d.explanationLabel(), card)};
    // Compares neighbours, which is enough for the whole order. Two parts at the same height fail
    // as well, because the comparison is strict.
    for (int i = 1; i < tops.size(); ++i)
        QVERIFY2(tops[i - 1] < tops[i], qPrintable(QStringLiteral("part %1 is not below part %2").arg(i).arg(i - 1)));
    // The amount field is twice as wide as the currency and the rate.
    QCOMPARE(topOf(d.currencyField(), card), topOf(d.amountField(), card));
    // The slack is in pixels: an amount field of 212 beside a currency field of 100 passes, since
    // the difference from 200 is 12, while 213 would fail.
    QVERIFY(qAbs(d.amountField()->width() - 2 * d.currencyField()->width()) <= 12);
    QVERIFY(qAbs(d.currencyField()->width() - d.rateField()->width()) <= 2);
    QCOMPARE(d.cancelButton()->text(), QStringLiteral("Vazgeç"));
    d.cancelButton()->click();
    // Cancelling ends the question with false. The task is moved into awaitTask(), so it can be
    // awaited once and not again.
    QVERIFY(!awaitTask(std::move(answer)));
}

// Rows pair the typed input with the exact question and body expected for it. An empty branch
// means the company-wide entry, which must leave branchId out of the body instead of sending it
// empty.
void TestCashMovementDialog::sendsTheMovement_data()
{
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QDate>("picked"); // invalid: today, not picked
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QByteArray>("body");
    // Traces the conversions: "1250,5" with a decimal comma becomes the number 1250.5 in the body
    // and ₺1.250,50 in the question, the spaces around "DK-1" and "İlk taksit" are cut off, and
    // the picked 14 March is sent as 12:00 UTC of that same day.
    QTest::newRow("collection picked for 14 March 2025")
        << true << "1250,5" << QDate(2025, 3, 14) << "BANK"
        << "b1"
        << " DK-1 "
        << " İlk taksit " << kCollections
        << "Demir Yapı için ₺1.250,50 tutarında tahsilat kaydedilecek. Bu işlem cari bakiyeyi ve muhasebe kayıtlarını "
           "güncelleyecektir."
        << QByteArray(R"({"amount":1250.5,"currencyCode":"TRY","currencyRate":1.0,"paymentMethod":"BANK",)"
                      R"("branchId":"b1","paymentDate":"2025-03-14T12:00:00.000Z","externalReference":"DK-1",)"
                      R"("note":"İlk taksit"})");
    // Today by the injected clock (4 March 2026, 13:00 in Istanbul); blank optional texts stay out.
    QTest::newRow("payment today, company-wide")
        << false << "300" << QDate() << "CASH"
        << ""
        << "  "
        << "" << kPayments
        << "Demir Yapı için ₺300,00 tutarında ödeme kaydedilecek. Bu işlem cari bakiyeyi ve muhasebe kayıtlarını "
           "güncelleyecektir."
        << QByteArray(R"({"amount":300.0,"currencyCode":"TRY","currencyRate":1.0,"paymentMethod":"CASH",)"
                      R"("paymentDate":"2026-03-04T12:00:00.000Z"})");
}

void TestCashMovementDialog::sendsTheMovement()
{
    QFETCH(bool, collection);
    QFETCH(QString, amount);
    QFETCH(QDate, picked);
    QFETCH(QString, method);
    QFETCH(QString, branch);
    QFETCH(QString, reference);
    QFETCH(QString, note);
    QFETCH(QString, route);
    QFETCH(QString, confirmation);
    QFETCH(QByteArray, body);
    CashFixture f;
    f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez"}}});
    // Just the route of the row's own kind is scripted, and posts(route) counts requests on that
    // route alone, so a collection sent as a payment would leave the count at 0.
    f.server.on("POST", apiRoute(route), envelopeOk(Json{{"id", "mv1"}}, QString(), 201));
    f.confirmer.answers = {true};
    QCoro::Task<bool> answer = f.open(collection);
    QVERIFY(f.dialog);
    f.type(f.dialog->amountField(), amount);
    // An invalid date means that the button is left alone, so the day sent is the one the dialog
    // opened with.
    if (picked.isValid()) {
        f.picker.answer = picked;
        f.dialog->dateButton()->click();
        // The picker's answer reaches the dialog through the event loop. Saving without this wait
        // could send the old day.
        QVERIFY(waitUntil([&] { return f.dialog->paymentDate() == picked; }));
    }
    CashFixture::choose(f.dialog->methodField(), method);
    CashFixture::choose(f.dialog->branchField(), branch);
    f.type(f.dialog->referenceField(), reference);
    f.type(f.dialog->noteField(), note);
    f.dialog->saveButton()->click();
    // True means the movement was recorded; the confirmation and the request have happened by then
    // and can be checked without further waiting.
    QVERIFY(awaitTask(std::move(answer)));

    const QString label = collection ? QStringLiteral("Tahsilatı Kaydet") : QStringLiteral("Ödemeyi Kaydet");
    // One question, whose title and confirming button repeat the label of the save button.
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, label);
    QCOMPARE(f.confirmer.asked.front().confirmText, label);
    QCOMPARE(f.confirmer.asked.front().message, confirmation);
    const QList<RecordedRequest> sent = f.posts(route);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(dumped(sent.front().json()), QString::fromUtf8(body));
    // Checked before the comparison below, because two missing headers would be equal to each
    // other and let it pass.
    QVERIFY(!sent.front().header("Idempotency-Key").isEmpty());
    QCOMPARE(sent.front().header("X-Korvane-Offline-Mutation-Id"), sent.front().header("Idempotency-Key"));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    // The answer comes before the dialog is gone: closing leads to a later deletion, so the
    // pointer has to be waited for.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
}

// Rows name the warning that must come first. The "US" row types an empty rate too and still
// expects the currency warning alone, so the currency is checked ahead of the rate.
void TestCashMovementDialog::refusedInput_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // A number in the wrong form and an empty amount share a title but not a message: "1,250.50"
    // is refused as unreadable, while an empty field is refused for not being above zero.
    QTest::newRow("written the English way") << "1,250.50"
                                             << "TRY"
                                             << ""
                                             << "Tutarı Kontrol Edin" << panelTypedNumberRefusal();
    QTest::newRow("nothing typed") << ""
                                   << "TRY"
                                   << ""
                                   << "Tutarı Kontrol Edin"
                                   << "İşlem tutarı sıfırdan büyük olmalıdır.";
    QTest::newRow("two-letter currency") << "10"
                                         << "US"
                                         << ""
                                         << "Para Birimini Kontrol Edin"
                                         << "Para birimi üç harfli kod olmalıdır. Örnek: TRY, USD, EUR.";
    QTest::newRow("dollar without rate") << "10"
                                         << "USD"
                                         << ""
                                         << "Kuru Kontrol Edin"
                                         << "Döviz kuru sıfırdan büyük olmalıdır.";
}

void TestCashMovementDialog::refusedInput()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, rate);
    QFETCH(QString, title);
    QFETCH(QString, message);
    CashFixture f;
    // A yes stands ready so that a dialog that failed to stop the input would go on past the
    // question, and the checks on the question and the requests would catch it.
    f.confirmer.answers = {true};
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    // Waits for the focus instead of reading it once, since it may move a little after the call
    // that causes it. input() is the editor inside the field, and that is the widget Qt reports as
    // focused.
    const auto holdsFocus = [](PanelTextField *field) {
        return waitUntil([field] { return QApplication::focusWidget() == field->input(); });
    };
    // The amount field takes the focus when the dialog opens; the save starts from the note.
    QVERIFY(holdsFocus(f.dialog->amountField()));
    f.type(f.dialog->amountField(), amount);
    // The currency goes before the rate because it decides whether the rate can be typed: TRY
    // keeps it closed, while USD opens it and lets the next line empty it.
    f.type(f.dialog->currencyField(), currency);
    f.type(f.dialog->rateField(), rate);
    f.dialog->noteField()->input()->setFocus();
    // Makes the later focus check mean something. The amount field has had the focus since
    // opening, so without this move its rows would pass even if the warning moved no focus.
    QVERIFY(holdsFocus(f.dialog->noteField()));
    f.dialog->saveButton()->click();
    flushEvents();
    // Compares the whole list, so a second warning for the same save fails the test as well as a
    // wrong text.
    QCOMPARE(f.warnings(), (QList<Notice>{{NoticeType::Warning, title, message}}));
    // The field the warning is about takes the focus.
    QVERIFY(holdsFocus(title == QStringLiteral("Tutarı Kontrol Edin")          ? f.dialog->amountField()
                       : title == QStringLiteral("Para Birimini Kontrol Edin") ? f.dialog->currencyField()
                                                                               : f.dialog->rateField()));
    // Nothing asked, nothing sent; the dialog keeps what was typed.
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.posts(kCollections).size(), 0);
    QVERIFY(f.dialog && f.dialog->isVisible());
    QCOMPARE(f.dialog->amountField()->text(), amount);
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));
}

void TestCashMovementDialog::liraForcesRate()
{
    CashFixture f;
    f.server.on("POST", apiRoute(kCollections), envelopeOk(Json{{"id", "mv1"}}, QString(), 201));
    f.confirmer.answers = {true};
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    // These plain pointers are good while the dialog is open. After the answer is awaited the
    // dialog may be deleted, so the last checks use the recorded request alone.
    PanelTextField *currency = f.dialog->currencyField();
    PanelTextField *rate = f.dialog->rateField();
    // Only letters, at most three.
    f.type(currency, QStringLiteral("u1sdx"));
    // The 1 is dropped as a digit, u, s and d fill the three places, and the x no longer fits. The
    // field keeps the lower case; capitals appear in the body, where "try" is sent as "TRY".
    QCOMPARE(currency->text(), QStringLiteral("usd"));
    QVERIFY(rate->isEnabled());
    // Puts something other than 1 in the rate, so that finding 1 afterwards shows it was set back
    // and not merely left alone.
    f.type(rate, QStringLiteral("32,5"));
    // Back to the lira in lower case: the rate returns to 1 and closes.
    f.type(currency, QStringLiteral("try"));
    QCOMPARE(rate->text(), QStringLiteral("1"));
    QVERIFY(!rate->isEnabled());
    f.type(f.dialog->amountField(), QStringLiteral("10"));
    f.dialog->saveButton()->click();
    QVERIFY(awaitTask(std::move(answer)));
    // QList::value(0) gives an empty request when nothing was sent, where front() on an empty list
    // would be undefined.
    const Json sent = f.posts(kCollections).value(0).json();
    QCOMPARE(textAt(sent, "currencyCode"), QStringLiteral("TRY"));
    QCOMPARE(jsonMember(sent, "currencyRate").get<double>(), 1.0);
}

// Two ways to end up without branch names, which must lead to the same drop-down. The answer in
// the first row is there to fill the column: that row expects no branch request at all.
void TestCashMovementDialog::limitedUserBranches_data()
{
    QTest::addColumn<bool>("mayReadBranches");
    QTest::addColumn<ScriptedAnswer>("branchAnswer");
    QTest::newRow("may not read branches") << false << envelopeOk(Json{{"items", Json::array()}});
    QTest::newRow("branch read fails") << true
                                       << envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Hata"));
}

void TestCashMovementDialog::limitedUserBranches()
{
    QFETCH(bool, mayReadBranches);
    QFETCH(ScriptedAnswer, branchAnswer);
    CashFixture f;
    if (mayReadBranches)
        f.grant(kAllAccountRights + QStringList{QStringLiteral("branch.read")});
    // These ids are in no branch list the dialog gets to see, so it has to name them by their
    // place: x7 becomes "Yetkili Şube 1" and x9 "Yetkili Şube 2".
    f.setAccess(false, {QStringLiteral("x7"), QStringLiteral("x9")});
    // The server keeps a tagged answer back until releaseAll(). This holds the loading state still
    // long enough to be checked.
    branchAnswer.holdTag = QStringLiteral("branches");
    f.server.on("GET", apiRoute(kBranches), branchAnswer);
    f.server.on("POST", apiRoute(kPayments), envelopeOk(Json{{"id", "mv1"}}, QString(), 201));
    f.confirmer.answers = {true};
    QCoro::Task<bool> answer = f.open(false);
    QVERIFY(f.dialog);
    if (mayReadBranches) {
        // While the list is read: a thin progress bar in place of the drop-down.
        QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("branches")) == 1; }));
        QVERIFY(f.dialog->branchesLoading());
        // isVisibleTo asks whether the widget would show if the dialog did, so the result does not
        // depend on the window being on screen yet.
        QVERIFY(f.dialog->branchProgress()->isVisibleTo(f.dialog));
        QVERIFY(!f.dialog->branchField()->isVisibleTo(f.dialog));
        f.server.releaseAll();
        QVERIFY(waitUntil([&] { return !f.dialog->branchesLoading(); }));
    } else {
        // Counting right away would pass simply because a request had not gone out yet. Once the
        // client is idle, a count of 0 means that none was made.
        QVERIFY(waitForClientIdle(*f.api));
        QCOMPARE(f.server.countTo("GET", apiRoute(kBranches)), 0);
    }
    QVERIFY(f.dialog->branchField()->isVisibleTo(f.dialog));
    QVERIFY(!f.dialog->branchProgress()->isVisibleTo(f.dialog));
    QCOMPARE(CashFixture::entries(f.dialog->branchField()), (QStringList{"Yetkili Şube 1", "Yetkili Şube 2"}));
    QCOMPARE(labelTexts(f.dialog->branchField(), QString()).value(0), QStringLiteral("Şube"));
    // A limited user has no company-wide entry, so the first allowed branch is chosen from the
    // start. The body checked at the end shows that this preset is sent without the user touching
    // the drop-down.
    QCOMPARE(f.dialog->branchId(), QStringLiteral("x7"));
    f.type(f.dialog->amountField(), QStringLiteral("75"));
    f.dialog->saveButton()->click();
    QVERIFY(awaitTask(std::move(answer)));
    QCOMPARE(textAt(f.posts(kPayments).value(0).json(), "branchId"), QStringLiteral("x7"));
}

// Covers the branch list of a user with access to all branches, first with two branches and then
// with none.
void TestCashMovementDialog::unlimitedUserBranches()
{
    CashFixture f;
    // Without this right the dialog does not ask for the list, as the first row of
    // limitedUserBranches() shows.
    f.grant(kAllAccountRights + QStringList{QStringLiteral("branch.read")});
    // The workspace has not read its branches yet: the dialog reads them.
    f.server.on("GET", apiRoute(kBranches),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "b1"}, {"name", "Merkez"}},
                                                       Json{{"id", "b2"}, {"branchName", "Ankara"}}})}}));
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    QVERIFY(waitUntil([&] { return !f.dialog->branchesLoading(); }));
    QCOMPARE(labelTexts(f.dialog->branchField(), QString()).value(0), QStringLiteral("Şube (İsteğe Bağlı)"));
    // The company-wide entry comes ahead of the branches and is the one chosen, with an empty id.
    // The names come from either "name" or "branchName", whichever the row has.
    QCOMPARE(CashFixture::entries(f.dialog->branchField()),
             (QStringList{"Firma Geneli / Şube Seçmeden", "Merkez", "Ankara"}));
    QCOMPARE(f.dialog->branchId(), QString());
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));

    // A company without branches shows no branch section at all.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(kBranches), envelopeOk(Json{{"items", Json::array()}}));
    // Empties the list the workspace holds, since the two branches read for the first dialog would
    // otherwise be there for the second.
    f.core().branches.assign({});
    QCoro::Task<bool> again = f.open(true);
    QVERIFY(f.dialog);
    // Waits for the loading to end before the check, because the section may still change while
    // the list is being read.
    QVERIFY(waitUntil([&] { return !f.dialog->branchesLoading(); }));
    QVERIFY(!f.dialog->branchSection()->isVisibleTo(f.dialog));
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(again)));
}

void TestCashMovementDialog::limitedUserStartsOnTheFirstAllowedBranch()
{
    CashFixture f;
    // Allowed Ankara before Merkez; the workspace lists Merkez first.
    f.setAccess(false, {QStringLiteral("b2"), QStringLiteral("b1")});
    f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez"}}, Json{{"id", "b2"}, {"name", "Ankara"}}});
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    // The entries follow the order of the workspace while the choice follows the order of the
    // allowed ids. The dialog therefore starts on the second entry, and taking the first one in
    // the drop-down would give b1.
    QCOMPARE(CashFixture::entries(f.dialog->branchField()), (QStringList{"Merkez", "Ankara"}));
    QCOMPARE(f.dialog->branchId(), QStringLiteral("b2"));
    QCOMPARE(f.dialog->branchField()->comboBox()->currentText(), QStringLiteral("Ankara"));
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));
}

void TestCashMovementDialog::declinedConfirmation()
{
    CashFixture f;
    f.confirmer.answers = {false};
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    f.type(f.dialog->amountField(), QStringLiteral("10"));
    f.dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    // Leaves time for a request sent in spite of the no to reach the server, so that the count of
    // 0 below can be relied on.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.posts(kCollections).size(), 0);
    QVERIFY(f.dialog && f.dialog->isVisible());
    // A no must also undo the saving state. If it stayed set, the buttons would remain locked and
    // the second question below could not be asked.
    QVERIFY(!f.dialog->saving());
    QVERIFY(f.dialog->saveButton()->isEnabled());
    // The dialog may ask again.
    f.confirmer.answers = {false};
    f.dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 2; }));
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));
}

void TestCashMovementDialog::refusedByServer()
{
    CashFixture f;
    f.server.on("POST", apiRoute(kCollections),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Tutar limiti aşıldı.")));
    // Two answers for two saves: the first is refused by the server, and the retry asks for
    // confirmation again.
    f.confirmer.answers = {true, true};
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    f.type(f.dialog->amountField(), QStringLiteral("10"));
    f.dialog->saveButton()->click();
    // Both conditions are needed. The request is counted while the dialog is still saving, so the
    // count alone would let the checks below run before the refusal has been handled.
    QVERIFY(waitUntil([&] { return f.posts(kCollections).size() == 1 && !f.dialog->saving(); }));
    QVERIFY(waitForClientIdle(*f.api));
    // The error is told; the dialog stays for another try with the input kept.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(f.dialog && f.dialog->isVisible());
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Tahsilatı Kaydet"));
    QVERIFY(f.dialog->saveButton()->isEnabled());
    QCOMPARE(f.dialog->amountField()->text(), QStringLiteral("10"));
    // Drops the scripted refusal but not the record of requests, which is why the retry brings the
    // count at the end to 2.
    f.server.clearRoutes();
    f.server.on("POST", apiRoute(kCollections), envelopeOk(Json{{"id", "mv1"}}, QString(), 201));
    f.dialog->saveButton()->click();
    QVERIFY(awaitTask(std::move(answer)));
    QCOMPARE(f.posts(kCollections).size(), 2);
}

void TestCashMovementDialog::lockedWhileSending()
{
    CashFixture f;
    f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez"}}});
    ScriptedAnswer held = envelopeOk(Json{{"id", "mv1"}}, QString(), 201);
    // Holding the answer to the POST keeps the dialog in its saving state for as long as the
    // checks need.
    held.holdTag = QStringLiteral("post");
    f.server.on("POST", apiRoute(kCollections), held);
    // The second yes is spare. Were the second save to get through, it would not be held back for
    // want of an answer, and the counts would show it.
    f.confirmer.answers = {true, true};
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    f.type(f.dialog->amountField(), QStringLiteral("10"));
    f.dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("post")) == 1; }));
    // Valid until the dialog closes, so it is not used after releaseAll() lets the saving finish.
    AccountCashMovementDialog &d = *f.dialog;
    QVERIFY(d.saving());
    QCOMPARE(d.saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!d.saveButton()->isEnabled());
    QVERIFY(!d.cancelButton()->isEnabled());
    QVERIFY(!d.methodField()->comboBox()->isEnabled());
    QVERIFY(!d.branchField()->comboBox()->isEnabled());
    QVERIFY(!d.dateButton()->isEnabled());
    // The texts stay editable.
    QVERIFY(d.amountField()->lineEdit()->isEnabled());
    QVERIFY(d.noteField()->textEdit()->isEnabled());
    // Neither Ctrl+S nor Escape does anything now, and a second save sends nothing.
    QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&d, Qt::Key_Escape);
    // Called directly because the save button is disabled and a click on it would not arrive. This
    // checks that submit() itself turns a second call away.
    d.submit();
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    QVERIFY(f.dialog && f.dialog->isVisible());
    QCOMPARE(f.confirmer.asked.size(), 1);
    f.server.releaseAll();
    QVERIFY(awaitTask(std::move(answer)));
    QCOMPARE(f.posts(kCollections).size(), 1);
}

void TestCashMovementDialog::escapeAndClickBeside()
{
    CashFixture f;
    // A confirmer of its own for the question about unsaved changes, so that its answers and
    // counts do not mix with those of the save confirmation.
    RecordingConfirmer discard;
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    f.dialog->setConfirmer(&discard);
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    // A click beside the card does not close it.
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(2, 2));
    // Closing would take a moment, so the dialog is checked after the pending work is done and not
    // straight after the click.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.dialog && f.dialog->isVisible());
    // Something typed: Escape asks first, and "no" keeps the dialog.
    f.type(f.dialog->noteField(), QStringLiteral("Kasa"));
    discard.answers = {false};
    // Calls the keyboard scope's cancel directly in place of sending the Escape key, so the result
    // does not depend on which widget has the focus.
    f.dialog->keyboardScope()->cancel();
    QVERIFY(waitUntil([&] { return discard.asked.size() == 1; }));
    QVERIFY(f.dialog && f.dialog->isVisible());
    QCOMPARE(discard.asked.front().title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
    discard.answers = {true};
    f.dialog->keyboardScope()->cancel();
    // Discarding the changes ends the question with false, as the cancel button does, and nothing
    // has been sent.
    QVERIFY(!awaitTask(std::move(answer)));
    QCOMPARE(f.posts(kCollections).size(), 0);
}

// Checks what the dialog asks of a date picker and what it does with the answer, using the
// scripted picker; calendarDialog() covers the real window.
void TestCashMovementDialog::paymentDatePicker()
{
    CashFixture f;
    QCoro::Task<bool> answer = f.open(false);
    QVERIFY(f.dialog);
    // Cancelled: the day stays.
    f.dialog->dateButton()->click();
    QVERIFY(waitUntil([&] { return f.picker.asked.size() == 1; }));
    QCOMPARE(f.dialog->paymentDate(), QDate(2026, 3, 4));
    const DatePickRequest asked = f.picker.asked.front();
    QCOMPARE(asked.initial, QDate(2026, 3, 4));
    // The range covers whole years around the clock's day of 4 March 2026, from the first day of
    // 2021 to the last day of 2027.
    QCOMPARE(asked.first, QDate(2021, 1, 1));
    QCOMPARE(asked.last, QDate(2027, 12, 31));
    QCOMPARE(asked.helpText, QStringLiteral("Ödeme Tarihi"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));
    QCOMPARE(asked.confirmText, QStringLiteral("Seç"));
    // Picked: the button shows it and the picker opens on it next time.
    f.picker.answer = QDate(2025, 12, 31);
    f.dialog->dateButton()->click();
    QVERIFY(waitUntil([&] { return f.dialog->paymentDate() == QDate(2025, 12, 31); }));
    QCOMPARE(f.dialog->dateButton()->text(), QStringLiteral("31.12.2025"));
    f.dialog->dateButton()->click();
    // The third click of this test: one cancelled, one picked and this one. Waiting for the count
    // of 3 makes sure that back() is the request of this click and not of the one before.
    QVERIFY(waitUntil([&] { return f.picker.asked.size() == 3; }));
    QCOMPARE(f.picker.asked.back().initial, QDate(2025, 12, 31));
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));
}

void TestCashMovementDialog::calendarDialog()
{
    applyTheme(*qApp, themeFor(false));
    CashFixture f;
    QCoro::Task<bool> answer = f.open(true);
    QVERIFY(f.dialog);
    f.dialog->setDatePicker(nullptr); // the calendar card itself
    // Clicks the date button and waits for a calendar to show. Calendars closed earlier may still
    // be children of the dialog, so the visible one is taken. The result is null when none appears
    // in time, and callers must check it.
    const auto openCalendar = [&]() -> PanelDatePickerDialog * {
        f.dialog->dateButton()->click();
        PanelDatePickerDialog *found = nullptr;
        waitUntil([&] {
            for (PanelDatePickerDialog *candidate : f.dialog->findChildren<PanelDatePickerDialog *>())
                if (candidate->isVisible())
                    found = candidate;
            return found != nullptr;
        });
        return found;
    };
    PanelDatePickerDialog *calendar = openCalendar();
    QVERIFY(calendar);
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
    QCOMPARE(calendar->calendar()->minimumDate(), QDate(2021, 1, 1));
    QCOMPARE(calendar->calendar()->maximumDate(), QDate(2027, 12, 31));
    QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 4));
    QCOMPARE(labelTexts(calendar, QStringLiteral("panelDatePickerHelp")), QStringList{"Tahsilat Tarihi"});
    QCOMPARE(calendar->cancelButton()->text(), QStringLiteral("Vazgeç"));
    QCOMPARE(calendar->confirmButton()->text(), QStringLiteral("Seç"));
    // A day before the range is held at its first day.
    calendar->calendar()->setSelectedDate(QDate(2019, 6, 1));
    QCOMPARE(calendar->selectedDate(), QDate(2021, 1, 1));
    // A day other than the one the dialog opened with, so that the new text on the button can come
    // from this choice alone.
    calendar->calendar()->setSelectedDate(QDate(2026, 2, 27));
    QVERIFY(shootInBothThemes(calendar, QStringLiteral("cash-date-picker")));
    calendar->confirmButton()->click();
    QVERIFY(waitUntil([&] { return f.dialog->paymentDate() == QDate(2026, 2, 27); }));
    QCOMPARE(f.dialog->dateButton()->text(), QStringLiteral("27.02.2026"));

    // Cancelled, the day stays.
    calendar = openCalendar();
    QVERIFY(calendar);
    calendar->calendar()->setSelectedDate(QDate(2026, 1, 2));
    calendar->cancelButton()->click();
    // Lets an answer wrongly passed on by the cancelled calendar arrive before the day is
    // compared.
    flushEvents();
    QCOMPARE(f.dialog->paymentDate(), QDate(2026, 2, 27));
    // The cash dialog closed under an open calendar takes it along; the question ends.
    calendar = openCalendar();
    QVERIFY(calendar);
    // The calendar is a child of the cash dialog and goes with it, so a plain pointer could not
    // tell that it has been deleted.
    QPointer<PanelDatePickerDialog> orphan = calendar;
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));
    QVERIFY(waitUntil([&] { return orphan.isNull(); }));
}

// Follows one collection made without a connection through the places it must show up in: the
// outbox, the finance view and the accounts table. The reads before goOffline() are needed,
// because they leave the kept answers on which the pending movement is laid.
void TestCashMovementDialog::keptOfflineReloadsFinance()
{
    CashFixture f;
    f.server.on("GET", apiRoute(kBalanceRoute),
                envelopeOk(Json{{"balance", 5000}, {"balanceSide", "RECEIVABLE"}, {"currencyCode", "TRY"}}));
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", Json::array()}, {"pagination", Json{{"total", 0}, {"hasMore", false}}}}));
    // The accounts table was read online: this computer keeps the answer the table is read again from.
    f.serveList(kAccountsRoute, Json::array({account()}));
    awaitTask(f.panel->core().loadAccounts());
    QCOMPARE(f.panel->core().accounts.get().size(), std::size_t(1));
    // The dialog in the finance dialog's header, as the workspace hands it.
    QPointer<AccountFinanceDialog> finance =
        new AccountFinanceDialog(f.panel->core(), f.panel->finance(), account(), &f.host, accountFinanceServices());
    finance->open();
    QVERIFY(waitUntil([&] { return !finance->state().loading; }));
    // Taken after the first load and before going offline, so that a read reaching the server
    // later shows as a higher number.
    const int readsBefore = f.readsOf(kBalanceRoute);

    f.goOffline();
    f.confirmer.answers = {true};
    finance->collectionButton()->click();
    QVERIFY(waitUntil([&] { return finance->findChild<AccountCashMovementDialog *>() != nullptr; }));
    // This dialog is opened by the finance dialog and not by open(), so the fixture's own pointer
    // stays empty and the test keeps its own.
    QPointer<AccountCashMovementDialog> cash = finance->findChild<AccountCashMovementDialog *>();
    f.type(cash->amountField(), QStringLiteral("1250,5"));
    cash->saveButton()->click();
    // Kept in the outbox counts as recorded: the dialog closes and tells so.
    QVERIFY(waitUntil([&] { return cash.isNull(); }));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Tahsilat Kaydedildi"));
    // The outbox holds the body as it would be sent, so the typed "1250,5" is already the number
    // 1250.5.
    QCOMPARE(textAt(f.firstOutboxBody(), "amount"), QStringLiteral("1250.5"));
    // The finance view reloads from the cache with the pending collection laid over it.
    QVERIFY(waitUntil([&] { return !finance->state().loading && finance->state().items.size() == 1; }));
    QCOMPARE(textAt(finance->state().items.front(), "movementType"), QStringLiteral("COLLECTION"));
    // 5000 − 1250.5 = 3749.5. Both amounts have an exact binary form, so comparing them without a
    // tolerance works here and in the table check below.
    QCOMPARE(jsonMember(finance->state().balance, "balance").get<double>(), 3749.5);
    // The accounts table is read again offline: the kept answer with the collection laid over it.
    QVERIFY(waitUntil(
        [&] { return panelReadNumber(jsonMember(f.panel->core().accounts.get().front(), "balance")) == 3749.5; }));
    QCOMPARE(f.readsOf(kBalanceRoute), readsBefore); // nothing reached the stopped server
    // The fixture's destructor deletes just the cash dialog it opened itself, so this one is
    // deleted by hand while the panel it refers to still exists.
    delete finance.data();
}

void TestCashMovementDialog::cancelDoesNotReload()
{
    CashFixture f;
    f.server.on("GET", apiRoute(kBalanceRoute), envelopeOk(Json{{"balance", 0}, {"balanceSide", "CLOSED"}}));
    f.server.on("GET", apiRoute(kMovementsRoute), envelopeOk(Json{{"items", Json::array()}}));
    // Just the cash service is filled in, so this test keeps to the collection and payment buttons
    // of the finance dialog.
    AccountFinanceServices services;
    services.openCashMovement = &AccountCashMovementDialog::ask;
    QPointer<AccountFinanceDialog> finance =
        new AccountFinanceDialog(f.panel->core(), f.panel->finance(), account("SUPPLIER"), &f.host, services);
    finance->open();
    QVERIFY(waitUntil([&] { return !finance->state().loading; }));
    // The balance is read with every reload of the finance view, so an unchanged count stands for
    // no reload.
    const int reads = f.readsOf(kBalanceRoute);
    finance->paymentButton()->click();
    QVERIFY(waitUntil([&] { return finance->findChild<AccountCashMovementDialog *>() != nullptr; }));
    AccountCashMovementDialog *cash = finance->findChild<AccountCashMovementDialog *>();
    QCOMPARE(cash->titleLabel()->text(), QStringLiteral("Cari Ödeme"));
    QCOMPARE(cash->bannerLabel()->text(), QStringLiteral("Demir Yapı • Tedarikçi"));
    cash->cancelButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kBalanceRoute), reads);

    // The finance dialog closed under an open cash dialog takes it along without harm.
    finance->paymentButton()->click();
    QVERIFY(waitUntil([&] { return finance->findChild<AccountCashMovementDialog *>() != nullptr; }));
    QPointer<AccountCashMovementDialog> orphan = finance->findChild<AccountCashMovementDialog *>();
    // Deleting a QObject deletes its children within the same call. The cash dialog is one of
    // them, so the next line can check it without waiting.
    delete finance.data();
    QVERIFY(orphan.isNull());
    // The question of the deleted dialog must not wake up the finance view. Waiting for the client
    // to be idle gives a stray reload the time to show in the count.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kBalanceRoute), reads);
}

// The two rows are chosen to show different states: a customer with a named branch and the fixed
// lira rate, and a supplier with numbered branches and an open dollar rate.
void TestCashMovementDialog::screenshot_data()
{
    QTest::addColumn<bool>("collection");
    QTest::addColumn<bool>("limited");
    QTest::newRow("collection") << true << false;
    QTest::newRow("payment, limited") << false << true;
}

void TestCashMovementDialog::screenshot()
{
    QFETCH(bool, collection);
    QFETCH(bool, limited);
    CashFixture f;
    if (limited)
        f.setAccess(false, {QStringLiteral("x7"), QStringLiteral("x9")});
    else
        f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez Şube"}}});
    // Sized before the dialog opens over it, so that the pictures have the same measure in both
    // rows.
    f.host.resize(1280, 860);
    QCoro::Task<bool> answer = f.open(collection, account(collection ? "CUSTOMER" : "SUPPLIER"));
    QVERIFY(f.dialog);
    f.type(f.dialog->amountField(), QStringLiteral("1250,50"));
    if (!collection) {
        // Leaving the lira opens the rate field, so the currency has to be typed before the rate.
        f.type(f.dialog->currencyField(), QStringLiteral("USD"));
        f.type(f.dialog->rateField(), QStringLiteral("32,45"));
    }
    f.type(f.dialog->referenceField(), QStringLiteral("DK-2026-0045"));
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    const QString name = collection ? QStringLiteral("cash-collection") : QStringLiteral("cash-payment");
    QVERIFY(shootInBothThemes(f.dialog, name));
    f.dialog->cancelButton()->click();
    QVERIFY(!awaitTask(std::move(answer)));
}

KORVANE_TEST_MAIN(TestCashMovementDialog)

} // namespace tst_cashmovementdialog
#include "tst_cashmovementdialog.moc"
