// The product create and edit dialogs against the workspace controller and the test server:
// the required fields, the unsaved-changes question, the bodies sent, offline create and edit,
// a refusal, a dialog closed while its request runs, a record without an identifier, and the
// chooser's way in.
#include "layouts/panelPage/modules/stock/productDialogs.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_productdialogs {

using namespace korvane;
using namespace korvane::test;

namespace {

// Creates POST to the first path and edits PATCH the second. The p1 at its end has to match the id
// in productRow(), because the scripted PATCH answer and patches() are both tied to this path.
const QString kProductsRoute = QStringLiteral("/companies/c1/products");
const QString kProductRoute = QStringLiteral("/companies/c1/products/p1");

// Holds one open dialog at a time. openCreate() and openEdit() store it in `dialog`, and the other
// helpers work on that pointer, so one of the two has to run before a field is looked up.
struct DialogFixture : ModuleTestFixture
{
    DialogFixture()
        : ModuleTestFixture({QStringLiteral("inventory.product.read"), QStringLiteral("inventory.product.create"),
                             QStringLiteral("inventory.product.update")})
    {
        // The host window is shown before a dialog opens on it, since several tests depend on real
        // keyboard focus and visibility.
        showHost();
    }

    ProductFormDialog *openCreate()
    {
        dialog = openDialog<ProductCreateDialog>();
        return dialog;
    }

    ProductFormDialog *openEdit(const Json &row)
    {
        dialog = openDialog<ProductEditDialog>(row);
        return dialog;
    }

    // Replaces the text rather than adding to it: the field is cleared first, then the characters
    // arrive as key events, as from a user. An empty text sends no keys and so leaves the field
    // cleared.
    void type(PanelTextField *field, const QString &text)
    {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Picks a type by its stored value, such as "INCOME", not by the label on screen. A value the
    // box does not hold gives index -1, which leaves nothing selected.
    void choose(const QString &value)
    {
        QComboBox *combo = typeCombo();
        combo->setCurrentIndex(combo->findData(value));
    }

    // The dialog's inputs, found by their object names.
    PanelTextField *field(const char *name) const { return dialog->findChild<PanelTextField *>(QLatin1String(name)); }
    QComboBox *typeCombo() const { return dialog->findChild<QComboBox *>(QStringLiteral("productTypeField")); }
    PanelPrimaryButton *saveButton() const
    {
        return dialog->findChild<PanelPrimaryButton *>(QStringLiteral("productFormSave"));
    }

    // A dialog counts as closed when it is hidden or already deleted. The null test has to come
    // first, because deletion may follow soon after the close.
    bool closed() const { return !dialog || !dialog->isVisible(); }

    // Reads the server's record at the time of the call, so a test can ask again after further
    // steps and get the new count.
    QList<RecordedRequest> posts() const { return server.requestsTo("POST", apiRoute(kProductsRoute)); }
    QList<RecordedRequest> patches() const { return server.requestsTo("PATCH", apiRoute(kProductRoute)); }

    // Turns null by itself when the dialog is deleted. closed() and closedWhileSaving() rely on
    // that; a plain pointer would dangle there.
    QPointer<ProductFormDialog> dialog;
};

Json productRow()
{
    return parsed(
        R"({"id":"p1","productCode":"URN-1","productName":"Vida","productType":"INCOME","barcode":"869001",)"
        R"("unitCode":"C62","unitName":"ADET","salesPrice":1250.5,"salesCurrencyCode":"TRY","salesVatRate":10,)"
        R"("status":"ACTIVE","updatedAt":"2026-03-01T09:00:00.000Z"})");
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a test from the slot of
// the same name ending in _data. Because the class with Q_OBJECT sits in a .cpp, the generated
// .moc has to be included at the end.
class TestProductDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensAsRecorded_data();
    void opensAsRecorded();
    void missingField_data();
    void missingField();
    void cancelAsks_data();
    void cancelAsks();
    void editStaysClean();
    void createBody();
    void editBody();
    void outcome_data();
    void outcome();
    void refusalKeepsDialog();
    void closedWhileSaving();
    void editWithoutId();
    void chooserOpensCreate();
    void screenshots();
};

// Runs once before the first test, so the dialogs are built with a theme already applied.
void TestProductDialogs::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestProductDialogs::opensAsRecorded_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QByteArray>("row");
    // The list is compared by position with the one built in opensAsRecorded(), so a new entry has
    // to go into the same place in both.
    QTest::addColumn<QStringList>("shown"); // title, code, name, barcode, price, VAT, type, save
    // The JSON in this row is not read, because a create dialog takes no card. The expected texts
    // show the defaults: price 0, VAT 20 and the stock type.
    QTest::newRow("create") << false << QByteArray("{}")
                            << QStringList{"Yeni Ürün / Stok Kartı", "", "", "", "0", "20", "Stok", "Ürünü Oluştur"};
    // The row travels as text and is parsed again in the test, since a QByteArray column needs no
    // metatype registration.
    QTest::newRow("edit") << true << QByteArray::fromStdString(productRow().dump())
                          << QStringList{"Ürünü Düzenle", "URN-1", "Vida",           "869001",
                                         "1250,5",        "10",    "Gelir / Hizmet", "Kaydet"};
    // A type the form does not offer falls back to "Stok". The card also lacks barcode, price and
    // VAT rate, which open as empty, "0" and "20", the same as in a new form.
    QTest::newRow("edit, unknown type as stock")
        << true << QByteArray(R"({"id":"p1","productCode":"A","productName":"B","productType":"SERVICE"})")
        << QStringList{"Ürünü Düzenle", "A", "B", "", "0", "20", "Stok", "Kaydet"};
}

void TestProductDialogs::opensAsRecorded()
{
    QFETCH(bool, edit);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, shown);
    DialogFixture f;
    if (edit)
        f.openEdit(Json::parse(row.toStdString()));
    else
        f.openCreate();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    // Gathered into one list so that a single comparison shows the whole form, in the order the
    // data rows use.
    const QStringList texts{f.dialog->windowTitle(),
                            f.field("productCodeField")->text(),
                            f.field("productNameField")->text(),
                            f.field("productBarcodeField")->text(),
                            f.field("productPriceField")->text(),
                            f.field("productVatRateField")->text(),
                            f.typeCombo()->currentText(),
                            f.saveButton()->label()};
    QCOMPARE(texts, shown);
    // Filling in the defaults or the card's values must not count as a change, or closing an
    // untouched form would raise the unsaved-changes question.
    QVERIFY(!f.dialog->isDirty());
    // The code field has the focus when the dialog opens.
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == f.field("productCodeField")->lineEdit(); }));
}

void TestProductDialogs::missingField_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    const QString missing = QStringLiteral("Eksik Bilgi");
    // Ctrl+S is used for each row of this table, not just the one that names it.
    QTest::newRow("no code (Ctrl+S)") << QString() << QStringLiteral("Vida") << QStringLiteral("0") << missing
                                      << QStringLiteral("Ürün kodu zorunludur.") << QStringLiteral("productCodeField");
    // Three spaces count as no name: the check looks at the text without its surrounding blanks.
    QTest::newRow("blank name") << QStringLiteral("URN-1") << QStringLiteral("   ") << QStringLiteral("0") << missing
                                << QStringLiteral("Ürün adı zorunludur.") << QStringLiteral("productNameField");
    // A price that does not read is never sent as 0.
    QTest::newRow("price written the English way")
        << QStringLiteral("URN-1") << QStringLiteral("Vida") << QStringLiteral("1,500.00")
        << QStringLiteral("Satış Fiyatını Kontrol Edin") << panelTypedNumberRefusal()
        << QStringLiteral("productPriceField");
}

// Fills the form with one bad value, saves by keyboard and expects one warning, the focus on the
// field at fault and no request.
void TestProductDialogs::missingField()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    DialogFixture f;
    f.openCreate();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    f.type(f.field("productNameField"), name);
    f.type(f.field("productPriceField"), price);
    f.type(f.field("productCodeField"), code);
    // The focus is moved away from the checked fields first. The code field was typed into last,
    // so without this the focus check could pass without the dialog having moved anything.
    f.field("productBarcodeField")->lineEdit()->setFocus();
    QTest::keyClick(f.field("productBarcodeField")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    // The whole list is compared, so a second warning for the same save would fail the test too.
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, title, message}}));
    // The focus lands on the inner line edit, while the object name belongs to the PanelTextField
    // around it, hence the look at the parent.
    QVERIFY(waitUntil([&] {
        return QApplication::focusWidget() && QApplication::focusWidget()->parentWidget()
               && QApplication::focusWidget()->parentWidget()->objectName() == focused;
    }));
    // The refusal happens in the form itself, before a request is made, and the dialog stays open
    // for the correction.
    QVERIFY(f.posts().isEmpty());
    QVERIFY(!f.closed());
}

void TestProductDialogs::cancelAsks_data()
{
    QTest::addColumn<QString>("change"); // which field gets typed into; empty: none
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("asked");
    QTest::newRow("untouched, Esc closes at once") << QString() << true << false;
    QTest::newRow("untouched, Vazgeç closes at once") << QString() << false << false;
    QTest::newRow("a code typed, Esc asks") << QStringLiteral("code") << true << true;
    // The price opens as "0", so an emptied field differs from the opening state and counts as a
    // change.
    QTest::newRow("price cleared, Vazgeç asks") << QStringLiteral("price") << false << true;
    // A new form opens on the stock type; the test switches it to EXPENSE without touching a text
    // field.
    QTest::newRow("type changed, Esc asks") << QStringLiteral("type") << true << true;
}

// Closes the form twice where a question is due: the first answer keeps it open, the second gives
// the changes up. An untouched form is done after the first attempt.
void TestProductDialogs::cancelAsks()
{
    QFETCH(QString, change);
    QFETCH(bool, escape);
    QFETCH(bool, asked);
    DialogFixture f;
    f.openCreate();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    if (change == QLatin1String("code"))
        f.type(f.field("productCodeField"), QStringLiteral("URN-9"));
    else if (change == QLatin1String("price"))
        f.type(f.field("productPriceField"), QString());
    else if (change == QLatin1String("type"))
        f.choose(QStringLiteral("EXPENSE"));
    // Both ways out go through one helper, so the rows expect the same question from Esc and from
    // the button. Esc is sent to a field inside the dialog and has to take effect from there.
    const auto cancel = [&] {
        if (escape)
            QTest::keyClick(f.field("productCodeField")->lineEdit(), Qt::Key_Escape);
        else
            QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
    };
    // The answer "no" is prepared for the untouched rows as well. There it stays unused, which the
    // count of questions below confirms.
    f.confirmer.answers = {false};
    cancel();
    // Gives a request wrongly started by the close time to finish before the state is checked.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.confirmer.asked.size(), asked ? 1 : 0);
    QCOMPARE(f.closed(), !asked);
    // An untouched form has closed by now, so there is no dialog left for the second attempt.
    if (!asked)
        return;
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
    // "Forma Dön" kept everything typed; "Değişiklikleri Kaybet" closes.
    f.confirmer.answers = {true};
    cancel();
    QVERIFY(waitUntil([&] { return f.closed(); }));
    // Giving up the changes must not save them on the way out.
    QVERIFY(f.posts().isEmpty());
}

// The dirty state depends on the present values against those the form opened with, not on whether
// something was ever edited. Changing a value and putting it back makes the form clean again.
void TestProductDialogs::editStaysClean()
{
    DialogFixture f;
    f.openEdit(productRow());
    QVERIFY(!f.dialog->isDirty());
    f.type(f.field("productPriceField"), QStringLiteral("99"));
    QVERIFY(f.dialog->isDirty());
    // The trailing space is deliberate: "1250,5 " still counts as the 1250,5 the card opened with.
    f.type(f.field("productPriceField"), QStringLiteral("1250,5 "));
    QVERIFY(!f.dialog->isDirty());
    f.choose(QStringLiteral("STOCK"));
    QVERIFY(f.dialog->isDirty());
    f.choose(QStringLiteral("INCOME"));
    QVERIFY(!f.dialog->isDirty());
    // Price and type are back at their opening values, so the form closes without the question
    // although both were changed in between.
    QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QVERIFY(f.confirmer.asked.isEmpty());
}

// Follows a new card from typed text to the exact JSON sent, including what the form trims,
// converts, fills in and leaves out.
void TestProductDialogs::createBody()
{
    DialogFixture f;
    // The price is in the company's own currency.
    f.core().currentCompany.set(parsed(R"({"id":"c1","defaultCurrencyCode":"EUR"})"));
    // The message given here, "Kaydedildi.", is expected again as the text of the success notice
    // at the end.
    f.server.on("POST", apiRoute(kProductsRoute), envelopeOk(Json{{"id", "p9"}}, QStringLiteral("Kaydedildi."), 201));
    f.openCreate();
    // The blanks on both sides are cut off before sending: " URN-0009 " goes out as "URN-0009".
    f.type(f.field("productCodeField"), QStringLiteral(" URN-0009 "));
    f.type(f.field("productNameField"), QStringLiteral("Vida"));
    // The comma is the decimal sign, so "12,5" is sent as the number 12.5.
    f.type(f.field("productPriceField"), QStringLiteral("12,5"));
    f.choose(QStringLiteral("INCOME"));
    f.type(f.field("productVatRateField"), QString());
    // Enter in the VAT rate saves; the cleared rate goes as 20, the empty barcode not at all.
    QTest::keyClick(f.field("productVatRateField")->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QCOMPARE(f.posts().size(), 1);
    // The unit, the currency and the VAT status were not typed: the unit and status come from the
    // form's defaults, the currency from the company set above.
    QCOMPARE_JSON(f.posts().front().json(),
                  parsed(R"({"productCode":"URN-0009","productName":"Vida","productType":"INCOME","unitCode":"C62",)"
                         R"("unitName":"ADET","salesPrice":12.5,"salesCurrencyCode":"EUR","salesVatRate":20,)"
                         R"("salesVatStatus":"HARIC"})"));
    // A create carries a key in this header, by which a server can recognise a repeated request
    // for the same card.
    QVERIFY(!f.posts().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, QStringLiteral("Ürün Oluşturuldu"), QStringLiteral("Kaydedildi.")}));
}

// An edit sends fewer fields than a create: unit, currency and VAT status are left out, and the
// card's last known change time is added as expectedUpdatedAt.
void TestProductDialogs::editBody()
{
    DialogFixture f;
    f.core().products.assign({productRow()});
    f.server.on("PATCH", apiRoute(kProductRoute), envelopeOk(productRow()));
    f.openEdit(productRow());
    // Unlike in a create, where an empty barcode is left out, here it has to go as null; leaving
    // it out would not tell the server to remove the old one.
    f.type(f.field("productBarcodeField"), QString());
    f.type(f.field("productPriceField"), QStringLiteral("1234,56"));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QCOMPARE(f.patches().size(), 1);
    // A cleared barcode is cleared on the card.
    QCOMPARE_JSON(f.patches().front().json(),
                  parsed(R"({"productCode":"URN-1","productName":"Vida","productType":"INCOME","barcode":null,)"
                         R"("salesPrice":1234.56,"salesVatRate":10,"expectedUpdatedAt":"2026-03-01T09:00:00.000Z"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Ürün Güncellendi"));
}

void TestProductDialogs::outcome_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("title");
    QTest::newRow("offline create") << false << QStringLiteral("Ürün Yerelde Oluşturuldu");
    QTest::newRow("offline edit") << true << QStringLiteral("Ürün Yerelde Güncellendi");
}

// Saves without a server and checks the three places where the change has to appear: the notice,
// the product list and the outbox.
void TestProductDialogs::outcome()
{
    QFETCH(bool, edit);
    QFETCH(QString, title);
    DialogFixture f;
    // The list starts with one card, so an edit has to leave one and a create has to make two.
    f.core().products.assign({productRow()});
    f.goOffline();
    if (edit) {
        f.openEdit(productRow());
    } else {
        f.openCreate();
        // An edit already has its code from the card; a new form needs one to pass the
        // required-field check.
        f.type(f.field("productCodeField"), QStringLiteral("URN-2"));
    }
    f.type(f.field("productNameField"), QStringLiteral("Yerel Vida"));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    // A queued change counts as done: the dialog closes and the list shows it at once.
    QVERIFY2(waitUntil([&] { return f.closed(); }, 8000),
             qPrintable(f.notifier.notices.isEmpty() ? QStringLiteral("saving %1").arg(f.dialog->saving())
                                                     : f.notifier.notices.front().message));
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    QCOMPARE(f.notifier.notices.front().title, title);
    // The first row is checked in both cases: a new card is put at the front, and the edited one
    // is the sole entry.
    const Json first = f.core().products.get().front();
    QCOMPARE(textAt(first, "productName"), QStringLiteral("Yerel Vida"));
    QCOMPARE(f.core().products.get().size(), edit ? std::size_t(1) : std::size_t(2));
    // The server has not given the new card an id yet, so a local one with the prefix "offline:"
    // stands in its place.
    if (!edit)
        QVERIFY(textAt(first, "id").startsWith(QStringLiteral("offline:")));
    // The list alone would not prove that the change is going to be sent, so the body waiting in
    // the outbox is checked as well.
    const Json queued = f.firstOutboxBody();
    QCOMPARE(textAt(queued, "productName"), QStringLiteral("Yerel Vida"));
}

// After a refusal the form has to be usable again with its contents untouched, so the user can
// change the code and save once more.
void TestProductDialogs::refusalKeepsDialog()
{
    DialogFixture f;
    f.server.on("POST", apiRoute(kProductsRoute),
                envelopeFail(409, QStringLiteral("PRODUCT_CODE_EXISTS"), QStringLiteral("Bu ürün kodu kullanılıyor.")));
    f.openCreate();
    f.type(f.field("productCodeField"), QStringLiteral("URN-1"));
    f.type(f.field("productNameField"), QStringLiteral("Vida"));
    f.type(f.field("productPriceField"), QStringLiteral("5,75"));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // The notice may appear a moment before the form is released, so the end of saving is awaited
    // separately.
    QVERIFY(waitUntil([&] { return !f.dialog->saving(); }));
    QVERIFY(!f.closed());
    QCOMPARE(f.field("productCodeField")->text(), QStringLiteral("URN-1"));
    // The price is compared as typed, "5,75", to show that the failed save did not rewrite the
    // field.
    QCOMPARE(f.field("productPriceField")->text(), QStringLiteral("5,75"));
    QVERIFY(f.dialog->cancelButton()->isEnabled());
    QVERIFY(f.typeCombo()->isEnabled());
}

// Holds the server's answer back to look at the form in the middle of a save, then deletes the
// dialog before the answer arrives.
void TestProductDialogs::closedWhileSaving()
{
    DialogFixture f;
    ScriptedAnswer held = envelopeOk(Json{{"id", "p9"}}, QStringLiteral("Tamam."), 201);
    // An answer with a tag is kept by the server until releaseAll(), which gives the test a stable
    // moment to check the locked form.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kProductsRoute), held);
    f.openCreate();
    f.type(f.field("productCodeField"), QStringLiteral("URN-1"));
    f.type(f.field("productNameField"), QStringLiteral("Vida"));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    // Waiting for the held request makes sure that it has reached the server and was not merely
    // started.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QVERIFY(f.dialog->saving());
    QVERIFY(f.saveButton()->isBusy());
    QVERIFY(!f.dialog->cancelButton()->isEnabled());
    QVERIFY(!f.typeCombo()->isEnabled());
    // While it runs, saving again and Esc do nothing.
    f.dialog->keyboardScope()->save();
    QTest::keyClick(f.field("productCodeField")->lineEdit(), Qt::Key_Escape);
    QTest::qWait(30); // shows that nothing more is sent while the first runs
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(!f.closed());
    // Closed from outside while the request runs: the answer lands on nothing.
    f.dialog->reject();
    // Deletion, not just hiding, is awaited before the answer is released. Otherwise the answer
    // could still find a living dialog and the case would not be tested.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    f.server.releaseAll();
    // The outcome is announced even though the dialog is gone, so the notice does not depend on
    // it.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Ürün Oluşturuldu"));
    // Still one request: the second save() during the run did not send another.
    QCOMPARE(f.posts().size(), 1);
}

// Checks the order of the guards in an edit: the missing id stops the save before the fields are
// looked at.
void TestProductDialogs::editWithoutId()
{
    DialogFixture f;
    Json row = productRow();
    row.erase("id");
    f.openEdit(row);
    // With the code emptied, the required-field check would have a reason to warn, so the silence
    // below shows that it was not reached.
    f.type(f.field("productCodeField"), QString());
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QVERIFY(waitForClientIdle(*f.api));
    // Not even the missing-code message: there is no card to change.
    QVERIFY(f.notifier.notices.isEmpty());
    QVERIFY(!f.closed());
    // The full record is counted, not just PATCH, so a read or a create sent by mistake would show
    // up too.
    QCOMPARE(f.server.requests().size(), 0);
}

void TestProductDialogs::chooserOpensCreate()
{
    DialogFixture f;
    // Opens the form through the registry entry for products instead of building it directly, so a
    // missing or wrong entry gives no ProductCreateDialog and fails here.
    ProductCreateDialog *opened = f.openFromCreateRegistry<ProductCreateDialog>(CreateDialogKind::Product);
    QVERIFY(opened);
    // Closed by hand, since this dialog is not the one held in the fixture's `dialog`.
    opened->reject();
}

void TestProductDialogs::screenshots()
{
    DialogFixture f;
    f.host.resize(1280, 820);
    // An opener is handed over instead of a finished dialog, so the helper can decide when the
    // form is built.
    QVERIFY(shootInBothThemes(QStringLiteral("product-create"), [&] { return f.openCreate(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("product-edit"), [&] { return f.openEdit(productRow()); }));
}

KORVANE_TEST_MAIN(TestProductDialogs)

} // namespace tst_productdialogs
#include "tst_productdialogs.moc"
