// The warehouse create and edit dialogs against the workspace controller and the test server:
// the refusal, the bodies sent, the branch dropdown and the binding an edit keeps, the locked
// buttons while a request runs, a refusal by the server, an offline create, a click beside the
// card and a dialog closed while its request runs.
#include "layouts/panelPage/modules/stock/warehouseDialogs.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_warehousedialogs {

using namespace korvane;
using namespace korvane::test;

namespace {

// Opens the warehouse create and edit dialogs, types and clicks in them, and checks what reaches
// the test server, the notifier and the workspace lists. A test builds its own DialogFixture,
// fills the held lists, scripts the server's answers, opens a dialog and saves. Results arrive
// through the event loop, so the checks after a save wait for a closed dialog, a notice or an idle
// client. The fixture's helpers all work on the dialog opened last, so one must be open before an
// input is looked up or clicked. Answers have to be scripted before the save that needs them.
const QString kWarehouses = QStringLiteral("/companies/c1/warehouses");

// b1 is the branch that boundRecord() is bound to and b2 the one picked instead. b2 has only a
// branchName, so its label depends on the fallback.
const Json kBranches = Json::parse(R"([{"id":"b1","name":"Merkez Şube"},{"id":"b2","branchName":"Ankara Şube"}])");

// Built anew on each call, so no test can change the record of another. An edit is expected to
// send updatedAt back as expectedUpdatedAt, while status is not part of the body.
Json boundRecord()
{
    return Json::parse(R"({"id":"w1","code":"D-01","name":"Merkez Depo","city":"İstanbul","fullAddress":"Tuzla OSB",)"
                       R"("branchId":"b1","isDefault":true,"status":"ACTIVE","updatedAt":"2026-03-01T09:00:00.000Z"})");
}

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// Adds the current warehouse dialog and its inputs to the module fixture. Opening another dialog
// overwrites the pointer, and from then on the helpers reach only the newer one.
struct DialogFixture : ModuleTestFixture
{
    WarehouseFormDialog *openCreate()
    {
        dialog = openDialog<WarehouseCreateDialog>();
        return dialog;
    }

    WarehouseFormDialog *openEdit(const Json &record)
    {
        dialog = openDialog<WarehouseEditDialog>(record);
        return dialog;
    }

    // The edit dialog of the bound record, or the create dialog; shown.
    bool openEither(bool edit)
    {
        if (edit)
            openEdit(boundRecord());
        else
            openCreate();
        // Clicks and focus need a window that is on screen. The result is false when the window
        // does not appear in time, so callers check it with QVERIFY.
        return QTest::qWaitForWindowExposed(dialog);
    }

    // Replaces the whole text of an input. The field wraps either a line edit or a plain text
    // edit, and a null lineEdit() tells that it is the second kind.
    void type(PanelTextField *field, const QString &text)
    {
        // Inserted as an edit by the user: key clicks cannot carry "İ" or "ş".
        if (field->lineEdit()) {
            field->lineEdit()->clear();
            field->lineEdit()->insert(text);
        } else {
            field->textEdit()->clear();
            field->textEdit()->insertPlainText(text);
        }
    }

    // The dialog's inputs, found by their object names.
    PanelTextField *field(const char *name) const { return dialog->findChild<PanelTextField *>(QLatin1String(name)); }
    QComboBox *branchCombo() const { return dialog->findChild<QComboBox *>(QStringLiteral("warehouseBranchField")); }
    QWidget *branchBox() const { return dialog->findChild<QWidget *>(QStringLiteral("warehouseBranchBox")); }
    QCheckBox *defaultBox() const { return dialog->findChild<QCheckBox *>(QStringLiteral("warehouseDefaultField")); }

    // Qt ignores a click on a disabled button, so this cannot try a second save while the first
    // runs; lockedWhileSaving() calls save() directly for that.
    void clickSave() { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }

    // A closed dialog may be hidden or already deleted. In the second case the QPointer is null,
    // so that test has to come first.
    bool closed() const { return !dialog || !dialog->isVisible(); }

    QList<RecordedRequest> posts() const { return server.requestsTo("POST", apiRoute(kWarehouses)); }
    QList<RecordedRequest> patches() const
    {
        return server.requestsTo("PATCH", apiRoute(kWarehouses + QStringLiteral("/*")));
    }

    // Does not own the dialog. It becomes null by itself when the dialog is deleted, which keeps
    // closed() valid after that and lets closedWhileSaving() wait for the deletion.
    QPointer<WarehouseFormDialog> dialog;
};

} // namespace

class TestWarehouseDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void startingValues();
    void refusedWithoutCodeOrName_data();
    void refusedWithoutCodeOrName();
    void createSends_data();
    void createSends();
    void branchDropdownFollowsHeldBranches();
    void editSends_data();
    void editSends();
    void editWithoutIdSendsNothing();
    void lockedWhileSaving_data();
    void lockedWhileSaving();
    void serverRefusalKeepsInputs();
    void offlineCreateListedAtOnce();
    void clickBesideCard_data();
    void clickBesideCard();
    void closedWhileSaving();
    void noShortcutsNorDiscardQuestion_data();
    void noShortcutsNorDiscardQuestion();
    void screenshots();
};

// Runs once before the first test, so the first dialog is already built with the theme applied.
void TestWarehouseDialogs::initTestCase() { applyTheme(*qApp, themeFor(false)); }

// Runs after each test and each data row, also when a check failed. A failed QCOMPARE returns at
// once and can leave its dialog open for the next test.
void TestWarehouseDialogs::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestWarehouseDialogs::startingValues()
{
    DialogFixture f;
    // Assigned before the dialog opens, so the dropdown has its entries from the start;
    // branchDropdownFollowsHeldBranches() covers the list arriving later.
    f.core().branches.assign(listOf(kBranches));
    f.openCreate();
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Yeni Depo"));
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Depoyu Oluştur"));
    QCOMPARE(f.defaultBox()->text(), QStringLiteral("Varsayılan depo olarak ayarla"));
    // Compares the whole form with a default-built one, so a create dialog that started with any
    // value of its own would fail here.
    QCOMPARE(f.dialog->form(), WarehouseForm());
    QCOMPARE(f.branchCombo()->currentText(), QStringLiteral("Firma Geneli"));
    // Closed here because opening the edit dialog moves the fixture's pointer on, and the helpers
    // would no longer reach this one.
    f.dialog->close();

    f.openEdit(boundRecord());
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Depoyu Düzenle"));
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Kaydet"));
    QCOMPARE(f.defaultBox()->text(), QStringLiteral("Varsayılan depo"));
    QVERIFY(f.defaultBox()->isChecked());
    QCOMPARE(f.field("warehouseCodeField")->text(), QStringLiteral("D-01"));
    QCOMPARE(f.field("warehouseAddressField")->text(), QStringLiteral("Tuzla OSB"));
    QCOMPARE(f.branchCombo()->currentText(), QStringLiteral("Merkez Şube"));
}

// The column focused holds the object name of the input that should get the focus. Code and name
// are typed in the create rows only; the edit row takes its values from the record built in the
// test.
void TestWarehouseDialogs::refusedWithoutCodeOrName_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focused");

    QTest::newRow("create, blank code") << false << QStringLiteral("   ") << QStringLiteral("Merkez Depo")
                                        << QStringLiteral("warehouseCodeField");
    QTest::newRow("create, no name") << false << QStringLiteral("D-01") << QString()
                                     << QStringLiteral("warehouseNameField");
    // A record that holds only `warehouseCode` opens with an empty code input.
    QTest::newRow("edit of a record with only warehouseCode")
        << true << QString() << QStringLiteral("Yan Depo") << QStringLiteral("warehouseCodeField");
}

void TestWarehouseDialogs::refusedWithoutCodeOrName()
{
    QFETCH(bool, edit);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, focused);
    DialogFixture f;
    if (edit)
        f.openEdit(Json::parse(R"({"id":"w1","warehouseCode":"D-09","name":"Yan Depo"})"));
    else
        f.openCreate();
    // The focus check further down needs a window on screen; an unexposed dialog may never get the
    // focus.
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    // Holds for both dialogs. In the edit row it shows that "D-09", stored under warehouseCode,
    // was not read into the code input.
    QCOMPARE(f.field("warehouseCodeField")->text(), QString());
    if (!edit) {
        f.type(f.field("warehouseCodeField"), code);
        f.type(f.field("warehouseNameField"), name);
    }
    // Puts the focus on an input that no row expects, so the focus check below can pass only if
    // the refusal moved it.
    f.field("warehouseCityField")->lineEdit()->setFocus();
    f.clickSave();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                 QStringLiteral("Depo kodu ve depo adı zorunludur.")}}));
    QVERIFY(waitUntil([&] {
        // The focus is on the editor inside the field, while the object name belongs to the field
        // around it, hence the look at the parent. The null checks matter because for a moment no
        // widget may have the focus.
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->parentWidget() && focus->parentWidget()->objectName() == focused;
    }));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(!f.closed());
    QVERIFY(!f.dialog->saving());

    // Once a code is typed the same dialog sends.
    if (edit) {
        // Scripted only here, because the refused save above must not have sent anything.
        f.server.on("PATCH", apiRoute(kWarehouses + QStringLiteral("/w1")), envelopeOk(Json::object()));
        f.type(f.field("warehouseCodeField"), QStringLiteral("D-09"));
        f.clickSave();
        QVERIFY(waitUntil([&] { return f.closed(); }));
        QCOMPARE(f.patches().size(), 1);
    }
}

// The inputs run code, city, name, address, which is the order createSends() types them in. The
// rules test uses another order, so rows cannot be copied between the two as they are.
void TestWarehouseDialogs::createSends_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("inputs"); // code, city, name, address
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<QString>("body");

    // The company has no country, so TR is expected. The code and the name lose their outer
    // spaces, and the address of two spaces leaves no fullAddress key.
    QTest::newRow("trimmed, no branch, city or address; country TR")
        << QStringLiteral(R"({"id":"c1"})") << QString()
        << QStringList{QStringLiteral("  D-01 "), QString(), QStringLiteral(" Merkez Depo  "), QStringLiteral("  ")}
        << false << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":false,"countryCode":"TR"})");
    // The country comes from countryCode inside the nested company object. The typed "Ankara " is
    // sent as "Ankara".
    QTest::newRow("company's country, branch, city, address, default")
        << QStringLiteral(R"({"id":"c1","company":{"countryCode":"DE"}})") << QStringLiteral("b2")
        << QStringList{QStringLiteral("D-02"), QStringLiteral("Ankara "), QStringLiteral("Ankara Depo"),
                       QStringLiteral("OSB 3. Cadde")}
        << true
        << QStringLiteral(R"({"code":"D-02","name":"Ankara Depo","isDefault":true,"countryCode":"DE","branchId":"b2",)"
                          R"("city":"Ankara","fullAddress":"OSB 3. Cadde"})");
}

void TestWarehouseDialogs::createSends()
{
    QFETCH(QString, company);
    QFETCH(QString, branch);
    QFETCH(QStringList, inputs);
    QFETCH(bool, isDefault);
    QFETCH(QString, body);
    DialogFixture f;
    // Company, branches and the answer are in place before the dialog opens, so the order of the
    // steps cannot change what is sent.
    f.core().currentCompany.set(Json::parse(company.toStdString()));
    f.core().branches.assign(listOf(kBranches));
    f.server.on("POST", apiRoute(kWarehouses), envelopeOk(Json{{"id", "w9"}}, QStringLiteral("Depo eklendi.")));
    f.openCreate();
    f.type(f.field("warehouseCodeField"), inputs[0]);
    f.type(f.field("warehouseCityField"), inputs[1]);
    f.type(f.field("warehouseNameField"), inputs[2]);
    f.type(f.field("warehouseAddressField"), inputs[3]);
    // An empty branch means no pick in this table. In editSends() an empty pick is a real choice,
    // the company-wide one.
    if (!branch.isEmpty())
        f.dialog->chooseBranch(branch);
    // Clicks 8 pixels from the left edge at half height, where the check mark is. A check box can
    // be wider than its mark and text, and a click in the middle could then miss both.
    if (isDefault)
        QTest::mouseClick(f.defaultBox(), Qt::LeftButton, {}, QPoint(8, f.defaultBox()->height() / 2));
    QCOMPARE(f.defaultBox()->isChecked(), isDefault);
    f.clickSave();
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QCOMPARE(f.posts().size(), 1);
    // Taken as a copy because posts() returns a temporary list; a reference into it would dangle
    // after this statement.
    const RecordedRequest sent = f.posts().front();
    QCOMPARE(dumped(sent.json()), dumped(Json::parse(body.toStdString())));
    // The key differs from save to save, so only its presence can be checked.
    QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    QVERIFY(f.notifier.notices.contains(
        Notice{NoticeType::Success, QStringLiteral("Depo Oluşturuldu"), QStringLiteral("Depo eklendi.")}));
}

void TestWarehouseDialogs::branchDropdownFollowsHeldBranches()
{
    DialogFixture f;
    f.openEdit(boundRecord());
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    // Branches not read (yet): no dropdown, and the binding is neither shown nor lost.
    QVERIFY(!f.branchBox()->isVisible());
    QCOMPARE(f.dialog->form().branchId, QString());
    // The checks that follow do not wait, so the open dialog has to rebuild its dropdown during
    // the assignment itself.
    f.core().branches.assign(listOf(kBranches));
    QVERIFY(f.branchBox()->isVisible());
    // Two held branches and the company-wide entry make three.
    QCOMPARE(f.branchCombo()->count(), 3);
    QCOMPARE(f.branchCombo()->currentText(), QStringLiteral("Merkez Şube"));
    QCOMPARE(f.dialog->form().branchId, QStringLiteral("b1"));
    // A picked branch that a reload no longer offers falls back to company-wide.
    f.dialog->chooseBranch(QStringLiteral("b2"));
    // Keeps b1 and drops the picked b2. The record is bound to b1, yet the form must not return to
    // it: once the user has picked, the lost pick becomes "", not the stored branch.
    f.core().branches.assign({kBranches[0]});
    QCOMPARE(f.branchCombo()->currentText(), QStringLiteral("Firma Geneli"));
    QCOMPARE(f.dialog->form().branchId, QString());
    // With no branch left there is nothing to choose, so the dropdown is hidden again as it was at
    // the start.
    f.core().branches.assign({});
    QVERIFY(!f.branchBox()->isVisible());
}

void TestWarehouseDialogs::editSends_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("branchesHeld");
    QTest::addColumn<QString>("pick"); // a branch to pick; "none" for no pick
    QTest::addColumn<QString>("city"); // typed over the city
    QTest::addColumn<QString>("body");

    const QString bound = QString::fromStdString(boundRecord().dump());
    QTest::newRow("untouched: the whole body, with the held version")
        << bound << true << QStringLiteral("none") << QStringLiteral("İstanbul")
        << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":true,"branchId":"b1","city":"İstanbul",)"
                          R"("fullAddress":"Tuzla OSB","expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})");
    QTest::newRow("emptied city goes as null")
        << bound << true << QStringLiteral("none") << QString()
        << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":true,"branchId":"b1","city":null,)"
                          R"("fullAddress":"Tuzla OSB","expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})");
    // The empty QString here is a pick of company-wide, not a missing pick. It turns the stored b1
    // into null.
    QTest::newRow("Firma Geneli picked unbinds")
        << bound << true << QString() << QStringLiteral("İstanbul")
        << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":true,"branchId":null,"city":"İstanbul",)"
                          R"("fullAddress":"Tuzla OSB","expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})");
    // The city changes while the dropdown is hidden. The new city goes out, and the stored b1 goes
    // with it although the form never showed it.
    QTest::newRow("branches not readable: the binding stays")
        << bound << false << QStringLiteral("none") << QStringLiteral("Ankara")
        << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":true,"branchId":"b1","city":"Ankara",)"
                          R"("fullAddress":"Tuzla OSB","expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})");
    // This record has no updatedAt, so the body has no expectedUpdatedAt. The missing isDefault
    // goes as false, the missing city and address as null.
    QTest::newRow("binding to a branch not held stays")
        << QStringLiteral(R"({"id":"w1","code":"D-01","name":"Merkez Depo","branchId":"b9"})") << true
        << QStringLiteral("none") << QString()
        << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":false,"branchId":"b9","city":null,)"
                          R"("fullAddress":null})");
}

void TestWarehouseDialogs::editSends()
{
    QFETCH(QString, record);
    QFETCH(bool, branchesHeld);
    QFETCH(QString, pick);
    QFETCH(QString, city);
    QFETCH(QString, body);
    DialogFixture f;
    const Json held = Json::parse(record.toStdString());
    // The edited record is also in the held list, as it is when a user opens the dialog from that
    // list.
    f.core().warehouses.assign({held});
    if (branchesHeld)
        f.core().branches.assign(listOf(kBranches));
    f.server.on("PATCH", apiRoute(kWarehouses + QStringLiteral("/w1")),
                envelopeOk(Json::object(), QStringLiteral("Depo bilgileri kaydedildi.")));
    f.openEdit(held);
    // Runs in each row. In the "untouched" row it types the record's own city again, so the form
    // ends with the same value.
    f.type(f.field("warehouseCityField"), city);
    if (pick != QLatin1String("none"))
        f.dialog->chooseBranch(pick);
    f.clickSave();
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QCOMPARE(f.patches().size(), 1);
    // The whole body is compared, so an edit that sent only the changed fields would fail.
    QCOMPARE(dumped(f.patches().front().json()), dumped(Json::parse(body.toStdString())));
    QVERIFY(f.notifier.notices.contains(
        Notice{NoticeType::Success, QStringLiteral("Depo Güncellendi"), QStringLiteral("Depo bilgileri kaydedildi.")}));
    // The list is read again after the change.
    QVERIFY(waitUntil([&] { return f.server.countTo("GET", apiRoute(kWarehouses)) >= 1; }));
}

// Without an id there is no route for the PATCH. The save is expected to end quietly, with no
// request and no notice, and to leave the dialog open.
void TestWarehouseDialogs::editWithoutIdSendsNothing()
{
    DialogFixture f;
    f.openEdit(Json::parse(R"({"code":"D-01","name":"Merkez Depo"})"));
    f.clickSave();
    // Gives a request that was wrongly started the time to show up; without this wait the checks
    // below could pass too early.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
    QVERIFY(!f.closed());
}

void TestWarehouseDialogs::lockedWhileSaving_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("create") << false;
    QTest::newRow("edit") << true;
}

void TestWarehouseDialogs::lockedWhileSaving()
{
    QFETCH(bool, edit);
    DialogFixture f;
    ScriptedAnswer held = envelopeOk(Json::object());
    // The tag makes the server keep the answer back until release("save"), so the dialog can be
    // examined in the middle of a request. Both routes get the held answer, and each row uses one
    // of them.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kWarehouses), held);
    f.server.on("PATCH", apiRoute(kWarehouses + QStringLiteral("/w1")), held);
    if (edit) {
        // Needs no typing, because the record already has the code and the name that a save
        // requires.
        f.openEdit(boundRecord());
    } else {
        f.openCreate();
        f.type(f.field("warehouseCodeField"), QStringLiteral("D-01"));
        f.type(f.field("warehouseNameField"), QStringLiteral("Merkez Depo"));
    }
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    f.clickSave();
    // Waits until the request has reached the server. Checked right after the click, the locked
    // state would not prove that a request is running.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QVERIFY(f.dialog->saving());
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!f.dialog->saveButton()->isEnabled());
    QVERIFY(!f.dialog->cancelButton()->isEnabled());
    // A second save and Escape do nothing while the first runs.
    f.dialog->save();
    QTest::keyClick(f.dialog, Qt::Key_Escape);
    QTest::qWait(30); // shows that nothing more is sent while the first runs
    // Escape closes this dialog when nothing runs, as noShortcutsNorDiscardQuestion() shows, so
    // staying open here is due to the running save.
    QVERIFY(!f.closed());
    QCOMPARE(f.changes().size(), 1);
    // Lets the held answer go; the dialog then closes by itself, which shows that the ignored
    // Escape and second save did not disturb the first one.
    f.server.release(QStringLiteral("save"));
    QVERIFY(waitUntil([&] { return f.closed(); }));
}

void TestWarehouseDialogs::noShortcutsNorDiscardQuestion_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("byEscape"); // else "Vazgeç"
    QTest::newRow("create, Vazgeç") << false << false;
    QTest::newRow("create, Escape") << false << true;
    QTest::newRow("edit, Vazgeç") << true << false;
    QTest::newRow("edit, Escape") << true << true;
}

// Neither dialog has keyboard shortcuts or a discard question: Ctrl+S sends nothing, and a
// changed form closes at once.
void TestWarehouseDialogs::noShortcutsNorDiscardQuestion()
{
    QFETCH(bool, edit);
    QFETCH(bool, byEscape);
    DialogFixture f;
    QVERIFY(f.openEither(edit));
    // With the test's confirmer in place, a discard question would be recorded in asked, which has
    // to be empty at the end.
    f.dialog->setConfirmer(&f.confirmer);
    f.type(f.field("warehouseCodeField"), QStringLiteral("D-09"));
    f.type(f.field("warehouseNameField"), QStringLiteral("Yeni Ad"));
    // The missing question proves something only if there are changes to lose, so the form must
    // count as changed first.
    QVERIFY(f.dialog->isDirty());
    // Sent to the inner editor, where the keys of a typing user arrive. The Escape below takes the
    // same way and has to get from there to the dialog.
    QTest::keyClick(f.field("warehouseNameField")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.changes().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());

    if (byEscape)
        QTest::keyClick(f.field("warehouseNameField")->lineEdit(), Qt::Key_Escape);
    else
        QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.changes().size(), 0);
}

void TestWarehouseDialogs::serverRefusalKeepsInputs()
{
    DialogFixture f;
    f.server.on("POST", apiRoute(kWarehouses),
                envelopeFail(409, QStringLiteral("WAREHOUSE_CODE_EXISTS"),
                             QStringLiteral("Bu depo kodu zaten kullanılıyor.")));
    f.openCreate();
    f.type(f.field("warehouseCodeField"), QStringLiteral("D-01"));
    f.type(f.field("warehouseNameField"), QStringLiteral("Merkez Depo"));
    f.clickSave();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Bu depo kodu zaten kullanılıyor."));
    // Waited for on its own, because the error notice may appear before the dialog has left its
    // saving state.
    QVERIFY(waitUntil([&] { return !f.dialog->saving(); }));
    QVERIFY(!f.closed());
    QCOMPARE(f.field("warehouseCodeField")->text(), QStringLiteral("D-01"));
    // Back from "Kaydediliyor..." to the create text, with both buttons usable, so the user can
    // change the code and save again.
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Depoyu Oluştur"));
    QVERIFY(f.dialog->saveButton()->isEnabled());
    QVERIFY(f.dialog->cancelButton()->isEnabled());
    // A refused warehouse must not be in the held list, not even for a while.
    QVERIFY(f.core().warehouses.get().empty());
}

void TestWarehouseDialogs::offlineCreateListedAtOnce()
{
    DialogFixture f;
    // Has to come before the save, so that the create takes the offline path from its first
    // attempt.
    f.goOffline();
    f.openCreate();
    f.type(f.field("warehouseCodeField"), QStringLiteral(" D-05 "));
    f.type(f.field("warehouseNameField"), QStringLiteral("Sahil Depo"));
    f.clickSave();
    QVERIFY(waitUntil([&] { return f.closed(); }, 5000));
    QVERIFY(f.notifier.notices.contains(
        Notice{NoticeType::Success, QStringLiteral("Depo Yerelde Oluşturuldu"),
               QStringLiteral(
                   "Depo kartı bu bilgisayarda saklandı ve bağlantı geldiğinde otomatik senkronize edilecek.")}));
    QCOMPARE(f.core().warehouses.get().size(), std::size_t(1));
    const Json &local = f.core().warehouses.get().front();
    // The server gave no id, so the local record carries one with the "offline:" prefix.
    QVERIFY(textAt(local, "id").startsWith(QStringLiteral("offline:")));
    QCOMPARE(textAt(local, "code"), QStringLiteral("D-05"));
    // No company was set in this test, so the local record gets the fallback country TR.
    QCOMPARE(textAt(local, "countryCode"), QStringLiteral("TR"));
    // The stored request has the same body an online create sends: " D-05 " is trimmed, empty
    // optional keys are left out, and the local id is not in it.
    QCOMPARE(dumped(f.firstOutboxBody()),
             dumped(Json::parse(R"({"code":"D-05","name":"Sahil Depo","isDefault":false,"countryCode":"TR"})")));
}

// The two dialogs differ on purpose in the expected result: a click beside the card leaves the
// create dialog and its inputs in place, but closes the edit dialog.
void TestWarehouseDialogs::clickBesideCard_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("closes");
    QTest::newRow("create stays") << false << false;
    QTest::newRow("edit closes") << true << true;
}

void TestWarehouseDialogs::clickBesideCard()
{
    QFETCH(bool, edit);
    QFETCH(bool, closes);
    DialogFixture f;
    QVERIFY(f.openEither(edit));
    // The point lies 4 pixels from the top left corner of the dialog window, beside the card.
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(4, 4));
    // Gives a close or a request the time to happen, so that "create stays" is not checked too
    // early.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.closed(), closes);
    QVERIFY(f.changes().isEmpty());
}

void TestWarehouseDialogs::closedWhileSaving()
{
    DialogFixture f;
    f.core().warehouses.assign({boundRecord()});
    ScriptedAnswer held = envelopeOk(Json::object());
    held.holdTag = QStringLiteral("save");
    f.server.on("PATCH", apiRoute(kWarehouses + QStringLiteral("/w1")), held);
    f.openEdit(boundRecord());
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    f.clickSave();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    // The edit dialog closes on a click beside it, also while its request runs.
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(4, 4));
    // Waits for the deletion, not only for the dialog to be hidden as closed() would accept. The
    // answer is released after that, so it arrives when no dialog is left to handle it.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    f.server.release(QStringLiteral("save"));
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    // The success notice still appears, so it must not depend on the dialog being alive.
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Depo Güncellendi"));
}

// The dialogs are passed as functions that open a fresh one on each call. The branches are
// assigned first, so the dropdown is part of the pictures.
void TestWarehouseDialogs::screenshots()
{
    DialogFixture f;
    f.core().branches.assign(listOf(kBranches));
    QVERIFY(shootInBothThemes(QStringLiteral("warehouse-create"), [&] { return f.openCreate(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("warehouse-edit"), [&] { return f.openEdit(boundRecord()); }));
}

KORVANE_TEST_MAIN(TestWarehouseDialogs)

} // namespace tst_warehousedialogs
#include "tst_warehousedialogs.moc"
