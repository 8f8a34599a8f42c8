// The account create and edit dialogs against the workspace controller and the test server:
// the required fields, the unsaved-changes question, the bodies sent, an offline create, a
// refusal, a dialog closed while its request runs, and the type and values an edit keeps.
#include "layouts/panelPage/modules/finance/accountDialogs.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_accountdialogs {

using namespace korvane;
using namespace korvane::test;

namespace {

// Opens a dialog and drives it through its widgets, as a user would. The tests then read the
// results from the recorded requests, the notifier and the confirmer.
struct DialogFixture : ModuleTestFixture
{
    DialogFixture() : ModuleTestFixture(kAllAccountRights) { showHost(); }

    AccountFormDialog *openCreate()
    {
        dialog = openDialog<AccountCreateDialog>();
        return dialog;
    }

    AccountFormDialog *openEdit(const Json &row)
    {
        dialog = openDialog<AccountEditDialog>(row);
        return dialog;
    }

    // Replaces the field's text with real key events. An empty text types nothing, so the field
    // simply ends up empty, which editBody uses to clear the phone.
    void type(PanelTextField *field, const QString &text)
    {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // The value must be one the combo box holds as item data, otherwise findData gives -1 and the
    // selection is cleared. Qt emits activated only for a user's choice, not for setCurrentIndex,
    // so it is emitted by hand here.
    void choose(const QString &value)
    {
        QComboBox *combo = dialog->typeField()->comboBox();
        combo->setCurrentIndex(combo->findData(value));
        Q_EMIT combo->activated(combo->currentIndex());
    }

    // Hidden and deleted both count as closed, because a deleted dialog turns the QPointer null.
    // It is also true before a dialog has been opened.
    bool closed() const { return !dialog || !dialog->isVisible(); }

    // Changes to one account go to a path below the collection, which the wildcard covers. A
    // create posts to the collection itself, so that route is added for POST.
    QList<RecordedRequest> sent(const QByteArray &method) const
    {
        return server.requestsTo(method, apiRoute(QStringLiteral("/companies/c1/accounts/**")))
               + (method == "POST" ? server.requestsTo(method, apiRoute(kAccountsRoute)) : QList<RecordedRequest>());
    }

    // Turns null by itself when the dialog is deleted, so tests can keep asking about a dialog
    // that may already be gone.
    QPointer<AccountFormDialog> dialog;
};

// Fills every field the edit form sends, so editBody can compare a whole body. The phone "0212" is
// also the starting value that editStaysClean returns to.
Json fullRow()
{
    return parsed(
        R"({"id":"a1","accountCode":"C-1","accountName":"Ada Ltd","identifierNumber":"111","taxOfficeName":"Kadıköy",)"
        R"("telephone":"0212","email":"a@b.co","accountType":"SUPPLIER","updatedAt":"2026-03-01T09:00:00.000Z"})");
}

} // namespace

// Each test builds its own DialogFixture, and Qt Test runs a data-driven slot once per row, so
// requests, notices and queued answers do not carry over from one case to the next.
class TestAccountDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void missingField_data();
    void missingField();
    void createDirty_data();
    void createDirty();
    void editStaysClean_data();
    void editStaysClean();
    void escapeAsksClickBesideDoesNot();
    void createBody();
    void editBody();
    void offlineCreateShowsLocalRow();
    void editOutcome_data();
    void editOutcome();
    void refusalKeepsDialog();
    void closedWhileSaving();
    void typeKept_data();
    void typeKept();
    void otherKeysSentBack();
    void screenshot();
};

// Qt Test calls this once before the other slots, so the theme is in place before the first dialog
// is built.
void TestAccountDialogs::initTestCase() { applyTheme(*qApp, themeFor(false)); }

// One required field is missing per row. The three spaces in the second row check that blanks do
// not pass for a name.
void TestAccountDialogs::missingField_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no code (Ctrl+S)") << QString() << QStringLiteral("Ada") << QStringLiteral("Cari kodu zorunludur.")
                                      << QStringLiteral("accountCodeField");
    QTest::newRow("blank title") << QStringLiteral("C-1") << QStringLiteral("   ")
                                 << QStringLiteral("Cari ünvanı zorunludur.") << QStringLiteral("accountNameField");
}

// Saves with Ctrl+S from the e-mail field, which is not a required one. Focus therefore starts
// away from both expected fields, and finding it there proves that the dialog moved it.
void TestAccountDialogs::missingField()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    DialogFixture f;
    f.openCreate();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    f.type(f.dialog->nameField(), name);
    f.type(f.dialog->codeField(), code);
    f.dialog->emailField()->lineEdit()->setFocus();
    QTest::keyClick(f.dialog->emailField()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, QStringLiteral("Eksik Bilgi"), message}}));
    // The focus is on the inner line edit, while the object name belongs to the field around it,
    // so the parent is read. This is polled because the focus may move later than the notice
    // appears.
    QVERIFY(waitUntil([&] {
        return QApplication::focusWidget() && QApplication::focusWidget()->parentWidget()
               && QApplication::focusWidget()->parentWidget()->objectName() == focused;
    }));
    // The check for missing fields has to stop the save before a request goes out, and leave the
    // dialog open for correction.
    QVERIFY(f.sent("POST").isEmpty());
    QVERIFY(!f.closed());
}

// The second row touches nothing but the combo box, so the unsaved-changes check has to cover the
// type as well as the text fields.
void TestAccountDialogs::createDirty_data()
{
    QTest::addColumn<bool>("changeType");
    QTest::addColumn<bool>("asked");
    QTest::newRow("untouched closes at once") << false << false;
    QTest::newRow("only the type changed asks") << true << true;
}

void TestAccountDialogs::createDirty()
{
    QFETCH(bool, changeType);
    QFETCH(bool, asked);
    DialogFixture f;
    f.openCreate();
    if (changeType)
        f.choose(QStringLiteral("SUPPLIER"));
    // Answers the question with a no, so a changed dialog must stay open. In the untouched row no
    // question comes and this answer is left unused.
    f.confirmer.answers = {false};
    QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
    // Waiting for closed() would not work here, since in one of the rows the dialog must stay
    // open.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.confirmer.asked.size(), asked ? 1 : 0);
    QCOMPARE(f.closed(), !asked);
    if (asked) {
        QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
        // A second Cancel, now answered with yes, shows that declining left the dialog working and
        // able to ask again.
        f.confirmer.answers = {true};
        QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return f.closed(); }));
    }
}

// The row's phone is "0212". The first two cases end at that value once the trailing blank is
// ignored, so they are clean; "0213" really differs.
void TestAccountDialogs::editStaysClean_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("changed and changed back") << QStringLiteral("0212") << false;
    QTest::newRow("trailing blank") << QStringLiteral("0212 ") << false;
    QTest::newRow("changed") << QStringLiteral("0213") << true;
}

void TestAccountDialogs::editStaysClean()
{
    QFETCH(QString, phone);
    QFETCH(bool, dirty);
    DialogFixture f;
    f.openEdit(fullRow());
    QVERIFY(!f.dialog->isDirty());
    // Passing through "0999" first shows that dirty goes on and can go off again: the fields are
    // compared with the opening values, and a past edit alone does not count.
    f.type(f.dialog->phoneField(), QStringLiteral("0999"));
    QVERIFY(f.dialog->isDirty());
    f.type(f.dialog->phoneField(), phone);
    QCOMPARE(f.dialog->isDirty(), dirty);
    QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(waitForClientIdle(*f.api));
    // No answer is queued in this test, so the dirty case expects one question that is not agreed
    // to, and a dialog that stays.
    QCOMPARE(f.confirmer.asked.size(), dirty ? 1 : 0);
    QCOMPARE(f.closed(), !dirty);
}

// Escape takes the careful way out and asks, while a click outside the card discards the typed
// code. The click lands on the dialog widget at (3, 3), so that widget has to reach beyond the
// visible card.
void TestAccountDialogs::escapeAsksClickBesideDoesNot()
{
    DialogFixture f;
    f.openCreate();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    f.type(f.dialog->codeField(), QStringLiteral("C-9"));
    QTest::keyClick(f.dialog->codeField()->lineEdit(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    QVERIFY(!f.closed());
    // A click beside the card closes it without the question.
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(waitUntil([&] { return f.closed(); }));
    // Still only the question that Escape raised.
    QCOMPARE(f.confirmer.asked.size(), 1);
}

void TestAccountDialogs::createBody()
{
    DialogFixture f;
    f.server.on("POST", apiRoute(kAccountsRoute), envelopeOk(Json{{"id", "a9"}}, QStringLiteral("Kaydedildi."), 201));
    f.openCreate();
    // The blanks around the code must be trimmed: " CR-0009 " is expected in the body as
    // "CR-0009".
    f.type(f.dialog->codeField(), QStringLiteral(" CR-0009 "));
    f.type(f.dialog->nameField(), QStringLiteral("Ada Ltd"));
    f.type(f.dialog->phoneField(), QStringLiteral("0212 555"));
    f.choose(QStringLiteral("BOTH"));
    // Enter in the e-mail field saves.
    QTest::keyClick(f.dialog->emailField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kAccountsRoute));
    QCOMPARE(posts.size(), 1);
    // Identifier number, tax office and e-mail were left empty, and a create leaves such keys out
    // of the body. An edit differs: there a cleared field is sent as null.
    QCOMPARE_JSON(posts.front().json(),
                  parsed(R"({"accountCode":"CR-0009","accountName":"Ada Ltd","accountType":"BOTH",)"
                         R"("telephone":"0212 555"})"));
    // The key lets a server recognise a repeated POST as the same create, so it must be present on
    // the request.
    QVERIFY(!posts.front().header("Idempotency-Key").isEmpty());
    // The title is the client's own, while the message is the text from the server's answer.
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, QStringLiteral("Cari Oluşturuldu"), QStringLiteral("Kaydedildi.")}));
}

// An edit sends all form fields, not just the changed one. The emptied phone travels as null, so
// that clearing it can be told from leaving it out, and expectedUpdatedAt repeats the updatedAt of
// the row the dialog was opened with.
void TestAccountDialogs::editBody()
{
    DialogFixture f;
    f.core().accounts.assign({fullRow()});
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")), envelopeOk(fullRow()));
    f.openEdit(fullRow());
    f.type(f.dialog->phoneField(), QString());
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    const QList<RecordedRequest> patches =
        f.server.requestsTo("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")));
    QCOMPARE(patches.size(), 1);
    QCOMPARE_JSON(
        patches.front().json(),
        parsed(R"({"accountCode":"C-1","accountName":"Ada Ltd","accountType":"SUPPLIER","identifierNumber":"111",)"
               R"("taxOfficeName":"Kadıköy","telephone":null,"email":"a@b.co",)"
               R"("expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})"));
}

void TestAccountDialogs::offlineCreateShowsLocalRow()
{
    DialogFixture f;
    // One row is there beforehand, so the test can tell whether the new one is placed in front of
    // it.
    f.core().accounts.assign({accountRow("a1", "Bora", "C-1", 10)});
    auto *module = f.showOnPage(new AccountModule(f.panel->core(), f.panel->finance(), Json::object()), f.host.size());
    f.goOffline();
    f.openCreate();
    f.type(f.dialog->codeField(), QStringLiteral("CR-0100"));
    f.type(f.dialog->nameField(), QStringLiteral("Yerel Cari"));
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    // Without a server there is no real id yet, so the local row gets one starting with "offline:"
    // and goes to the front of the stored list.
    const Json first = f.core().accounts.get().front();
    QVERIFY(textAt(first, "id").startsWith(QStringLiteral("offline:")));
    QCOMPARE(textAt(first, "accountName"), QStringLiteral("Yerel Cari"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Cari Yerelde Oluşturuldu"));
    // The list shows it first.
    const SmartTableModel *model = module->table()->model();
    // Bora plus the new row. The module was built before the create, so its table has to follow
    // the change in the store.
    QCOMPARE(model->shownCount(), 2);
    QCOMPARE(textAt(model->shownRow(0), "id"), textAt(first, "id"));
}

// The online message comes from the scripted answer, the offline one from the client. Seeing the
// second text thus shows that the scripted answer was not used.
void TestAccountDialogs::editOutcome_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("online, in the server's words")
        << false << QStringLiteral("Cari Güncellendi") << QStringLiteral("Kayıt güncellendi.");
    QTest::newRow("offline: kept on this computer")
        << true << QStringLiteral("Cari Yerelde Güncellendi")
        << QStringLiteral("Değişiklik bu bilgisayarda saklandı. Bağlantı geldiğinde merkezi Korvane veritabanıyla "
                          "birleştirilecek.");
}

void TestAccountDialogs::editOutcome()
{
    QFETCH(bool, offline);
    QFETCH(QString, title);
    QFETCH(QString, message);
    DialogFixture f;
    f.core().accounts.assign({fullRow()});
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")),
                envelopeOk(fullRow(), QStringLiteral("Kayıt güncellendi.")));
    if (offline)
        f.goOffline();
    f.openEdit(fullRow());
    f.type(f.dialog->nameField(), QStringLiteral("Ada Bilgi Ltd"));
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    // Closed in both cases: a queued change counts as done.
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, title, message}));
    // Offline, the new name must be in the local store without an answer. Online it is not
    // checked, because the scripted answer still carries the old name, "Ada Ltd".
    if (offline)
        QCOMPARE(textAt(f.core().accounts.get().front(), "accountName"), QStringLiteral("Ada Bilgi Ltd"));
}

// After a 409 the user must be able to go on: the dialog stays open, keeps the typed code and can
// be cancelled.
void TestAccountDialogs::refusalKeepsDialog()
{
    DialogFixture f;
    f.server.on("POST", apiRoute(kAccountsRoute),
                envelopeFail(409, QStringLiteral("ACCOUNT_CODE_EXISTS"), QStringLiteral("Bu cari kodu kullanılıyor.")));
    f.openCreate();
    f.type(f.dialog->codeField(), QStringLiteral("C-1"));
    f.type(f.dialog->nameField(), QStringLiteral("Ada"));
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // The notice may come before the dialog has left its saving state, so the test waits for that
    // before it looks at the Cancel button.
    QVERIFY(waitUntil([&] { return !f.dialog->saving(); }));
    QVERIFY(!f.closed());
    QCOMPARE(f.dialog->codeField()->text(), QStringLiteral("C-1"));
    QVERIFY(f.dialog->cancelButton()->isEnabled());
}

// The order matters: hold the answer, save, look at the locked dialog, close it, and only then let
// the answer through.
void TestAccountDialogs::closedWhileSaving()
{
    DialogFixture f;
    ScriptedAnswer held = envelopeOk(Json{{"id", "a9"}}, QStringLiteral("Tamam."), 201);
    // The tag keeps the answer back until releaseAll, which gives the test a stable moment in
    // which the save is still running.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kAccountsRoute), held);
    f.openCreate();
    f.type(f.dialog->codeField(), QStringLiteral("C-1"));
    f.type(f.dialog->nameField(), QStringLiteral("Ada"));
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    // Once the request is held, it has reached the server and cannot finish on its own, so the
    // checks below do not race with the answer.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QVERIFY(f.dialog->saving());
    QVERIFY(f.dialog->saveButton()->isBusy());
    QVERIFY(!f.dialog->cancelButton()->isEnabled());
    QVERIFY(!f.dialog->typeField()->comboBox()->isEnabled());
    // Keys do nothing while it runs; a click beside still closes the dialog.
    f.dialog->keyboardScope()->save();
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(3, 3));
    // Waits for the deletion itself, not just for closed(), which a hidden dialog would satisfy
    // too. The answer then arrives when the dialog no longer exists, so finishing the save must
    // not depend on it.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    f.server.releaseAll();
    // The user still learns the outcome, although the dialog that started the save is gone.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Cari Oluşturuldu"));
    // A count of one shows that the keyboard save during the running request sent nothing more.
    QCOMPARE(f.server.requestsTo("POST", apiRoute(kAccountsRoute)).size(), 1);
}

// Covers how the type is read from a row: "supplier" is raised to "SUPPLIER", the key "type"
// serves when "accountType" is absent, the unknown "DEALER" is shown and sent as it is, and a row
// without a type falls back to "CUSTOMER".
void TestAccountDialogs::typeKept_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sent");
    QTest::newRow("small letters") << QByteArray(
        R"({"id":"a1","accountCode":"C","accountName":"N","accountType":"supplier"})")
                                   << QStringLiteral("Tedarikçi") << QStringLiteral("SUPPLIER");
    QTest::newRow("only under type") << QByteArray(
        R"({"id":"a1","accountCode":"C","accountName":"N","type":"PERSONNEL"})")
                                     << QStringLiteral("Personel") << QStringLiteral("PERSONNEL");
    QTest::newRow("unknown type") << QByteArray(
        R"({"id":"a1","accountCode":"C","accountName":"N","accountType":"DEALER"})")
                                  << QStringLiteral("DEALER") << QStringLiteral("DEALER");
    QTest::newRow("no type") << QByteArray(R"({"id":"a1","accountCode":"C","accountName":"N"})")
                             << QStringLiteral("Müşteri") << QStringLiteral("CUSTOMER");
}

void TestAccountDialogs::typeKept()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    DialogFixture f;
    // An empty object is enough as the answer, because this test looks only at the request.
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")), envelopeOk(Json::object()));
    f.openEdit(Json::parse(row.toStdString()));
    QCOMPARE(f.dialog->typeField()->comboBox()->currentText(), shown);
    // Raising the case or filling in the default while opening must not count as a user's edit,
    // otherwise an untouched dialog would ask about unsaved changes.
    QVERIFY(!f.dialog->isDirty());
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    const QList<RecordedRequest> patches =
        f.server.requestsTo("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")));
    QCOMPARE(patches.size(), 1);
    QCOMPARE(textAt(patches.front().json(), "accountType"), sent);
}

// The row uses "code", "name", "taxNumber" and "phone" in place of the usual keys. The form has to
// read these, and the save sends the values under the usual names, such as "taxNumber" as
// "identifierNumber".
void TestAccountDialogs::otherKeysSentBack()
{
    DialogFixture f;
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")), envelopeOk(Json::object()));
    f.openEdit(parsed(R"({"id":"a1","code":"K9","name":"Ada","taxNumber":"2220001111","phone":"0555 000 11 22"})"));
    QCOMPARE(f.dialog->identifierField()->text(), QStringLiteral("2220001111"));
    QCOMPARE(f.dialog->phoneField()->text(), QStringLiteral("0555 000 11 22"));
    QTest::mouseClick(f.dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    const Json body =
        f.server.requestsTo("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1"))).front().json();
    // What the user saw is what goes back: nothing they never saw turns into null.
    QCOMPARE(textAt(body, "accountCode"), QStringLiteral("K9"));
    QCOMPARE(textAt(body, "identifierNumber"), QStringLiteral("2220001111"));
    QCOMPARE(textAt(body, "telephone"), QStringLiteral("0555 000 11 22"));
}

void TestAccountDialogs::screenshot()
{
    DialogFixture f;
    f.host.resize(1280, 820);
    // The callback opens a new edit dialog whenever it is called, so a picture does not reuse a
    // dialog built earlier under another theme.
    QVERIFY(shootInBothThemes(QStringLiteral("account-edit"), [&] { return f.openEdit(fullRow()); }));
}

KORVANE_TEST_MAIN(TestAccountDialogs)

} // namespace tst_accountdialogs
#include "tst_accountdialogs.moc"
