// The profile and password dialogs with a real workspace controller against the local server:
// the order of the checks, what is sent, and answers that arrive after a dialog was closed.
#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "layouts/panelPage/profileDialogs/changePasswordDialog.h"
#include "layouts/panelPage/profileDialogs/profileDialog.h"
#include "layouts/panelPage/profileDialogs/profileDialogRules.h"
#include "layouts/signInTestSupport.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/pictureChecks.h"
#include "support/testPictures.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_profiledialogs {

using namespace korvane;
using namespace korvane::test;

namespace {

// The same path constants are used to set up the server's answers and to look up the requests it
// recorded, so both sides of a test always name one address.
const QString kMePath = pagePath(QStringLiteral("/auth/me"));
const QString kChangePath = pagePath(QStringLiteral("/auth/change-password"));
// Stands in the expected title column for "no problem found", because the rule functions then
// return an empty optional that has no title to compare.
const QString kNone = QStringLiteral("none");

// The user data sits under "user", and username and phone are both filled. A save that leaves them
// alone therefore sends both, and one that empties them has stored values to clear.
Json profileWithUser()
{
    Json user = Json::object();
    user["id"] = "u1";
    user["firstName"] = "Ayşe";
    user["lastName"] = "Kaya";
    user["username"] = "ayse";
    user["phone"] = "+90 532 000 00 00";
    user["email"] = "ayse@example.com";
    Json profile = Json::object();
    profile["user"] = std::move(user);
    return profile;
}

// A signed-in workspace controller and a parent window for the dialogs.
struct DialogFixture
{
    // The order matters: the profile must be in the core before a dialog is opened, because a
    // dialog fills its fields from the profile it finds then.
    DialogFixture()
    {
        // This token is what the save tests later expect in the request header, as "Bearer acc-1".
        services.api->setAccessToken(QStringLiteral("acc-1"));
        panel = std::make_unique<PanelController>(*services.api, navigator, notifier, services.confirmer);
        panel->core().profile.set(profileWithUser());
        host.resize(1000, 800);
        host.show();
    }

    WorkspaceCore &core() const { return panel->core(); }

    // The dialog is a child of host and also deletes itself on close, so the returned pointer is
    // good only until a close has been carried out. Tests that wait for the dialog to go keep it
    // in a QPointer instead. open() returns at once, so the test can go on working the dialog.
    ProfileDialog *openProfile()
    {
        auto *dialog = new ProfileDialog(panel->core(), &host);
        dialog->open();
        return dialog;
    }
    ChangePasswordDialog *openPassword()
    {
        auto *dialog = new ChangePasswordDialog(panel->core(), &host);
        dialog->open();
        return dialog;
    }

    // Looks the field up by its object name and gives null if no child of that type has it. The
    // names used in the tests must therefore match the object names set in the dialogs.
    static QLineEdit *edit(QWidget *dialog, const QString &name) { return dialog->findChild<QLineEdit *>(name); }
    static QPushButton *button(QWidget *dialog, const QString &name) { return dialog->findChild<QPushButton *>(name); }
    static void retype(QWidget *dialog, const QString &name, const QString &text)
    {
        edit(dialog, name)->clear();
        edit(dialog, name)->insert(text); // typed letters may be Turkish, which keyClicks cannot send
    }

    // The order of these members is a lifetime rule. They are destroyed from the last to the
    // first: host goes first and takes any open dialogs with it, then the panel whose core those
    // dialogs were given, and last the notifier, navigator and services the panel was built on.
    // Moving host above panel would leave dialogs alive after their core is gone.
    ServerServices services;
    SignInNavigator navigator;
    SignInNotifier notifier;
    std::unique_ptr<PanelController> panel;
    QWidget host;
};

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which Qt Test runs
// once per row. The first four pairs call the rule functions directly, without a dialog. The later
// tests each build their own DialogFixture, so no server, token or profile is carried from one to
// the next.
class TestProfileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyTheme(*qApp, themeFor(true)); }
    // Runs after each test function and each data row, when the fixture local to that test is
    // already destroyed. Emptying the shared registry keeps controllers of one test out of the
    // next.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        // Objects given to deleteLater() wait for an event loop to remove them, so their deletion
        // is asked for by type here. The null receiver means the pending deletions of all objects
        // in this thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void profileForm_data();
    void profileForm();
    void profileProblem_data();
    void profileProblem();
    void profileChanges_data();
    void profileChanges();
    void passwordChangeProblem_data();
    void passwordChangeProblem();

    void profileDialogShowsTheStoredProfile();
    void profileRefusalSendsNothing_data();
    void profileRefusalSendsNothing();
    void profileSaveSendsTheChangesAndCloses();
    void clearedOptionalFieldsAreSentCleared();
    void profileAnswerWithoutDataIsAccepted();
    void profileAnswerAfterCloseIsIgnored();
    void nameFieldsShareARowWhenWide();
    void openForOpensForTheGivenWorkspace();

    void passwordRefusalSendsNothing_data();
    void passwordRefusalSendsNothing();
    void passwordChangeSendsAndKeepsThisDeviceSignedIn();
    void passwordFailureKeepsTheDialogOpen();
    void passwordAnswerAfterCloseIsIgnored();
    void eyeButtons();
    void screenshots();
};

void TestProfileDialogs::profileForm_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QStringList>("form"); // first, last, username, phone, e-mail

    // Fields missing from the profile are expected as empty text, here username and phone.
    QTest::newRow("nested user") << QByteArray(R"({"user":{"firstName":"Ali","lastName":"Veli","email":"a@b.com"}})")
                                 << QStringList{"Ali", "Veli", "", "", "a@b.com"};
    // Without a "user" entry the fields are read from the top level. A missing e-mail becomes "-",
    // unlike the other fields, which become empty.
    QTest::newRow("flat profile") << QByteArray(R"({"firstName":"Ali","username":"ali","phone":"555"})")
                                  << QStringList{"Ali", "", "ali", "555", "-"};
    // An e-mail of blanks only counts as missing and is shown as "-" too.
    QTest::newRow("blank e-mail") << QByteArray(R"({"user":{"email":"   "}})") << QStringList{"", "", "", "", "-"};
    // Reading does not trim: " Ali " keeps its blanks, and trimming is left to the moment of
    // saving. A phone stored as a number is turned into its digits.
    QTest::newRow("kept as it stands") << QByteArray(R"({"user":{"firstName":" Ali ","phone":5321234567}})")
                                       << QStringList{" Ali ", "", "", "5321234567", "-"};
    // A "user" that is plain text cannot hold fields, so reading falls back to the top level and
    // finds the e-mail there.
    QTest::newRow("user is not a map") << QByteArray(R"({"user":"x","email":"top@b.com"})")
                                       << QStringList{"", "", "", "", "top@b.com"};
}

// The parse result is dereferenced directly, so each row must hold valid JSON. The five fields are
// compared as one list, in the order the form column gives.
void TestProfileDialogs::profileForm()
{
    QFETCH(QByteArray, profile);
    QFETCH(QStringList, form);
    const ProfileForm read = profileFormFor(*parseJson(profile));
    QCOMPARE((QStringList{read.firstName, read.lastName, read.username, read.phone, read.email}), form);
}

void TestProfileDialogs::profileProblem_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("title");

    // The length is counted after trimming: " A " is three characters as typed but one letter, so
    // it is refused.
    QTest::newRow("one-letter first name") << " A "
                                           << "Kaya"
                                           << "Ad Soyad";
    QTest::newRow("empty last name") << "Ayşe"
                                     << ""
                                     << "Ad Soyad";
    // Four blanks would pass a plain length check of two, but they trim to nothing.
    QTest::newRow("blank last name") << "Ayşe"
                                     << "    "
                                     << "Ad Soyad";
    // Two letters is the lowest length that passes, for both names.
    QTest::newRow("two letters each") << "Al"
                                      << "Ka" << kNone;
}

void TestProfileDialogs::profileProblem()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, title);
    // The namespace has to be written out, because inside this member function the plain name
    // would find the test slot called profileProblem. The same holds for the two other rule tests.
    const std::optional<FormProblem> problem = korvane::profileProblem(first, last);
    QCOMPARE(problem ? problem->title : kNone, title);
    if (problem)
        QCOMPARE(problem->message, QStringLiteral("Ad ve soyad en az 2 karakter olmalıdır."));
}

// The rows fix the rule for the body: both names are in it each time, while username and phone
// depend on the typed text and on what was there when the dialog opened. Typed text is sent
// trimmed, a stored value that was emptied goes as null, and a field empty both before and after
// is left out.
void TestProfileDialogs::profileChanges_data()
{
    QTest::addColumn<QStringList>("fields"); // first, last, username, phone as typed
    QTest::addColumn<QStringList>("opened"); // username and phone when the dialog opened
    QTest::addColumn<QString>("body");

    QTest::newRow("all four, trimmed") << QStringList{" Ali ", " Veli ", " ali ", " 555 "} << QStringList{"", ""}
                                       << R"({"firstName":"Ali","lastName":"Veli","username":"ali","phone":"555"})";
    // The stored phone is a single blank, which counts as empty. Leaving the field empty is then
    // no change, so no null is sent for it.
    QTest::newRow("optional ones empty and left empty")
        << QStringList{"Ali", "Veli", "  ", ""} << QStringList{"", " "} << R"({"firstName":"Ali","lastName":"Veli"})";
    // Cleared is a change: it goes, and clears the stored value, rather than being reported saved.
    QTest::newRow("stored ones cleared go as null")
        << QStringList{"Ali", "Veli", "  ", ""} << QStringList{"ali", "555"}
        << R"({"firstName":"Ali","lastName":"Veli","username":null,"phone":null})";
    // The username "ali" is sent although it equals the stored one, so the body is not a strict
    // list of differences. Only the phone, "555" before and empty now, becomes null.
    QTest::newRow("one kept, one cleared") << QStringList{"Ali", "Veli", "ali", ""} << QStringList{"ali", "555"}
                                           << R"({"firstName":"Ali","lastName":"Veli","username":"ali","phone":null})";
}

void TestProfileDialogs::profileChanges()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, opened);
    QFETCH(QString, body);
    ProfileForm typed;
    typed.firstName = fields[0];
    typed.lastName = fields[1];
    typed.username = fields[2];
    typed.phone = fields[3];
    // Only the two optional fields are filled in here. The stored names stay empty, and the
    // expected bodies carry the typed names all the same.
    ProfileForm before;
    before.username = opened[0];
    before.phone = opened[1];
    // The body is compared as text, so the order of the keys is part of what is checked, as is
    // null against a missing key.
    QCOMPARE(dumped(korvane::profileChanges(typed, before)), body);
}

// Several rows break more than one rule at once, so the problem that is reported shows the order
// of the checks: current password present, length of the new one, repetition, and last whether the
// new one differs from the current one.
void TestProfileDialogs::passwordChangeProblem_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("repetition");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString twelve = QStringLiteral("abcdefghijkl");
    // The new password is also too short and the repetition also differs, yet the missing current
    // password is what gets reported.
    QTest::newRow("no current password") << ""
                                         << "x"
                                         << "y"
                                         << "Mevcut Şifre"
                                         << "Mevcut şifrenizi girin.";
    // Eleven characters is one short of the limit. The repetition "zzz" is wrong as well, but the
    // length is reported first.
    QTest::newRow("11 characters before differing repetition") << "eski"
                                                               << "abcdefghijk"
                                                               << "zzz"
                                                               << "Yeni Şifre"
                                                               << "Yeni şifre en az 12 karakter olmalıdır.";
    // The single blank at the end of the repetition is enough to differ, because passwords are
    // compared untrimmed. The new password has exactly 12 characters and so passes the length
    // check.
    QTest::newRow("repetition differs") << "eski" << twelve << twelve + " "
                                        << "Şifreler Eşleşmiyor"
                                        << "Yeni şifre ve tekrar alanı aynı olmalıdır.";
    // Twelve characters and a matching repetition get past the earlier checks, which leaves only
    // the comparison with the current password to refuse it.
    QTest::newRow("same as the current one") << twelve << twelve << twelve << "Yeni Şifre"
                                             << "Yeni şifre mevcut şifrenizden farklı olmalıdır.";
    // Only a truly empty current password is refused. Two blanks may be a real password and are
    // let through.
    QTest::newRow("a current password of blanks counts") << "  " << twelve << twelve << kNone << "";
}

void TestProfileDialogs::passwordChangeProblem()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, repetition);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const std::optional<FormProblem> problem = korvane::passwordChangeProblem(current, next, repetition);
    QCOMPARE(problem ? problem->title : kNone, title);
    if (problem)
        QCOMPARE(problem->message, message);
}

void TestProfileDialogs::profileDialogShowsTheStoredProfile()
{
    DialogFixture f;
    ProfileDialog *dialog = f.openProfile();
    QVERIFY(dialog->isVisible());
    // The tests that wait for a QPointer to become null depend on this attribute, as without it a
    // closed dialog would live on as a child of host.
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(DialogFixture::edit(dialog, QStringLiteral("profileFirstName"))->text(), QStringLiteral("Ayşe"));
    QCOMPARE(DialogFixture::edit(dialog, QStringLiteral("profileLastName"))->text(), QStringLiteral("Kaya"));
    QCOMPARE(DialogFixture::edit(dialog, QStringLiteral("profileUsername"))->text(), QStringLiteral("ayse"));
    QCOMPARE(DialogFixture::edit(dialog, QStringLiteral("profilePhone"))->text(), QStringLiteral("+90 532 000 00 00"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("profileEmail"))->text(), QStringLiteral("ayse@example.com"));
    // No e-mail field to edit.
    QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("profileEmail")));
    dialog->close();

    // The first dialog read the old profile, so a new one is opened to see how an empty profile is
    // shown.
    f.core().profile.set(Json::object());
    ProfileDialog *empty = f.openProfile();
    QCOMPARE(empty->findChild<QLabel *>(QStringLiteral("profileEmail"))->text(), QStringLiteral("-"));
}

void TestProfileDialogs::profileRefusalSendsNothing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("first name of one letter") << " A "
                                              << "Kaya";
    QTest::newRow("valid first, empty last") << "Ayşe"
                                             << "";
}

void TestProfileDialogs::profileRefusalSendsNothing()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    DialogFixture f;
    // A good answer is ready in case a request is sent after all, so the proof of the refusal is
    // the count of requests below and not a failing server.
    f.services.server.on("PATCH", kMePath, envelopeOk(Json::object()));
    ProfileDialog *dialog = f.openProfile();
    DialogFixture::retype(dialog, QStringLiteral("profileFirstName"), first);
    DialogFixture::retype(dialog, QStringLiteral("profileLastName"), last);
    DialogFixture::button(dialog, QStringLiteral("profileSave"))->click();

    // Compared straight after the click without waiting, so the warning has to come from the
    // dialog's own check within the click itself.
    QCOMPARE(f.notifier.notices, (QList<SignInNotice>{{NoticeType::Warning, QStringLiteral("Ad Soyad"),
                                                       QStringLiteral("Ad ve soyad en az 2 karakter olmalıdır.")}}));
    // A request started by the click would travel on its own. Waiting until the client is idle
    // makes the count of zero mean that none was sent, and not that none has arrived yet.
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.services.server.requests().size(), 0);
    QVERIFY(dialog->isVisible());
    // The dialog must not be left busy after a refusal, or the user could not correct the name and
    // save again.
    QVERIFY(!dialog->busy());
}

void TestProfileDialogs::profileSaveSendsTheChangesAndCloses()
{
    DialogFixture f;
    Json data = Json::object();
    data["firstName"] = "Ali";
    data["lastName"] = "Veli Can";
    // The server keeps this answer back until release() is called with the same key, which gives
    // the test time to look at the dialog while the request is running.
    f.services.server.on("PATCH", kMePath, heldAnswer(envelopeOk(data), QStringLiteral("me")));
    QPointer<ProfileDialog> dialog = f.openProfile();
    DialogFixture::retype(dialog, QStringLiteral("profileFirstName"), QStringLiteral(" Ali "));
    DialogFixture::retype(dialog, QStringLiteral("profileLastName"), QStringLiteral("Veli Can "));
    DialogFixture::button(dialog, QStringLiteral("profileSave"))->click();
    // Waits until the request has reached the server. From here until release() the dialog is
    // certain to be in its busy state.
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("me")), 1);

    // While it runs: the busy label, both buttons disabled, a second tap sends nothing.
    QPushButton *save = DialogFixture::button(dialog, QStringLiteral("profileSave"));
    QCOMPARE(save->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!save->isEnabled());
    QVERIFY(!DialogFixture::button(dialog, QStringLiteral("profileCancel"))->isEnabled());
    // save() is called directly, because a click on the disabled button would be dropped before it
    // reached the dialog's own guard. It has to come before the release, while the first request
    // is still open.
    dialog->save();
    f.services.server.release(QStringLiteral("me"));

    QTRY_VERIFY(dialog.isNull());
    // One request in total, although save() was started twice.
    const QList<RecordedRequest> sent = f.services.server.requestsTo("PATCH", kMePath);
    QCOMPARE(sent.size(), 1);
    // The typed " Ali " and "Veli Can " arrive trimmed. Username and phone were not touched and go
    // along with their stored values.
    QCOMPARE(dumped(sent.first().json()),
             QStringLiteral(
                 R"({"firstName":"Ali","lastName":"Veli Can","username":"ayse","phone":"+90 532 000 00 00"})"));
    QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer acc-1"));
    QCOMPARE(f.notifier.notices.last().title, QStringLiteral("Profil Güncellendi"));
    // The controller's profile has taken over the new names, and the displayed name joins them:
    // "Ali" and "Veli Can" give "Ali Veli Can".
    QCOMPARE(f.core().userName(), QStringLiteral("Ali Veli Can"));
}

void TestProfileDialogs::clearedOptionalFieldsAreSentCleared()
{
    DialogFixture f;
    f.services.server
        .on("PATCH", kMePath,
            envelopeOk(Json{{"firstName", "Ayşe"}, {"lastName", "Kaya"}, {"username", nullptr}, {"phone", nullptr}}));
    QPointer<ProfileDialog> dialog = f.openProfile();
    DialogFixture::edit(dialog, QStringLiteral("profileUsername"))->clear();
    // Three blanks trim to nothing and so count as cleared, just like the username emptied with
    // clear() above.
    DialogFixture::retype(dialog, QStringLiteral("profilePhone"), QStringLiteral("   "));
    DialogFixture::button(dialog, QStringLiteral("profileSave"))->click();
    QTRY_VERIFY(dialog.isNull());
    // What "Profil Güncellendi" reports is what was sent: both cleared.
    QCOMPARE(dumped(f.services.server.requests().first().json()),
             QStringLiteral(R"({"firstName":"Ayşe","lastName":"Kaya","username":null,"phone":null})"));
    QCOMPARE(f.notifier.notices.first().title, QStringLiteral("Profil Güncellendi"));
    // Reading the profile back through the form function shows that the cleared values come out as
    // empty text, so a dialog opened next would show empty fields.
    const ProfileForm stored = profileFormFor(f.core().profile.get());
    QCOMPARE(stored.username, QString());
    QCOMPARE(stored.phone, QString());
}

void TestProfileDialogs::profileAnswerWithoutDataIsAccepted()
{
    DialogFixture f;
    // The answer is a success with null data, so there is no returned profile from which the
    // stored one could be updated.
    f.services.server.on("PATCH", kMePath, envelopeOk(nullptr, QStringLiteral("Tamam")));
    QPointer<ProfileDialog> dialog = f.openProfile();
    DialogFixture::retype(dialog, QStringLiteral("profileUsername"), QStringLiteral(" yeni "));
    DialogFixture::button(dialog, QStringLiteral("profileSave"))->click();

    // The server made the change: it is no error, and the profile holds what was sent.
    QTRY_VERIFY(dialog.isNull());
    // The text of the notice is the server's own message, "Tamam", while the title is the dialog
    // flow's usual one.
    QCOMPARE(f.notifier.notices, (QList<SignInNotice>{{NoticeType::Success, QStringLiteral("Profil Güncellendi"),
                                                       QStringLiteral("Tamam")}}));
    // The stored username is the trimmed value that was sent, not the " yeni " that was typed.
    QCOMPARE(profileFormFor(f.core().profile.get()).username, QStringLiteral("yeni"));
    QCOMPARE(f.core().userName(), QStringLiteral("Ayşe Kaya"));
}

void TestProfileDialogs::profileAnswerAfterCloseIsIgnored()
{
    DialogFixture f;
    Json data = Json::object();
    data["firstName"] = "Ali";
    f.services.server.on("PATCH", kMePath, heldAnswer(envelopeOk(data), QStringLiteral("me")));
    QPointer<ProfileDialog> dialog = f.openProfile();
    DialogFixture::retype(dialog, QStringLiteral("profileFirstName"), QStringLiteral("Ali"));
    DialogFixture::button(dialog, QStringLiteral("profileSave"))->click();
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("me")), 1);

    // Escape closes the dialog even though its cancel button is disabled during a save. The test
    // waits for the deletion before it releases the answer, so the answer is sure to arrive with
    // no dialog left.
    QTest::keyClick(dialog, Qt::Key_Escape); // closed while the request runs
    QTRY_VERIFY(dialog.isNull());
    f.services.server.release(QStringLiteral("me"));

    // The controller still completes and tells the user; the dialog is simply gone.
    QTRY_COMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().title, QStringLiteral("Profil Güncellendi"));
    // The answer holds only a first name. The last name is still "Kaya", so a field missing from
    // the answer does not wipe it.
    QCOMPARE(f.core().userName(), QStringLiteral("Ali Kaya"));
    QVERIFY(f.host.findChildren<ProfileDialog *>().isEmpty());
}

void TestProfileDialogs::nameFieldsShareARowWhenWide()
{
    DialogFixture f;
    ProfileDialog *dialog = f.openProfile();
    QWidget *first = dialog->findChild<QWidget *>(QStringLiteral("profileFirstNameBox"));
    QWidget *last = dialog->findChild<QWidget *>(QStringLiteral("profileLastNameBox"));
    // The layout may settle only after the dialog is shown, so the position is polled. The width
    // and gap checks below rely on it being settled.
    QTRY_COMPARE(first->y(), last->y());
    QVERIFY(last->x() > first->x());
    // x plus width is the first pixel after the left box, so the difference is the bare gap. A box
    // at 0 that is 200 wide would put the next one at 210.
    QCOMPARE(last->x() - (first->x() + first->width()), 10);

    dialog->resize(460, dialog->height()); // content narrower than 480
    QTRY_VERIFY(last->y() > first->y());
    QCOMPARE(last->x(), first->x());

    // The limit belongs to the wide side: 480 still puts the names side by side, and 479 stacks
    // them.
    QCOMPARE(profileNamesSideBySide(480), true);
    QCOMPARE(profileNamesSideBySide(479), false);
}

void TestProfileDialogs::openForOpensForTheGivenWorkspace()
{
    DialogFixture f;
    // The dialog type is chosen by the template argument, so the result has that type and needs no
    // cast. It is checked for null before its visibility is asked.
    ProfileDialog *profile = ProfileFormDialog::openFor<ProfileDialog>(f.panel->core(), &f.host);
    QVERIFY(profile && profile->isVisible());
    profile->close();
    ChangePasswordDialog *password = ProfileFormDialog::openFor<ChangePasswordDialog>(f.panel->core(), &f.host);
    QVERIFY(password && password->isVisible());
    password->close();
}

void TestProfileDialogs::passwordRefusalSendsNothing_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("repetition");
    QTest::addColumn<QString>("message");

    // Exactly the shortest accepted length, so that rows using it can fail only for the reason
    // their name gives.
    const QString twelve = QStringLiteral("abcdefghijkl");
    QTest::newRow("no current") << "" << twelve << twelve << "Mevcut şifrenizi girin.";
    // Both the length and the repetition are wrong here. The dialog must show only the first
    // problem, which is the length.
    QTest::newRow("11 characters, repetition differs") << "eski-sifre"
                                                       << "abcdefghijk"
                                                       << "x"
                                                       << "Yeni şifre en az 12 karakter olmalıdır.";
    QTest::newRow("repetition with a trailing blank") << "eski-sifre" << twelve << twelve + " "
                                                      << "Yeni şifre ve tekrar alanı aynı olmalıdır.";
    QTest::newRow("same as current") << twelve << twelve << twelve << "Yeni şifre mevcut şifrenizden farklı olmalıdır.";
}

void TestProfileDialogs::passwordRefusalSendsNothing()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, repetition);
    QFETCH(QString, message);

    DialogFixture f;
    f.services.server.on("POST", kChangePath, envelopeOk(signedInData("ref-new")));
    ChangePasswordDialog *dialog = f.openPassword();
    // Real key events can be used here because the password texts are plain ASCII, unlike the
    // Turkish names in the profile tests. The fields start empty, so nothing has to be cleared
    // first.
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("currentPassword")), current);
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("newPassword")), next);
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("confirmPassword")), repetition);
    DialogFixture::button(dialog, QStringLiteral("passwordSave"))->click();

    // Exactly one warning, even for the row that breaks two rules.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.first().message, message);
    QVERIFY(waitForClientIdle(*f.services.api));
    QCOMPARE(f.services.server.requests().size(), 0);
    QVERIFY(dialog->isVisible());
    // A refusal keeps what was typed, so the user can correct one field without entering the
    // others again.
    QCOMPARE(DialogFixture::edit(dialog, QStringLiteral("newPassword"))->text(), next);
}

void TestProfileDialogs::passwordChangeSendsAndKeepsThisDeviceSignedIn()
{
    DialogFixture f;
    // An old refresh token is stored first, so that finding "ref-new" at the end proves it was
    // replaced.
    f.services.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("ref-old"));
    f.services.server.on("POST", kChangePath, heldAnswer(envelopeOk(signedInData("ref-new")), QStringLiteral("pw")));
    QPointer<ChangePasswordDialog> dialog = f.openPassword();
    // The blanks at both ends are deliberate test data: names are trimmed before sending, but
    // passwords have to reach the server exactly as typed.
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("currentPassword")), QStringLiteral(" eski sifre "));
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("newPassword")), QStringLiteral(" yeni sifre 12 "));
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("confirmPassword")), QStringLiteral(" yeni sifre 12 "));
    DialogFixture::button(dialog, QStringLiteral("passwordSave"))->click();
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("pw")), 1);

    QPushButton *save = DialogFixture::button(dialog, QStringLiteral("passwordSave"));
    QCOMPARE(save->text(), QStringLiteral("Değiştiriliyor..."));
    QVERIFY(!save->isEnabled());
    QVERIFY(!DialogFixture::button(dialog, QStringLiteral("passwordCancel"))->isEnabled());
    dialog->save(); // a second go while busy sends nothing
    f.services.server.release(QStringLiteral("pw"));

    QTRY_VERIFY(dialog.isNull());
    const QList<RecordedRequest> sent = f.services.server.requestsTo("POST", kChangePath);
    QCOMPARE(sent.size(), 1);
    // The repetition is used only for the check in the dialog and is not part of the body.
    QCOMPARE(dumped(sent.first().json()),
             QStringLiteral(R"({"currentPassword":" eski sifre ","newPassword":" yeni sifre 12 "})"));
    QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer acc-1"));
    // The refresh token from the answer has to take the place of the old one, which is what keeps
    // this device signed in after the change.
    QCOMPARE(f.services.storage.peek(QStringLiteral("korvane_refresh_token")),
             std::optional<QString>(QStringLiteral("ref-new")));
    // The access token is expected to be the one from before the change.
    QCOMPARE(f.services.api->accessToken(), std::optional<QString>(QStringLiteral("acc-1")));
    QCOMPARE(f.notifier.notices.last().title, QStringLiteral("Şifre Değiştirildi"));
}

void TestProfileDialogs::passwordFailureKeepsTheDialogOpen()
{
    DialogFixture f;
    f.services.server.on("POST", kChangePath,
                         envelopeFail(400, QStringLiteral("INVALID_CURRENT_PASSWORD"),
                                      QStringLiteral("Mevcut şifre hatalı.")));
    ChangePasswordDialog *dialog = f.openPassword();
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("currentPassword")), QStringLiteral("yanlis"));
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("newPassword")), QStringLiteral("yeni-sifre-12"));
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("confirmPassword")), QStringLiteral("yeni-sifre-12"));
    DialogFixture::button(dialog, QStringLiteral("passwordSave"))->click();
    QTRY_COMPARE(f.notifier.notices.size(), 1);
    // The notice may come before the dialog has left its busy state, so this is waited for
    // separately. The label check below needs it finished.
    QTRY_VERIFY(!dialog->busy());
    QCOMPARE(f.notifier.notices.first().type, NoticeType::Error);
    QVERIFY(dialog->isVisible());
    QCOMPARE(DialogFixture::edit(dialog, QStringLiteral("currentPassword"))->text(), QStringLiteral("yanlis"));
    // The button is back to its idle label after the failure, so another try can be made from the
    // same dialog.
    QCOMPARE(DialogFixture::button(dialog, QStringLiteral("passwordSave"))->text(), QStringLiteral("Şifreyi Değiştir"));
}

void TestProfileDialogs::passwordAnswerAfterCloseIsIgnored()
{
    DialogFixture f;
    f.services.server.on("POST", kChangePath, heldAnswer(envelopeOk(signedInData("ref-new")), QStringLiteral("pw")));
    QPointer<ChangePasswordDialog> dialog = f.openPassword();
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("currentPassword")), QStringLiteral("eski"));
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("newPassword")), QStringLiteral("yeni-sifre-12"));
    QTest::keyClicks(DialogFixture::edit(dialog, QStringLiteral("confirmPassword")), QStringLiteral("yeni-sifre-12"));
    DialogFixture::button(dialog, QStringLiteral("passwordSave"))->click();
    QTRY_COMPARE(f.services.server.heldCount(QStringLiteral("pw")), 1);
    // Closed from code here, where the profile test uses the Escape key. The deletion is again
    // awaited before the answer is released.
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
    f.services.server.release(QStringLiteral("pw"));
    QTRY_COMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().title, QStringLiteral("Şifre Değiştirildi"));
    // Storing the new token must not depend on the dialog. If the answer were dropped with it, the
    // storage would not hold the token issued for the changed password.
    QCOMPARE(f.services.storage.peek(QStringLiteral("korvane_refresh_token")),
             std::optional<QString>(QStringLiteral("ref-new")));
}

void TestProfileDialogs::eyeButtons()
{
    DialogFixture f;
    ChangePasswordDialog *dialog = f.openPassword();
    QLineEdit *current = DialogFixture::edit(dialog, QStringLiteral("currentPassword"));
    QLineEdit *next = DialogFixture::edit(dialog, QStringLiteral("newPassword"));
    QLineEdit *confirm = DialogFixture::edit(dialog, QStringLiteral("confirmPassword"));
    // The eye buttons are actions, so they are found as QAction and set off with trigger() instead
    // of a mouse click.
    auto *currentEye = dialog->findChild<QAction *>(QStringLiteral("currentPasswordEye"));
    auto *newEye = dialog->findChild<QAction *>(QStringLiteral("newPasswordEye"));
    QVERIFY(currentEye && newEye);
    QCOMPARE(confirm->actions().size(), 0); // the repetition has no button of its own
    for (QLineEdit *field : {current, next, confirm})
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(currentEye->toolTip(), QStringLiteral("Şifreyi Göster"));

    // This eye shows only the current password. The other two fields have to stay hidden, and the
    // tooltip now names the opposite action.
    currentEye->trigger();
    QCOMPARE(current->echoMode(), QLineEdit::Normal);
    QCOMPARE(next->echoMode(), QLineEdit::Password);
    QCOMPARE(confirm->echoMode(), QLineEdit::Password);
    QCOMPARE(currentEye->toolTip(), QStringLiteral("Şifreyi Gizle"));

    // One eye serves both the new password and its repetition, so the two fields have to change
    // together in both directions.
    newEye->trigger();
    QCOMPARE(next->echoMode(), QLineEdit::Normal);
    QCOMPARE(confirm->echoMode(), QLineEdit::Normal);
    QCOMPARE(newEye->toolTip(), QStringLiteral("Şifreyi Gizle"));
    newEye->trigger();
    QCOMPARE(next->echoMode(), QLineEdit::Password);
    QCOMPARE(confirm->echoMode(), QLineEdit::Password);
    // The current password is still visible from its own eye, so the two switches keep separate
    // states.
    QCOMPARE(current->echoMode(), QLineEdit::Normal);
}

void TestProfileDialogs::screenshots()
{
    for (const bool dark : {true, false}) {
        // The theme is set before the fixture is built, so the dialogs are created under the look
        // they are pictured in.
        applyTheme(*qApp, themeFor(dark));
        DialogFixture f;
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ProfileDialog *profile = f.openProfile();
        // The picture is taken only once the window is really on screen, since one taken earlier
        // could miss the finished layout.
        QVERIFY(QTest::qWaitForWindowExposed(profile));
        QVERIFY(saveTestPicture(profile, QStringLiteral("profile-") + look));
        // Both checks return lists of findings, which are joined. An empty result means neither
        // found anything, and otherwise the failure message shows the entries.
        QCOMPARE(cutTexts(profile) + overlappingButtons(profile), QStringList());
        profile->close();
        ChangePasswordDialog *password = f.openPassword();
        QVERIFY(QTest::qWaitForWindowExposed(password));
        QVERIFY(saveTestPicture(password, QStringLiteral("password-") + look));
        QCOMPARE(cutTexts(password) + overlappingButtons(password), QStringList());
        password->close();
    }
    // The theme belongs to the whole application, so the dark one set in initTestCase is put back
    // after the light round.
    applyTheme(*qApp, themeFor(true));
}

KORVANE_TEST_MAIN(TestProfileDialogs)

} // namespace tst_profiledialogs
#include "tst_profiledialogs.moc"
