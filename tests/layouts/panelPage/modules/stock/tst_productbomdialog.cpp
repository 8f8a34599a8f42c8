// The recipe dialog against the workspace controller and the test server: a product without a
// recipe opens in create mode and POSTs with a key; an existing recipe opens in update mode and
// PATCHes; a read that failed otherwise offers a retry and never saves the defaults; the checks
// and the question before saving; a save that rescans; a save kept offline reopens as saved.
#include "layouts/panelPage/modules/stock/productBomDialog.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/stock/productBomList.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_productbomdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

const QStringList kRights = {"inventory.product.read", "inventory.bom.read", "inventory.bom.manage"};
// The path holds p1, the first entry of kProducts, which is also the product that open() passes to
// the dialog. The two must change together.
const QString kBom = QStringLiteral("/companies/c1/products/p1/bom");

// p1 is the product being made; c1 and c2 are the possible components. c1 has just a unitCode
// while the others have a unitName, so the summary must fall back to "ADT" for it.
const Json kProducts = Json::parse(R"([{"id":"p1","productCode":"MAS-1","productName":"Masa","unitName":"Adet"},)"
                                   R"({"id":"c1","productCode":"VDA","productName":"Vida","unitCode":"ADT"},)"
                                   R"({"id":"c2","productCode":"TAH","productName":"Tahta","unitName":"m2"}])");

// The numbers feed the summary test: 2 units with 10% waste make 2.2 for an output of 4, which is
// 0.55 for each piece made.
const Json kRecipe =
    Json::parse(R"({"code":"MAS-R","name":"Masa ana reçete","outputQuantity":4,"status":"ACTIVE","notes":"Cilalı",)"
                R"("items":[{"componentProductId":"c1","quantity":2,"wasteRate":10}]})");

struct DialogFixture : ModuleTestFixture
{
    DialogFixture() : ModuleTestFixture(kRights)
    {
        // The dialog picks its components from this list, so it has to be filled before the dialog
        // opens.
        panel->core().products.assign(std::vector<Json>(kProducts.begin(), kProducts.end()));
    }

    // Returns once the recipe has been read or the read has failed. Either outcome ends the wait,
    // so tests that care which one it was check stage() themselves.
    ProductBomDialog *open()
    {
        dialog = openDialog<ProductBomDialog>(kProducts[0]);
        waitUntil([&] { return dialog->stage() != ProductBomDialog::Stage::Loading; });
        return dialog;
    }

    // Replaces the text by editing the line edit itself. insert() adds at the cursor and runs the
    // field's validator, so the old text is cleared first; an empty text leaves the field empty.
    void type(PanelTextField *field, const QString &text)
    {
        field->lineEdit()->clear();
        field->lineEdit()->insert(text);
    }

    QList<RecordedRequest> sent(const QByteArray &method) const { return server.requestsTo(method, apiRoute(kBom)); }

    // Turns null when the dialog is destroyed, which the tests use to see that a save has closed
    // it. open() points it at the new dialog.
    QPointer<ProductBomDialog> dialog;
};

} // namespace

class TestProductBomDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void withoutRecipeCreates();
    void existingRecipeUpdates();
    void unreadableRecipeNeverSavesDefaults_data();
    void unreadableRecipeNeverSavesDefaults();
    void checksComeBeforeTheQuestion();
    void declinedQuestionSendsNothing();
    void summaryFollowsTheLines();
    void savedOfflineReopensAsSaved();
    void pictures();
};

void TestProductBomDialog::withoutRecipeCreates()
{
    DialogFixture f;
    // This 404 counts as the answer "no recipe yet" and leads to create mode. A 500 on the same
    // path makes the recipe unreadable instead.
    f.server.on("GET", apiRoute(kBom), envelopeFail(404, "BOM_NOT_FOUND", "Ürün reçetesi bulunamadı."));
    f.server.on("POST", apiRoute(kBom), envelopeOk(Json{{"id", "b1"}}));
    // Marks the recipe scan as already done for company c1. A new scan after the save can then
    // only come from the save having cleared this key.
    f.stock().productBomsLoadedKey = QStringLiteral("c1");
    f.open();
    QCOMPARE(f.dialog->stage(), ProductBomDialog::Stage::Ready);
    QVERIFY(!f.dialog->exists());
    QVERIFY(f.notifier.notices.isEmpty()); // a missing recipe is no error
    // The defaults are built from the product: "MAS-1" gives "MAS-1-RECETE" and "Masa" gives "Masa
    // Reçetesi".
    QCOMPARE(namedField(f.dialog, QStringLiteral("productBomCode"))->text(), QStringLiteral("MAS-1-RECETE"));
    QCOMPARE(namedField(f.dialog, QStringLiteral("productBomName"))->text(), QStringLiteral("Masa Reçetesi"));
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Reçeteyi Oluştur"));

    // Adds the component that the drop-down currently shows. p1 can't be part of its own recipe,
    // so that is c1, the one expected in the body.
    namedPart<QPushButton>(f.dialog, QStringLiteral("productBomAdd"))->click();
    flushEvents();
    QVERIFY(saveTestPicture(f.dialog, QStringLiteral("recipe-lines")));
    f.confirmer.answers = {true};
    awaitTask(f.dialog->save());
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Ürün Reçetesi Oluştur"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Reçeteyi Oluştur"));
    const QList<RecordedRequest> posts = f.sent("POST");
    QCOMPARE(posts.size(), 1);
    QVERIFY(!posts.front().header("Idempotency-Key").isEmpty());
    // Without edits the output and the quantity are 1.0 and the waste is 0.0. The empty notes are
    // left out of the body, while existingRecipeUpdates shows them sent when there are some.
    QCOMPARE(QString::fromStdString(posts.front().json().dump()),
             QStringLiteral(R"({"code":"MAS-1-RECETE","name":"Masa Reçetesi","outputQuantity":1.0,"status":"ACTIVE",)"
                            R"("items":[{"componentProductId":"c1","quantity":1.0,"wasteRate":0.0}]})"));
    QVERIFY(waitUntil([&] { return !f.dialog; }));
    // The save cleared the scan's key and scanned again.
    QVERIFY(waitUntil([&] { return f.readsOf(QStringLiteral("/companies/c1/products/*/boms")) == 3; }));
}

void TestProductBomDialog::existingRecipeUpdates()
{
    DialogFixture f;
    f.server.on("GET", apiRoute(kBom), envelopeOk(kRecipe));
    f.server.on("PATCH", apiRoute(kBom), envelopeOk(Json{{"id", "b1"}}));
    f.open();
    QVERIFY(f.dialog->exists());
    QCOMPARE(namedField(f.dialog, QStringLiteral("productBomCode"))->text(), QStringLiteral("MAS-R"));
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Reçeteyi Güncelle"));
    QCOMPARE(f.dialog->form().lines.size(), std::size_t(1));
    // Filling the form from the recipe must not count as an edit by the user.
    QVERIFY(!f.dialog->isDirty());
    // The first index is the line; in the second, 0 is the quantity and 1 the waste rate, as
    // checksComeBeforeTheQuestion uses it.
    f.type(f.dialog->lineField(0, 0), QStringLiteral("3"));
    f.confirmer.answers = {true};
    awaitTask(f.dialog->save());
    QCOMPARE(f.confirmer.asked.front().message,
             QStringLiteral("Masa için 1 bileşenli reçete güncellenecek. Bu reçete üretim ve maliyet hesaplarında "
                            "kullanılabilir."));
    QCOMPARE(f.sent("POST").size(), 0);
    const QList<RecordedRequest> patches = f.sent("PATCH");
    QCOMPARE(patches.size(), 1);
    // The quantity changes from 2 to 3 and the rest goes back as it was read. The PATCH carries
    // the whole recipe and not just the changed line, so a field lost while loading would show up
    // here.
    QCOMPARE(QString::fromStdString(patches.front().json().dump()),
             QStringLiteral(
                 R"({"code":"MAS-R","name":"Masa ana reçete","outputQuantity":4.0,"status":"ACTIVE",)"
                 R"("notes":"Cilalı","items":[{"componentProductId":"c1","quantity":3.0,"wasteRate":10.0}]})"));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Ürün Reçetesi Güncellendi"));
}

// A time-out, a server error or no cached copy offline: the real recipe may exist, so the form
// never opens with the defaults that would replace it.
void TestProductBomDialog::unreadableRecipeNeverSavesDefaults_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("server error") << "server";
    QTest::newRow("offline without a cached copy") << "offline";
}

void TestProductBomDialog::unreadableRecipeNeverSavesDefaults()
{
    QFETCH(QString, failure);
    DialogFixture f;
    if (failure == QLatin1String("offline"))
        f.goOffline();
    else
        f.server.on("GET", apiRoute(kBom), envelopeFail(500, "SERVER_ERROR", "Sunucu hatası."));
    f.open();
    QCOMPARE(f.dialog->stage(), ProductBomDialog::Stage::Unreadable);
    QVERIFY(namedPart<PanelErrorState>(f.dialog, QStringLiteral("productBomReadError"))->isVisible());
    QVERIFY(!namedPart<QWidget>(f.dialog, QStringLiteral("productBomForm"))->isVisible());
    QVERIFY(!f.dialog->saveButton()->isEnabled());
    QCOMPARE(f.notifier.notices.size(), 1); // the read's own error
    // A "yes" is ready on purpose: if save() did go as far as asking, it would be confirmed and
    // the checks below would catch the change.
    f.confirmer.answers = {true};
    awaitTask(f.dialog->save());
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
    // Offline, a wrongly saved form would land in the outbox and not at the server, so both places
    // have to be empty.
    QVERIFY(f.outboxBodies().empty());

    // "Tekrar Dene" reads again and opens the recipe once it can be read.
    f.server.resumeListening();
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(kBom), envelopeOk(kRecipe));
    namedPart<PanelErrorState>(f.dialog, QStringLiteral("productBomReadError"))->retryButton()->click();
    QVERIFY(waitUntil([&] { return f.dialog->stage() == ProductBomDialog::Stage::Ready; }, 15000));
    QVERIFY(f.dialog->exists());
    QVERIFY(f.dialog->saveButton()->isEnabled());
}

void TestProductBomDialog::checksComeBeforeTheQuestion()
{
    DialogFixture f;
    f.server.on("GET", apiRoute(kBom), envelopeFail(404, "BOM_NOT_FOUND", "Yok."));
    f.open();
    awaitTask(f.dialog->save()); // no lines yet
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Bileşen Ekleyin"));
    namedPart<QPushButton>(f.dialog, QStringLiteral("productBomAdd"))->click();
    // Just above the upper limit, and typed with a decimal comma, so it also shows that such a
    // rate is read as 100.5 and not cut to 100.
    f.type(f.dialog->lineField(0, 1), QStringLiteral("100,5"));
    awaitTask(f.dialog->save());
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Fire Oranını Kontrol Edin"));
    QCOMPARE(f.notifier.notices.back().message, QStringLiteral("Fire oranı %0 ile %100 arasında olmalıdır."));
    QCOMPARE(f.notifier.notices.back().type, NoticeType::Warning);
    // The refused field takes the focus, so the user lands on the value to correct.
    QVERIFY(f.dialog->lineField(0, 1)->lineEdit()->hasFocus());
    // Covers both save() calls: neither the empty recipe nor the wrong rate got as far as the
    // question.
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
}

void TestProductBomDialog::declinedQuestionSendsNothing()
{
    DialogFixture f;
    f.server.on("GET", apiRoute(kBom), envelopeOk(kRecipe));
    f.open();
    f.confirmer.answers = {false};
    awaitTask(f.dialog->save());
    QCOMPARE(f.confirmer.asked.size(), 1);
    QVERIFY(f.changes().isEmpty());
    QVERIFY(f.dialog && f.dialog->isVisible());
    // After a "no" the dialog stays usable and the save can be tried again.
    QVERIFY(f.dialog->saveButton()->isEnabled());
}

void TestProductBomDialog::summaryFollowsTheLines()
{
    DialogFixture f;
    f.server.on("GET", apiRoute(kBom), envelopeOk(kRecipe));
    f.open();
    // 2 with 10% waste is 2.2, and divided by the output of 4 that gives 0.55, shown with a
    // decimal comma.
    QCOMPARE(f.dialog->summary().lines.front().perOutput, QStringLiteral("1 Adet çıktı için 0,55 ADT"));
    // The recipe's own product and a used one are never offered again.
    QCOMPARE(namedCombo(f.dialog, QStringLiteral("productBomComponent"))->count(), 1);
    QCOMPARE(namedCombo(f.dialog, QStringLiteral("productBomComponent"))->itemText(0), QStringLiteral("TAH • Tahta"));
    f.dialog->addComponent();
    QVERIFY(!namedPart<QPushButton>(f.dialog, QStringLiteral("productBomAdd"))->isEnabled()); // nothing left to add
    // With c1 and c2 both used there is no component left to pick, so this call only warns and the
    // recipe stays at two lines.
    f.dialog->addComponent();
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Bileşen Seçin"));
    QCOMPARE(f.dialog->form().lines.size(), std::size_t(2));
    // An empty output counts as 1 in the summary, so the same line now needs 2.2 / 1 = 2.2 and
    // there is no division by zero.
    f.type(namedField(f.dialog, QStringLiteral("productBomOutput")), QString());
    QCOMPARE(f.dialog->summary().lines.front().perOutput, QStringLiteral("1 Adet çıktı için 2,2 ADT"));
    // Removing the line for c1 makes that component available again, so the drop-down lists it
    // once more.
    f.dialog->removeLine(0);
    QCOMPARE(f.dialog->form().lines.size(), std::size_t(1));
    QCOMPARE(namedCombo(f.dialog, QStringLiteral("productBomComponent"))->itemText(0), QStringLiteral("VDA • Vida"));
}

void TestProductBomDialog::savedOfflineReopensAsSaved()
{
    DialogFixture f;
    f.server.on("GET", apiRoute(kBom), envelopeFail(404, "BOM_NOT_FOUND", "Yok."));
    f.open();
    namedPart<QPushButton>(f.dialog, QStringLiteral("productBomAdd"))->click();
    f.type(f.dialog->lineField(0, 0), QStringLiteral("2,5"));
    // The dialog has to be opened before this point: create mode needs the server's 404, and
    // without a connection the read would end as unreadable.
    f.goOffline();
    f.confirmer.answers = {true};
    awaitTask(f.dialog->save());
    QVERIFY(waitUntil([&] { return !f.dialog; }));
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QCOMPARE(f.notifier.notices.front().message, offlineQueuedMessage());
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));

    // Still offline, so the recipe has to come from the save that was kept. The dialog now treats
    // it as existing and offers an update, although the server hasn't received it yet.
    f.open();
    QCOMPARE(f.dialog->stage(), ProductBomDialog::Stage::Ready);
    QVERIFY(f.dialog->exists());
    QCOMPARE(f.dialog->form().lines.size(), std::size_t(1));
    QCOMPARE(f.dialog->lineField(0, 0)->text(), QStringLiteral("2,5"));
    QCOMPARE(f.dialog->saveButton()->text(), QStringLiteral("Reçeteyi Güncelle"));
}

void TestProductBomDialog::pictures()
{
    DialogFixture f;
    f.server.on("GET", apiRoute(kBom), envelopeOk(kRecipe));
    QVERIFY(shootInBothThemes(QStringLiteral("product-bom-dialog"), [&]() -> QWidget * {
        ProductBomDialog *dialog = f.open();
        // A second line is added so that the picture shows more than the single component in
        // kRecipe.
        dialog->addComponent();
        return dialog;
    }));
    // Removes the route that returns the recipe, so the next read gets the error and the retry
    // view is what is pictured.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(kBom), envelopeFail(500, "SERVER_ERROR", "Sunucu hatası."));
    QVERIFY(
        shootInBothThemes(QStringLiteral("product-bom-dialog-unreadable"), [&]() -> QWidget * { return f.open(); }));
}

KORVANE_TEST_MAIN(TestProductBomDialog)

} // namespace tst_productbomdialog
#include "tst_productbomdialog.moc"
