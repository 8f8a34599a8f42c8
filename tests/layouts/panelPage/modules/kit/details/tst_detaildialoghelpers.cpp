// The detail-dialog helpers: the reason prompt's minimum (a short reason is refused with a
// notice, a blank one is giving up, neither gets through), the confirmation's texts, the action
// row built from what a status offers, a section's fields, and the prompter a test can swap in.
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tst_detaildialoghelpers {

using namespace korvane;
using namespace korvane::test;

namespace {

// The accounting screens' room: the module fixture on the morning their dates were written for.
struct AccountingScreenFixture : ModuleTestFixture
{
    // The base class has been constructed by the time this body runs, so its clock exists and can
    // be moved. Code that reads the fixture's clock then sees the same day on every run.
    AccountingScreenFixture() { clock.set(kFifthOfMarch); }
};

} // namespace

namespace {

// Runs the prompt to its end and returns what the caller of askReason() would get. The answer
// comes from the list queued in f.prompter, so that list has to be filled before this is called,
// and no dialog waits for a user.
std::optional<QString> asked(AccountingScreenFixture &f, ReasonPrompt prompt)
{
    return awaitTask(askReason(f.prompter, f.panel->core(), std::move(prompt)));
}

} // namespace

class TestDetailDialogHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reasonMinimum_data();
    void reasonMinimum();
    void reasonRefusalOfTheDialog();
    void confirmationTexts();
    void actionsOfferedOnly();
    void sectionFields();
    void prompterSwapped();
};

// Two kinds of "nothing" are kept apart in these columns: an empty optional means that no reason
// was given and the action must not go on, while an optional holding an empty string is an
// accepted, empty note.
void TestDetailDialogHelpers::reasonMinimum_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<std::optional<QString>>("reason");
    QTest::addColumn<bool>("refused");

    QTest::newRow("cancelled") << 3 << std::optional<QString>() << std::optional<QString>() << false;
    // Three blanks would reach the minimum of 3 if the raw length counted. They are trimmed to
    // nothing first, and nothing is treated like a cancelled prompt, without a notice.
    QTest::newRow("blank is giving up") << 3 << std::optional<QString>(QStringLiteral("   "))
                                        << std::optional<QString>() << false;
    // " ab " has four characters, but two after trimming, which is below 3. Something was typed,
    // so unlike the blank answer this one earns a warning.
    QTest::newRow("too short") << 3 << std::optional<QString>(QStringLiteral(" ab ")) << std::optional<QString>()
                               << true;
    // Trimming takes the line break at the end along with the blanks, and the blank between the
    // two words stays.
    QTest::newRow("long enough, trimmed") << 3 << std::optional<QString>(QStringLiteral("  Hatalı fiyat \n"))
                                          << std::optional<QString>(QStringLiteral("Hatalı fiyat")) << false;
    // With a minimum of 0 the empty answer goes through as a reason. A caller must therefore test
    // whether the optional holds a value, not whether the text is empty.
    QTest::newRow("optional note left empty")
        << 0 << std::optional<QString>(QString()) << std::optional<QString>(QString()) << false;
    QTest::newRow("optional, cancelled") << 0 << std::optional<QString>() << std::optional<QString>() << false;
}

void TestDetailDialogHelpers::reasonMinimum()
{
    QFETCH(int, minimum);
    QFETCH(std::optional<QString>, answer);
    QFETCH(std::optional<QString>, reason);
    QFETCH(bool, refused);
    AccountingScreenFixture f;
    // One answer is queued for the one question expected. The size check further down would show a
    // prompt that asked again after a refusal.
    f.prompter.answers = {answer};
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Kaydı Geri Al");
    prompt.label = QStringLiteral("Geri alma nedeni");
    prompt.minimumLength = minimum;

    QCOMPARE(asked(f, prompt), reason);
    // The question carries the minimum, for a dialog that holds the user until it is reached.
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked.front().title, QStringLiteral("Kaydı Geri Al"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Geri alma nedeni"));
    QCOMPARE(f.prompter.asked.front().minimumLength, minimum);
    // Without refusal texts of its own the prompt falls back to these: its own title, and a
    // sentence naming the minimum. The 3 can be fixed here because the one refused row has that
    // minimum.
    const QList<Notice> refusal = {
        {NoticeType::Warning, QStringLiteral("Kaydı Geri Al"), QStringLiteral("Neden en az 3 karakter olmalıdır.")}};
    // The rows that are not refused compare with an empty list, which proves that cancelling,
    // giving up and a good reason all pass silently.
    QCOMPARE(f.notifier.notices, refused ? refusal : QList<Notice>());
    // Nothing left the computer, whatever the answer.
    QVERIFY(f.changes().isEmpty());
}

// No minimum is set on this prompt, and "ab" is refused all the same, so the default minimum is
// above two characters. The prompt's own refusal title and text take the place of the general
// ones.
void TestDetailDialogHelpers::reasonRefusalOfTheDialog()
{
    AccountingScreenFixture f;
    f.prompter.answers = {QStringLiteral("ab")};
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Geri Alma Nedeni");
    prompt.label = QStringLiteral("Neden *");
    prompt.refusalTitle = QStringLiteral("Geri Alma Nedeni Gerekli");
    prompt.refusalText = QStringLiteral("İşletme kaydını geri alma nedenini en az 3 karakter ile yazın.");

    QCOMPARE(asked(f, prompt), std::optional<QString>());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Geri Alma Nedeni Gerekli"));
    QCOMPARE(f.notifier.notices.front().message,
             QStringLiteral("İşletme kaydını geri alma nedenini en az 3 karakter ile yazın."));
}

void TestDetailDialogHelpers::confirmationTexts()
{
    AccountingScreenFixture f;
    // The answers are used up in order: the first confirmation gets yes and the second no, which
    // shows that the result is passed on and not merely assumed.
    f.confirmer.answers = {true, false};
    QVERIFY(awaitTask(confirmAction(f.confirmer, QStringLiteral("Kaydı Geri Al"), QStringLiteral("Kayıt silinmez."),
                                    QStringLiteral("Geri Alınsın mı?"))));
    QVERIFY(!awaitTask(confirmAction(f.confirmer, QStringLiteral("Kaydı Geri Al"), QStringLiteral("Kayıt silinmez."),
                                     QStringLiteral("Geri Alınsın mı?"))));
    QCOMPARE(f.confirmer.asked.size(), 2);
    // The arguments of confirmAction() are the button's text, the message and the title, in that
    // order. All three are strings, so a swapped pair would compile, and the comparisons below are
    // what would catch it.
    const ConfirmRequest &request = f.confirmer.asked.front();
    QCOMPARE(request.title, QStringLiteral("Geri Alınsın mı?"));
    QCOMPARE(request.message, QStringLiteral("Kayıt silinmez."));
    QCOMPARE(request.confirmText, QStringLiteral("Kaydı Geri Al"));
    QCOMPARE(request.cancelText, QStringLiteral("Vazgeç"));
}

void TestDetailDialogHelpers::actionsOfferedOnly()
{
    // The host is the parent given for the buttons, and the pointers in the returned map are good
    // only as long as it lives.
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    QStringList clicked;
    // An action holds its key, label, icon, button style, object name and handler. The key is what
    // the status table refers to, and the handlers here write the key down so that a click can be
    // traced to its action.
    const std::vector<DetailAction> actions = {{QStringLiteral("post"), QStringLiteral("İşle"), QIcon(),
                                                QStringLiteral("filled"), QStringLiteral("demoPost"),
                                                [&clicked] { clicked.append(QStringLiteral("post")); }},
                                               {QStringLiteral("reverse"), QStringLiteral("Geri Al"), QIcon(),
                                                QStringLiteral("outlined"), QStringLiteral("demoReverse"),
                                                [&clicked] { clicked.append(QStringLiteral("reverse")); }},
                                               {QStringLiteral("delete"), QStringLiteral("Sil"), QIcon(),
                                                QStringLiteral("text"), QStringLiteral("demoDelete"),
                                                [&clicked] { clicked.append(QStringLiteral("delete")); }}};
    // DRAFT names delete before post, the reverse of their order in the list above. That lets the
    // checks of the row tell which of the two orders wins.
    const std::vector<StatusActions> table = {{QStringLiteral("DRAFT"), {"delete", "post"}},
                                              {QStringLiteral("POSTED"), {"reverse"}}};

    std::map<QString, QPushButton *> shown =
        addDetailActions(row, actions, actionsForStatus(table, QStringLiteral("DRAFT")), &host);
    // The order of the actions, not of the offer.
    QCOMPARE(row->count(), 2);
    QCOMPARE(row->itemAt(0)->widget()->objectName(), QStringLiteral("demoPost"));
    QCOMPARE(row->itemAt(1)->widget()->objectName(), QStringLiteral("demoDelete"));
    // Looked up with count() because operator[] on a map would insert a null button for the
    // missing key and so change what is being checked.
    QVERIFY(!shown.count(QStringLiteral("reverse")));
    QCOMPARE(shown[QStringLiteral("post")]->property("panelButton").toString(), QStringLiteral("filled"));
    shown[QStringLiteral("delete")]->click();
    QCOMPARE(clicked, QStringList{QStringLiteral("delete")});

    // A status written otherwise offers nothing.
    QWidget other;
    auto *none = new QHBoxLayout(&other);
    // DRAFT_COPY begins with a known status, so a lookup by prefix would find buttons here. The
    // match has to be exact, and an empty offer leaves both the map and the layout empty.
    QVERIFY(addDetailActions(none, actions, actionsForStatus(table, QStringLiteral("DRAFT_COPY")), &other).empty());
    QCOMPARE(none->count(), 0);
}

void TestDetailDialogHelpers::sectionFields()
{
    QWidget host;
    QWidget *section = detailSection(QStringLiteral("Belge"),
                                     {{QStringLiteral("Tedarikçi"), QStringLiteral("Kuzey Kağıt A.Ş.")},
                                      {QStringLiteral("Durum"), QStringLiteral("Taslak")}},
                                     &host);
    QStringList texts;
    // Collects the labels in the order of the widget tree, so the comparison covers the heading,
    // then caption and value by turns, and would also show a label too many.
    for (const QLabel *label : section->findChildren<QLabel *>())
        texts.append(label->text());
    QCOMPARE(texts, (QStringList{"Belge", "Tedarikçi", "Kuzey Kağıt A.Ş.", "Durum", "Taslak"}));
}

void TestDetailDialogHelpers::prompterSwapped()
{
    RecordingPrompter chosen;
    chosen.answers = {QStringLiteral("testin")};
    auto owned = std::make_unique<RecordingPrompter>();
    // The raw pointer is taken before ownership moves into the switchable prompter, which keeps
    // the object alive to the end of this test.
    RecordingPrompter *ownPtr = owned.get();
    ownPtr->answers = {QStringLiteral("ekranın")};
    SwitchablePrompter prompts(std::move(owned));
    TextPrompter &held = prompts; // what a dialog keeps

    // The chosen prompter is only pointed to, not owned. It is declared before prompts and
    // therefore outlives it. The reference held from before the switch must follow it, because a
    // dialog keeps that reference for its whole life.
    prompts.choose(&chosen);
    QCOMPARE(awaitTask(held.ask(TextPromptRequest())), std::optional<QString>(QStringLiteral("testin")));
    // Null means going back to the prompter handed over at construction. The sizes below confirm
    // that the two questions went one to each prompter.
    prompts.choose(nullptr);
    QCOMPARE(awaitTask(held.ask(TextPromptRequest())), std::optional<QString>(QStringLiteral("ekranın")));
    QCOMPARE(chosen.asked.size(), 1);
    QCOMPARE(ownPtr->asked.size(), 1);
}

KORVANE_TEST_MAIN(TestDetailDialogHelpers)

} // namespace tst_detaildialoghelpers
#include "tst_detaildialoghelpers.moc"
