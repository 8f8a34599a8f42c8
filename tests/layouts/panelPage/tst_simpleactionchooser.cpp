// The one-question chooser: its answers by rights and modules, its steps, and how a create
// answer opens the module, waits for its data and only then the create dialog.
#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/simpleActionChooser.h"
#include "layouts/panelPage/simpleActionChooserRules.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"

#include "cli/panelCli/panelTestSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/pictureChecks.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace tst_simpleactionchooser {

using namespace korvane;
using namespace korvane::test;

namespace {

// Keeps the order of the choices, so comparing ids also checks the sequence on screen.
QStringList idsOf(const std::vector<ChooserChoice> &choices)
{
    QStringList ids;
    for (const ChooserChoice &choice : choices)
        ids.append(choice.id);
    return ids;
}

// The default rights of the fixture. Tests about missing rights pass a shorter list of their own.
const QStringList kEveryRight = {
    QStringLiteral("company.manage"),           QStringLiteral("edoc.invoice.read"),
    QStringLiteral("edoc.invoice.create"),      QStringLiteral("crm.account.read"),
    QStringLiteral("crm.account.create"),       QStringLiteral("inventory.product.read"),
    QStringLiteral("inventory.product.create"), QStringLiteral("inventory.stock.read"),
    QStringLiteral("inventory.stock.manage"),   QStringLiteral("bank.read"),
    QStringLiteral("finance.cheque.read"),      QStringLiteral("production.workorder.read"),
    QStringLiteral("accounting.report.read"),   QStringLiteral("accounting.read"),
};

// Its module loads take a server read, so a test can hold them back.
class SlowLoadingCore final : public WorkspaceCore
{
public:
    SlowLoadingCore(ApiController &client, Navigator &navigator, Notifier &notifier, Confirmer &confirmer)
        : WorkspaceCore(client, navigator, notifier, confirmer), m_client(client)
    {}

    QCoro::Task<void> loadActiveModule() override
    {
        // Copied before the wait, because the active module can change while the request is under
        // way.
        const QString key = activeModuleKey.get();
        co_await m_client.get(QStringLiteral("/companies/c1/module-data/") + key);
        // Appended after the answer, so `loaded` lists finished loads in the order they ended, and
        // a held request does not appear in it.
        loaded.append(key);
    }
    QStringList loaded;

private:
    ApiController &m_client; // the core's own is its and its families' alone
};

struct ChooserFixture
{
    // Company, rights and profile are set before `open()`, so the chooser is built from a complete
    // workspace. With `company` false it shows the list for a user without one.
    explicit ChooserFixture(const QStringList &rights = kEveryRight, bool company = true)
    {
        auto made = std::make_unique<SlowLoadingCore>(*f.api, f.navigator, f.notifier, f.confirmer);
        // Taken before the core moves into the controller, which owns it from then on; the raw
        // pointer is valid as long as `panel`.
        slow = made.get();
        panel = std::make_unique<PanelController>(std::move(made));
        if (company)
            panel->core().currentCompany.set(flatCompany(QStringLiteral("c1"), QStringLiteral("Deneme")));
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
        panel->core().profile.set(Json{{"user", {{"id", "u1"}}}});
        // The registry does not own the controller. The destructor clears it before the members
        // go, so no entry outlives `panel`.
        ControllerRegistry::instance().putUnowned<PanelController>(*panel);
        // Answers every module load at once; a test that needs a slow load replaces this route.
        f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/module-data/*")), envelopeOk(Json::object()));
        window.resize(1000, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        open();
    }
    ~ChooserFixture() { ControllerRegistry::instance().clear(); }

    // The chooser on its first step, opening the create dialogs the fixture holds at the time.
    void open()
    {
        // The lambda looks into `dialogs` when a choice is made, not when the chooser opens. Tests
        // can therefore register dialogs after the constructor has already opened the first
        // chooser.
        dialog = openSimpleActionChooser(
            panel->core(), [this](CreateDialogKind kind, QWidget *context) { return dialogs.open(kind, context); },
            &window);
    }

    QStringList titles() const
    {
        QStringList list;
        for (const HugeChoiceButton *button : dialog->choiceButtons())
            list.append(button->title());
        return list;
    }
    // Looks among the buttons of the current step and gives null when the title is not there, for
    // instance after the step has changed. A pointer from an earlier step should not be kept.
    HugeChoiceButton *button(const QString &title) const
    {
        for (HugeChoiceButton *candidate : dialog->choiceButtons())
            if (candidate->title() == title)
                return candidate;
        return nullptr;
    }
    // Records every opening of a create dialog with what the workspace looked like then.
    void recordOpenings(CreateDialogKind kind)
    {
        // The text is put together when the dialog is opened, not when it is registered.
        // "InvoiceCreateDialog on fatura after fatura" means that fatura was the active module and
        // its load had already finished.
        dialogs.registerDialog(kind, [this, kind](QWidget *context) {
            openings.append(QStringLiteral("%1 on %2 after %3")
                                .arg(CreateDialogRegistry::dialogName(kind), panel->core().activeModuleKey.get(),
                                     slow->loaded.join(u',')));
            contexts.append(context);
        });
    }

    // Declared first, so the server, the API client and the notifier outlive the panel that uses
    // them.
    PanelFixture f;
    std::unique_ptr<PanelController> panel;
    SlowLoadingCore *slow = nullptr; // the core of `panel`
    CreateDialogRegistry dialogs;
    // Declared after `panel` and `dialogs`, so it and its child widgets are destroyed before the
    // objects they may still refer to.
    QWidget window;
    // Turns null by itself when the dialog is deleted; `!c.dialog` is how the tests see that the
    // chooser has closed.
    QPointer<SimpleActionChooserDialog> dialog;
    QStringList openings;
    QList<QWidget *> contexts;
};

// A null status leaves the key out altogether, which is a different case from an empty status and
// counts as active.
Json account(const char *status)
{
    Json row = Json{{"id", "a1"}, {"accountName", "ABC"}};
    if (status)
        row["status"] = status;
    return row;
}

} // namespace

class TestSimpleActionChooser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void doChoices_data();
    void doChoices();
    void lookChoices();
    void activeAccount_data();
    void activeAccount();

    void withoutCompanyListsTheTools();
    void stepsAndBack();
    void keyboardChooses_data();
    void keyboardChooses();
    void everythingOpensTheQuickCommand();
    void invoiceWithOnlyPassiveAccountsWarns();
    void createDialogOpensAfterTheModuleLoaded();
    void stockMovementNeedsProductsAndWarehouses();
    void withoutRegisteredDialogTheModuleStaysOpen();
    void screenshot_data();
    void screenshot();
};

// Runs before each test and brings back the light theme, which the dark screenshot would otherwise
// leave behind.
void TestSimpleActionChooser::init() { applyTheme(*qApp, themeFor(false)); }

// Runs after failed tests too, so neither open windows nor a registered controller reach the next
// test.
void TestSimpleActionChooser::cleanup()
{
    QApplication::closeAllWindows();
    ControllerRegistry::instance().clear();
}

void TestSimpleActionChooser::doChoices_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("ids");
    const QStringList allModules = {"aktarim", "fatura", "cari", "stok", "banka", "ceksenet", "isemri"};
    // With everything available all eight answers appear, in this fixed order. The `open:` answers
    // lead to a module, the others to a create dialog.
    QTest::newRow("everything") << allModules << kEveryRight
                                << QStringList{"open:aktarim",   "new_invoice", "new_account",   "new_product",
                                               "stock_movement", "open:banka",  "open:ceksenet", "open:isemri"};
    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << QStringList{};
    // The `open:` answers ask for the module alone and stay, while each create answer also needs
    // its own right and drops out.
    QTest::newRow("the module without the right")
        << allModules << QStringList{"crm.account.read"}
        << QStringList{"open:aktarim", "open:banka", "open:ceksenet", "open:isemri"};
    // Creating an invoice means picking an account, so `edoc.invoice.create` without
    // `crm.account.read` gives nothing; the next row adds the missing right.
    QTest::newRow("invoice also needs reading accounts")
        << QStringList{"fatura"} << QStringList{"edoc.invoice.create"} << QStringList{};
    QTest::newRow("invoice with both rights")
        << QStringList{"fatura"} << QStringList{"edoc.invoice.create", "crm.account.read"}
        << QStringList{"new_invoice"};
    // The opposite gap: the rights to create accounts and products are there, but just the invoice
    // module is, and it brings no answer without its own rights.
    QTest::newRow("the right without the module")
        << QStringList{"fatura"} << QStringList{"crm.account.create", "inventory.product.create"} << QStringList{};
}

void TestSimpleActionChooser::doChoices()
{
    QFETCH(QStringList, modules);
    QFETCH(QStringList, rights);
    QFETCH(QStringList, ids);
    // The rule takes modules and rights as functions, so it can be tested without a workspace or a
    // server.
    const auto available = [&](const QString &key) { return modules.contains(key); };
    const auto hasRight = [&](const QString &key) { return rights.contains(key); };
    QCOMPARE(idsOf(chooserDoChoices(available, hasRight)), ids);
}

void TestSimpleActionChooser::lookChoices()
{
    // Everything but the bank is available, so the bank answer has to vanish without disturbing
    // the order of the rest.
    const auto available = [](const QString &key) { return key != QLatin1String("banka"); };
    QCOMPARE(idsOf(chooserLookChoices(available)),
             (QStringList{"open:cari", "open:stok", "open:fatura", "open:isemri", "open:karzarar"}));
    QCOMPARE(chooserLookChoices(available).back().title, QStringLiteral("FİRMAM NASIL?"));
}

// One account that is neither PASSIVE nor ARCHIVED is enough. A missing or empty status counts as
// active, and an empty list has no active account.
void TestSimpleActionChooser::activeAccount_data()
{
    QTest::addColumn<QString>("accounts");
    QTest::addColumn<bool>("active");
    QTest::newRow("none") << "[]" << false;
    QTest::newRow("only passive and archived") << R"([{"status": "PASSIVE"}, {"status": "ARCHIVED"}])" << false;
    QTest::newRow("without a status") << R"([{"status": "PASSIVE"}, {"id": "a2"}])" << true;
    QTest::newRow("an empty status") << R"([{"status": ""}])" << true;
    QTest::newRow("one active") << R"([{"status": "PASSIVE"}, {"status": "ACTIVE"}])" << true;
}

void TestSimpleActionChooser::activeAccount()
{
    QFETCH(QString, accounts);
    QFETCH(bool, active);
    const Json list = Json::parse(accounts.toStdString());
    QCOMPARE(chooserHasActiveAccount(std::vector<Json>(list.begin(), list.end())), active);
}

void TestSimpleActionChooser::withoutCompanyListsTheTools()
{
    // No rights and no company: the chooser then has a single step with the tools, so its top
    // button closes and there is no way out to "everything".
    ChooserFixture c({}, false);
    QVERIFY(c.dialog);
    QCOMPARE(c.dialog->headingTitle()->text(), QStringLiteral("Ne yapmak istiyorsun?"));
    QCOMPARE(c.titles(), (QStringList{"YARDIM & ÖĞRENME MERKEZİ", "DESTEK TALEPLERİ", "AĞ & SUNUCU ANALİZİ",
                                      "QR KOD OLUŞTURUCU", "İNTERNET HIZ TESTİ"}));
    QCOMPARE(c.dialog->topButton()->toolTip(), QStringLiteral("Kapat"));
    QVERIFY(!c.dialog->everythingButton());
    // The accessible name joins title and explanation, so a screen reader user hears both.
    QCOMPARE(c.button(QStringLiteral("DESTEK TALEPLERİ"))->accessibleName(),
             QStringLiteral("DESTEK TALEPLERİ. Korvane destek ekibine ulaş"));
    c.button(QStringLiteral("YARDIM & ÖĞRENME MERKEZİ"))->click();
    // The chooser closes and the module opens through the event loop, so both results are waited
    // for and not read right after the click.
    QTRY_VERIFY(!c.dialog);
    QTRY_COMPARE(c.panel->core().activeModuleKey.get(), QStringLiteral("yardim"));
}

void TestSimpleActionChooser::stepsAndBack()
{
    // With this one right the "do" step is empty and the "look" step holds just the accounts,
    // which covers both an empty and a filled second step.
    ChooserFixture c({QStringLiteral("crm.account.read")});
    QCOMPARE(c.dialog->step(), ChooserStep::first);
    QCOMPARE(c.dialog->headingTitle()->text(), QStringLiteral("Ne lazım?"));
    QCOMPARE(c.titles(), (QStringList{"BİR İŞLEM YAPACAĞIM", "BİR ŞEYE BAKACAĞIM"}));
    QCOMPARE(c.dialog->everythingButton()->text(), QStringLiteral("Bunlardan değil"));
    // The heading changes within the click, while the old buttons may go a little later; hence the
    // plain comparison for the heading and the waiting one for the titles.
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    QCOMPARE(c.dialog->headingTitle()->text(), QStringLiteral("Ne yapacaksın?"));
    QCOMPARE(c.dialog->topButton()->toolTip(), QStringLiteral("Geri"));
    // Reading accounts alone offers nothing to do; the way out stays.
    QTRY_VERIFY(c.titles().isEmpty());
    QCOMPARE(c.dialog->everythingButton()->text(), QStringLiteral("Başka bir şey"));
    // On a second step the top button leads back and keeps the dialog open.
    c.dialog->topButton()->click();
    QCOMPARE(c.dialog->step(), ChooserStep::first);
    c.button(QStringLiteral("BİR ŞEYE BAKACAĞIM"))->click();
    QCOMPARE(c.dialog->headingTitle()->text(), QStringLiteral("Neye bakacaksın?"));
    QTRY_COMPARE(c.titles(), QStringList{QStringLiteral("MÜŞTERİ / TEDARİKÇİ")});
    c.dialog->topButton()->click();
    c.dialog->topButton()->click(); // the close button on the first step
    QTRY_VERIFY(!c.dialog);
    // Gives a late module change the chance to happen before the test states that closing leaves
    // the dashboard active.
    flushEvents();
    QCOMPARE(c.panel->core().activeModuleKey.get(), QStringLiteral("dashboard"));
}

void TestSimpleActionChooser::keyboardChooses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestSimpleActionChooser::keyboardChooses()
{
    QFETCH(int, key);
    ChooserFixture c({QStringLiteral("crm.account.read")});
    HugeChoiceButton *look = c.button(QStringLiteral("BİR ŞEYE BAKACAĞIM"));
    // A widget can hold the keyboard focus only in the active window.
    QApplication::setActiveWindow(c.dialog->window());
    look->setFocus(Qt::TabFocusReason);
    // Some platforms do not grant the focus to a test window. The picture is then left out, and
    // the key test still works because the key event goes straight to the button.
    if (look->hasFocus())
        QVERIFY(test::saveTestPicture(c.dialog->card(), QStringLiteral("chooser-keyboard-focus")));
    QTest::keyClick(look, Qt::Key(key));
    QCOMPARE(c.dialog->headingTitle()->text(), QStringLiteral("Neye bakacaksın?"));
}

void TestSimpleActionChooser::everythingOpensTheQuickCommand()
{
    ChooserFixture c;
    c.dialog->everythingButton()->click();
    // The chooser closes first; the quick command is then looked up among the children of the
    // window, since it does not belong to the closed dialog.
    QTRY_VERIFY(!c.dialog);
    QTRY_VERIFY(c.window.findChild<QuickCommandDialog *>());
}

void TestSimpleActionChooser::invoiceWithOnlyPassiveAccountsWarns()
{
    ChooserFixture c;
    c.recordOpenings(CreateDialogKind::Invoice);
    // The workspace starts without accounts and products, so the answer has to fetch both. The
    // only account is passive, which must count the same as having none.
    c.f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                  envelopeOk(Json{{"items", {account("PASSIVE")}}}));
    // A product is present, so the missing active account is the one reason left for the warning.
    c.f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/products")),
                  envelopeOk(Json{{"items", {Json{{"id", "p1"}, {"name", "Masa"}}}}}));
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    QTRY_VERIFY(c.button(QStringLiteral("FATURA KESECEĞİM")));
    c.button(QStringLiteral("FATURA KESECEĞİM"))->click();
    QTRY_VERIFY(!c.dialog);
    QTRY_COMPARE(c.f.notifier.notices.size(), 1);
    QCOMPARE(c.f.notifier.notices.first(),
             (Notice{NoticeType::Warning, QStringLiteral("Önce müşteri ekle"),
                     QStringLiteral("Fatura hazırlamak için önce en az bir müşteri veya tedarikçi eklemelisin.")}));
    // The module is opened before the data is judged, so the user stays in the invoice module
    // after the warning.
    QCOMPARE(c.panel->core().activeModuleKey.get(), QStringLiteral("fatura"));
    // Exactly one request for each list shows that the data was really asked for, and not twice.
    QCOMPARE(c.f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/accounts"))), 1);
    QCOMPARE(c.f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/products"))), 1);
    QVERIFY(c.openings.isEmpty());
}

void TestSimpleActionChooser::createDialogOpensAfterTheModuleLoaded()
{
    ChooserFixture c;
    c.recordOpenings(CreateDialogKind::Invoice);
    // Both lists are filled in advance. The account has no status and so counts as active, which
    // leaves the module load as the one thing to wait for.
    c.panel->core().accounts.assign({account(nullptr)});
    c.panel->core().products.assign({Json{{"id", "p1"}}});
    // Removes the fixture's immediate answer, so the held one below is what the module load gets.
    c.f.server.clearRoutes();
    ScriptedAnswer held = envelopeOk(Json::object());
    // The server keeps an answer with a tag back until `release()` is called with the same tag.
    held.holdTag = QStringLiteral("module");
    c.f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/module-data/*")), held);
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    c.button(QStringLiteral("FATURA KESECEĞİM"))->click();
    QTRY_VERIFY(!c.dialog);
    // The request has arrived and is held, so from here on the module is certainly loading.
    QTRY_COMPARE(c.f.server.heldCount(QStringLiteral("module")), 1);
    QTest::qWait(50);              // shows that nothing opens while the module loads
    QVERIFY(c.openings.isEmpty()); // not while the invoice module still loads
    c.f.server.release(QStringLiteral("module"));
    QTRY_COMPARE(c.openings, QStringList{QStringLiteral("InvoiceCreateDialog on fatura after fatura")});
    // The create dialog gets the main window as its context, because the chooser is already gone
    // by then.
    QCOMPARE(c.contexts.first(), &c.window);
    // Accounts and products were there: nothing read again.
    QCOMPARE(c.f.server.countTo("GET", apiRoute(QStringLiteral("/companies/c1/accounts"))), 0);
    QVERIFY(c.f.notifier.notices.isEmpty());
}

void TestSimpleActionChooser::stockMovementNeedsProductsAndWarehouses()
{
    ChooserFixture c;
    c.recordOpenings(CreateDialogKind::StockMovement);
    // Products but no warehouse: one of the two is not enough for a stock movement.
    c.panel->core().products.assign({Json{{"id", "p1"}}});
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    c.button(QStringLiteral("STOK GİRDİ / ÇIKTI"))->click();
    QTRY_COMPARE(c.f.notifier.notices.size(), 1);
    QCOMPARE(c.f.notifier.notices.first().title, QStringLiteral("Önce ürün ve depo ekle"));
    QCOMPARE(c.f.notifier.notices.first().message,
             QStringLiteral("Stok girişi veya çıkışı için en az bir ürün ve bir depo gerekiyor."));
    // As with the invoice, the module stays open behind the warning.
    QCOMPARE(c.panel->core().activeModuleKey.get(), QStringLiteral("stok"));
    QVERIFY(c.openings.isEmpty());

    c.panel->core().warehouses.assign({Json{{"id", "w1"}}});
    // The first chooser has closed, so the second attempt needs a new one. It starts on the first
    // step again.
    c.open();
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    c.button(QStringLiteral("STOK GİRDİ / ÇIKTI"))->click();
    // "stok,stok" holds one finished load for each attempt: the module is loaded again although it
    // was already active.
    QTRY_COMPARE(c.openings, QStringList{QStringLiteral("StockMovementDialog on stok after stok,stok")});
}

void TestSimpleActionChooser::withoutRegisteredDialogTheModuleStaysOpen()
{
    ChooserFixture c;
    // The precondition of this test: no `recordOpenings` call has registered a dialog for
    // accounts.
    QVERIFY(!c.dialogs.has(CreateDialogKind::Account));
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    c.button(QStringLiteral("MÜŞTERİ / TEDARİKÇİ EKLEYECEĞİM"))->click();
    // The answer still opens and loads its module; a create dialog that is not registered ends the
    // way there quietly, without a notice.
    QTRY_COMPARE(c.slow->loaded, QStringList{QStringLiteral("cari")});
    QCOMPARE(c.panel->core().activeModuleKey.get(), QStringLiteral("cari"));
    QVERIFY(c.f.notifier.notices.isEmpty());
}

void TestSimpleActionChooser::screenshot_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Leaves the pictures "chooser-<theme>-{first,do}" to look at.
void TestSimpleActionChooser::screenshot()
{
    QFETCH(bool, dark);
    // Overrides the light theme from `init()`, and does so before the fixture builds its widgets.
    applyTheme(*qApp, themeFor(dark));
    ChooserFixture c;
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    flushEvents();
    QVERIFY(saveTestPicture(c.dialog, QStringLiteral("chooser-%1-first").arg(theme)));
    // The findings of both checks are joined into one list, so a failure names cut texts and
    // overlapping buttons together; an empty list means neither was found.
    QCOMPARE(cutTexts(c.dialog) + overlappingButtons(c.dialog), QStringList());
    c.button(QStringLiteral("BİR İŞLEM YAPACAĞIM"))->click();
    // Lets the new step finish its layout before it is drawn and measured.
    flushEvents();
    QVERIFY(saveTestPicture(c.dialog, QStringLiteral("chooser-%1-do").arg(theme)));
    QCOMPARE(cutTexts(c.dialog) + overlappingButtons(c.dialog), QStringList());
}

KORVANE_TEST_MAIN(TestSimpleActionChooser)

} // namespace tst_simpleactionchooser
#include "tst_simpleactionchooser.moc"
