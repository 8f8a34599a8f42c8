// The company settings screen and its form against the workspace controller and the local
// server: the edit button by right and branch scope, what the tiles and cards show, the fallback
// to the membership's company and the empty state, the refresh, the form's start values, the
// change set it sends, its lock while saving, the offline save, and the shell's registration.
#include "layouts/panelPage/modules/people/companySettingsModule.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_companysettingsmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The id "c1" here, in kRecord and in the membership's company has to be the same, or the scripted
// answers are set on a route the screen does not ask for.
const QString kCompany = QStringLiteral("/companies/c1");
const QStringList kManager = {QStringLiteral("company.read"), QStringLiteral("company.manage")};
const QStringList kReader = {QStringLiteral("company.read")};

// The record already has a currency, a time zone and a country, so opening and saving the form
// finds no change. Its updatedAt is the value a later change set must return as expectedUpdatedAt.
const Json kRecord = Json::parse(R"({"id":"c1","legalName":"Örnek Ticaret ve Sanayi Anonim Şirketi",
  "shortName":"Örnek","taxNumber":"1234567890","status":"ACTIVE","email":"info@ornek.com",
  "phone":"+90 212 000 00 00","website":"www.ornek.com","countryCode":"TR","taxOffice":"Kadıköy",
  "tradeRegistryNo":"12345","mersisNo":"0123456789012345","companyType":"LEGAL",
  "establishmentDate":"2020-01-15T00:00:00.000Z","defaultCurrencyCode":"TRY","timezone":"Europe/Istanbul",
  "branchCount":3,"memberCount":7,"updatedAt":"2026-03-01T08:00:00Z"})");

// The record is set before a test builds its screen, so the overview is there at once and no
// request is needed for it. The destructor's wait runs while the base class, and with it the
// client and the server, still exists.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager, bool allBranches = true)
        : ModuleTestFixture(rights, allBranches)
    {
        panel->core().companyDetail.set(kRecord);
    }
    // A reload started by a save stores its answer in the offline cache: it ends first.
    ~Fixture() { waitForClientIdle(*api); }
};

// findChildren() goes through all levels, so labels inside nested cards and rows are found as
// well.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

// Besides the pairs of tests and their rows, cleanup() is special to Qt Test: it runs after every
// test and after each row of one.
class TestCompanySettingsModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editHasNoShortcutsNorDiscardQuestion_data();
    void editHasNoShortcutsNorDiscardQuestion();
    void cleanup();
    void editButtonByRightAndScope_data();
    void editButtonByRightAndScope();
    void overviewShowsTheRecord();
    void fallsBackToMembershipThenEmpty();
    void refreshReadsTheRecord();
    void formStartsFromRecord();
    void formFillsDefaults();
    void savedAtOnceSendsNothing();
    void editSendsOnlyChanges();
    void savingLocksTheForm_data();
    void savingLocksTheForm();
    void offlineSaveShowsAtOnce();
    void narrowLayoutsStack();
    void shellShowsTheScreen();
    void screenshots();
};

// A failed check returns from the test at once and can leave a dialog open. Closing it here keeps
// shownDialog() in the next test from finding the wrong one.
void TestCompanySettingsModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestCompanySettingsModule::editButtonByRightAndScope_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("shown");
    QTest::newRow("manager of every branch") << kManager << true << true;
    // The right alone is not enough: company data concerns every branch, so a manager limited to
    // some of them gets no edit button.
    QTest::newRow("manager of some branches") << kManager << false << false;
    QTest::newRow("reader of every branch") << kReader << true << false;
}

void TestCompanySettingsModule::editButtonByRightAndScope()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, allBranches);
    QFETCH(bool, shown);
    Fixture f(rights, allBranches);
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    // The screen itself is never shown in this test, so isVisible() would be false in every row.
    // isVisibleTo() asks whether the button would appear along with the screen.
    QCOMPARE(screen.editButton()->isVisibleTo(&screen), shown);
    QCOMPARE(screen.editButton()->text(), QStringLiteral("Firma Bilgilerini Düzenle"));
    QCOMPARE(screen.refreshButton()->toolTip(), QStringLiteral("Firma bilgilerini yenile"));
    // The right given later shows the button without reopening the screen.
    f.grant(kManager, true);
    QVERIFY(screen.editButton()->isVisibleTo(&screen));
}

void TestCompanySettingsModule::overviewShowsTheRecord()
{
    Fixture f;
    Json record = kRecord;
    // Without a status the fourth tile must still read "Aktif", so the missing value counts as
    // active.
    record.erase("status");
    // A company type that has no text of its own is shown as it came, not hidden or replaced by a
    // dash.
    record["companyType"] = "COOPERATIVE";
    f.core().companyDetail.set(record);
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QVERIFY(screen.overview());
    QVERIFY(!screen.emptyState());
    // The tiles are read by position: trade name, short name, tax number, status. Other tests here
    // use the same indexes, so a new order has to be followed in all of them.
    const std::vector<CompanyInfoMetric *> metrics = screen.overview()->metrics();
    QCOMPARE(metrics.size(), std::size_t(4));
    QCOMPARE(metrics[0]->label(), QStringLiteral("Ticari Unvan"));
    QCOMPARE(metrics[2]->value(), QStringLiteral("1234567890"));
    QCOMPARE(metrics[3]->value(), QStringLiteral("Aktif"));
    const std::vector<CompanyDetailCard *> cards = screen.overview()->detailCards();
    QCOMPARE(cards.size(), std::size_t(3));
    QCOMPARE(cards[0]->valueOf(QStringLiteral("Web Sitesi")), QStringLiteral("www.ornek.com"));
    QCOMPARE(cards[1]->valueOf(QStringLiteral("Firma Türü")), QStringLiteral("COOPERATIVE"));
    // The stored "2020-01-15T00:00:00.000Z" is shown as a day only, in the order day, month, year.
    QCOMPARE(cards[1]->valueOf(QStringLiteral("Kuruluş Tarihi")), QStringLiteral("15.01.2020"));
    QCOMPARE(cards[2]->valueOf(QStringLiteral("Aktif Kullanıcı")), QStringLiteral("7"));
    QVERIFY(labelTexts(cards[2]).contains(QStringLiteral("Korvane Ayarları")));
    QVERIFY(screen.overview()->noteLabel()->text().startsWith(QStringLiteral("VKN/TCKN firma oluşturulduktan")));
    // A long trade name is cut to two lines, the whole of it in the tool tip.
    QCOMPARE(metrics[0]->valueLabel()->toolTip(), QStringLiteral("Örnek Ticaret ve Sanayi Anonim Şirketi"));
    // At most one line break means at most two lines.
    QVERIFY(metrics[0]->valueLabel()->text().count(u'\n') <= 1);

    // The screen follows the controller's record.
    record["legalName"] = "Yeni Unvan";
    f.core().companyDetail.set(record);
    // overview() is asked again on each try, since the screen can be without one for a time. The
    // tile pointers taken earlier are not used after the record has changed.
    QVERIFY(waitUntil([&] { return screen.overview() && screen.overview()->metrics()[0]->value() == u"Yeni Unvan"; }));
}

void TestCompanySettingsModule::fallsBackToMembershipThenEmpty()
{
    Fixture f;
    // An empty object stands for "no record loaded". It makes the screen turn to the membership's
    // company, which has little more than an id and a name but is enough for editing.
    f.core().companyDetail.set(Json::object());
    f.core().currentCompany.set(Json{{"id", "c1"}, {"legalName", "Üyelikteki Firma"}});
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QVERIFY(screen.overview());
    QCOMPARE(screen.overview()->metrics()[0]->value(), QStringLiteral("Üyelikteki Firma"));
    QVERIFY(screen.editButton()->isEnabled());

    // With neither source left the overview gives way to the empty state. The change arrives
    // through the controller's value, hence the wait.
    f.core().currentCompany.set(Json::object());
    QVERIFY(waitUntil([&] { return screen.emptyState() != nullptr; }));
    QVERIFY(!screen.overview());
    const QStringList texts = labelTexts(screen.emptyState());
    QVERIFY2(texts.contains(QStringLiteral("Firma bilgileri yüklenemedi")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Firma bilgilerini tekrar yüklemek için Yenile düğmesini "
                                           "kullanabilirsiniz.")),
             qPrintable(texts.join(u'|')));
    // Two rules meet at this button: the right decides whether it is visible, a company to edit
    // decides whether it is enabled.
    QVERIFY(screen.editButton()->isVisibleTo(&screen));
    QVERIFY(!screen.editButton()->isEnabled());
    // openEdit() has to refuse by itself, because code can call it without going through the
    // disabled button.
    QVERIFY(!screen.openEdit());
    // Refreshing must stay possible here, as the text of the empty state sends the user to it.
    QVERIFY(screen.refreshButton()->isEnabled());
}

void TestCompanySettingsModule::refreshReadsTheRecord()
{
    Fixture f;
    Json fresh = kRecord;
    // The changed short name proves that the tile was filled from the server's answer and not from
    // the record the fixture had set.
    fresh["shortName"] = "Sunucudan";
    f.server.on("GET", apiRoute(kCompany), envelopeOk(fresh));
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.refreshButton()->click();
    QVERIFY(waitUntil([&] { return screen.overview() && screen.overview()->metrics()[1]->value() == u"Sunucudan"; }));
    // Exactly one line is expected, so building the screen must not read the record by itself.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1")});
}

void TestCompanySettingsModule::formStartsFromRecord()
{
    Fixture f;
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.editButton()->click();
    // The dialog may be deleted once it closes. QPointer then turns null, and that is why the
    // waits for closing accept either a null pointer or a hidden dialog.
    QPointer<CompanyEditDialog> dialog;
    QVERIFY(waitUntil([&] { return (dialog = ModuleTestFixture::shownDialog<CompanyEditDialog>()) != nullptr; }));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Firma Bilgilerini Düzenle"));
    QCOMPARE(dialog->legalNameField()->text(), QStringLiteral("Örnek Ticaret ve Sanayi Anonim Şirketi"));
    QCOMPARE(dialog->mersisNoField()->text(), QStringLiteral("0123456789012345"));
    // The stored date-time stays a date-time.
    QCOMPARE(dialog->establishmentDateField()->text(), QStringLiteral("2020-01-15T00:00:00.000Z"));
    QCOMPARE(dialog->statusCombo()->currentText(), QStringLiteral("Aktif"));
    QCOMPARE(dialog->statusCombo()->count(), 4);
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydet"));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Vazgeç"));
    dialog->cancelButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // Cancelling must leave the server without a single change request.
    QCOMPARE(f.changes().size(), 0);
}

void TestCompanySettingsModule::formFillsDefaults()
{
    Fixture f;
    // The record lacks a time zone and a country, has an empty currency and a status in lower
    // case, so each way of filling a start value is met once.
    f.core().companyDetail.set(Json{{"id", "c1"},
                                    {"legalName", "Örnek"},
                                    {"shortName", "Ö"},
                                    {"status", "passive"},
                                    {"defaultCurrencyCode", ""}});
    f.server.on("PATCH", apiRoute(kCompany), envelopeOk(kRecord));
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    QCOMPARE(dialog->currencyField()->text(), QStringLiteral("TRY"));
    QCOMPARE(dialog->timezoneField()->text(), QStringLiteral("Europe/Istanbul"));
    QCOMPARE(dialog->countryField()->text(), QStringLiteral("TR"));
    QCOMPARE(dialog->statusCombo()->currentText(), QStringLiteral("Pasif"));

    // Defaults the record lacked are changes the first save sends; no version is known.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // The status is not in the body: "passive" and the "PASSIVE" of the list count as the same
    // value. Only the three filled defaults are sent, and without expectedUpdatedAt, since the
    // record has no updatedAt.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"defaultCurrencyCode":"TRY","timezone":"Europe/Istanbul","countryCode":"TR"})"));
}

void TestCompanySettingsModule::savedAtOnceSendsNothing()
{
    Fixture f;
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    dialog->saveButton()->click();
    // The wait gives a request sent by mistake the time to arrive. Without it the count of changes
    // could be zero just because it was read too early.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Warning, QStringLiteral("Değişiklik Yok"),
                             QStringLiteral("Kaydedilecek bir firma bilgisi değişikliği bulunamadı.")}}));
    QCOMPARE(f.changes().size(), 0);
    // The dialog stays open after the warning, so the user can go on editing.
    QVERIFY(dialog && dialog->isVisible());

    // A one-letter trade name stops before anything is built.
    dialog->legalNameField()->setText(QStringLiteral("A"));
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // The warning about the unchanged form is still in the list, so the new one is the last.
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Eksik Bilgi"));
    QCOMPARE(f.changes().size(), 0);
    QVERIFY(dialog && dialog->isVisible());
}

void TestCompanySettingsModule::editSendsOnlyChanges()
{
    Fixture f;
    // This is the server's answer to the save. It repeats the edits below, because the screen is
    // expected to show the saved record afterwards.
    Json saved = kRecord;
    saved["shortName"] = "Örnek Yeni";
    saved["email"] = nullptr;
    saved["defaultCurrencyCode"] = "USD";
    saved["status"] = "SUSPENDED";
    f.server.on("PATCH", apiRoute(kCompany), envelopeOk(saved));
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    // The spaces around the name must be gone from the body.
    dialog->shortNameField()->setText(QStringLiteral(" Örnek Yeni "));
    // An emptied field is sent as null, which clears the value. Leaving the key out would mean
    // "not changed".
    dialog->emailField()->setText(QString());
    dialog->currencyField()->setText(QStringLiteral("usd"));
    dialog->establishmentDateField()->setText(QStringLiteral("2020-01-15 09:00")); // same day: no change
    dialog->statusCombo()->setCurrentIndex(2);
    // Setting the index from code does not make a combo box emit activated(), which belongs to a
    // choice by the user. The test emits it so that the form sees the choice.
    Q_EMIT dialog->statusCombo()->activated(2);

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(f.changes().front().method, QByteArray("PATCH"));
    // The establishment date is absent because it is compared by day, and expectedUpdatedAt
    // repeats the record's updatedAt so the server can notice a change made in between.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"shortName":"Örnek Yeni","email":null,"defaultCurrencyCode":"USD",)"
                            R"("status":"SUSPENDED","expectedUpdatedAt":"2026-03-01T08:00:00Z"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Firma Bilgileri Güncellendi"));
    // Index 3 is the status tile. The e-mail that was cleared reads "-" on the first card.
    QVERIFY(waitUntil([&] {
        return screen.overview() && screen.overview()->metrics()[3]->value() == u"Askıda"
               && screen.overview()->detailCards()[0]->valueOf(QStringLiteral("E-posta")) == u"-";
    }));
}

void TestCompanySettingsModule::savingLocksTheForm_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: open and usable again") << false;
}

void TestCompanySettingsModule::savingLocksTheForm()
{
    QFETCH(bool, accepted);
    Fixture f;
    // Both rows use the same held answer and differ only in its content, so the lock is checked in
    // the same way before success and before refusal.
    ScriptedAnswer held = accepted ? envelopeOk(kRecord)
                                   : envelopeFail(409, QStringLiteral("CONFLICT"),
                                                  QStringLiteral("Kayıt başka biri tarafından değiştirildi."));
    // The server keeps an answer with this tag until release() is called. That holds the form in
    // its saving state for as long as the checks need.
    held.holdTag = QStringLiteral("save");
    f.server.on("PATCH", apiRoute(kCompany), held);
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    // Without a change the save would end in the "Değişiklik Yok" warning and no request would
    // ever be held.
    dialog->phoneField()->setText(QStringLiteral("0212 111 11 11"));

    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QVERIFY(!dialog->statusCombo()->isEnabled());
    // A second save and Esc while the first runs change nothing.
    dialog->save();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);
    QVERIFY(dialog && dialog->isVisible());

    f.server.release(QStringLiteral("save"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    } else {
        // After a refusal the form has to unlock and keep what was typed, so the user can try
        // again without entering it a second time.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydet"));
        QVERIFY(dialog->statusCombo()->isEnabled());
        QCOMPARE(dialog->phoneField()->text(), QStringLiteral("0212 111 11 11"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);
    }
}

void TestCompanySettingsModule::offlineSaveShowsAtOnce()
{
    Fixture f;
    // The client goes offline before the form opens, so the save takes the local way from the
    // start.
    f.api->isOffline.set(true);
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    dialog->legalNameField()->setText(QStringLiteral("Çevrimdışı Unvan"));

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // Nothing reaches the server. The change waits in the outbox instead, and its body is read
    // from there.
    QCOMPARE(f.changes().size(), 0);
    QCOMPARE(textAt(f.firstOutboxBody(), "legalName"), QStringLiteral("Çevrimdışı Unvan"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Firma Yerelde Güncellendi"));
    // The screen shows the new name without any answer from the server, so the local save has to
    // update the controller's record too.
    QVERIFY(waitUntil(
        [&] { return screen.overview() && screen.overview()->metrics()[0]->value() == u"Çevrimdışı Unvan"; }));
}

void TestCompanySettingsModule::narrowLayoutsStack()
{
    Fixture f;
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.resize(1100, 900);
    // The rows arrange themselves by the width they are given, so the screen must be shown and its
    // events handled before each check.
    screen.show();
    flushEvents();
    QVERIFY(screen.overview()->metricRow()->inOneRow());
    QVERIFY(screen.overview()->cardRow()->inOneRow());
    // The two rows break at different widths: at 800 the cards are already stacked while the tiles
    // still fit side by side, and at 700 the tiles stack as well.
    screen.resize(800, 900);
    flushEvents();
    QVERIFY(screen.overview()->metricRow()->inOneRow());
    QVERIFY(!screen.overview()->cardRow()->inOneRow());
    screen.resize(700, 900);
    flushEvents();
    QVERIFY(!screen.overview()->metricRow()->inOneRow());

    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(dialog->firstRow()->inOneRow());
    f.host.resize(560, 900);
    dialog->resize(560, 900);
    flushEvents();
    QVERIFY(!dialog->firstRow()->inOneRow());
    // Stacking is checked by position too: the short name has to lie below the trade name.
    QVERIFY(dialog->shortNameField()->y() > dialog->legalNameField()->y());
}

void TestCompanySettingsModule::shellShowsTheScreen()
{
    Fixture f;
    // The key "firma" must be the one the shell has registered for this screen. A change on one
    // side only makes the switch fail here.
    QVERIFY(f.switchShows<CompanySettingsModule>(QStringLiteral("firma")));
}

void TestCompanySettingsModule::screenshots()
{
    Fixture f;
    f.core().activeModuleKey.set(QStringLiteral("firma"));
    auto *screen = f.openModule<CompanySettingsModule>(QStringLiteral("firma"), QSize(1180, 820));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("company"), QSize(620, 1000)));
    QVERIFY(shootInBothThemes(QStringLiteral("company-edit"), [&] { return screen->openEdit(); }));
    // Both values are emptied, since with the record alone gone the screen would fall back to the
    // membership's company and the picture would show the overview.
    f.core().companyDetail.set(Json::object());
    f.core().currentCompany.set(Json::object());
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("company-empty")));
}

void TestCompanySettingsModule::editHasNoShortcutsNorDiscardQuestion_data()
{
    QTest::addColumn<bool>("byEscape"); // else "Vazgeç"
    QTest::newRow("Vazgeç") << false;
    QTest::newRow("Escape") << true;
}

// "Vazgeç" closes the dialog, and it has no keyboard shortcuts: Ctrl+S sends nothing and a
// changed form closes without the discard question.
void TestCompanySettingsModule::editHasNoShortcutsNorDiscardQuestion()
{
    QFETCH(bool, byEscape);
    Fixture f;
    CompanySettingsModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<CompanyEditDialog> dialog = screen.openEdit();
    // Key presses and focus need a window that is really on screen, so the test waits for it
    // before typing.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The test's own confirmer records each question it is asked. It has to be in place before the
    // dialog closes, or the empty list at the end would prove nothing.
    dialog->setConfirmer(&f.confirmer);
    dialog->phoneField()->setText(QStringLiteral("0212 111 11 11"));
    // The form must count as changed at this point. On an unchanged one the missing question would
    // be no surprise.
    QVERIFY(dialog->isDirty());
    dialog->phoneField()->lineEdit()->setFocus();
    // The key goes to the line edit that has the focus, as it would when a user types. After the
    // wait neither a request nor a notice may exist, so not even the check before saving has run.
    QTest::keyClick(dialog->phoneField()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.changes().size(), 0);
    QVERIFY(f.notifier.notices.isEmpty());

    if (byEscape)
        QTest::keyClick(dialog->phoneField()->lineEdit(), Qt::Key_Escape);
    else
        dialog->cancelButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // No question was asked and nothing was sent, so the typed number is dropped on both ways out.
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.changes().size(), 0);
}

KORVANE_TEST_MAIN(TestCompanySettingsModule)

} // namespace tst_companysettingsmodule
#include "tst_companysettingsmodule.moc"
