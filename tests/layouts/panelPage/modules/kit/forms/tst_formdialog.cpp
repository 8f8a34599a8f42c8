// The form-dialog base with a small dialog of two text fields, a choice and a box kept off:
// Escape and "Vazgeç" on a clean and a changed form, the discard question's two answers, the
// lock while the save runs, the first invalid field, the answer of the operation, a click
// beside the card, and a dialog closed or deleted while its request runs.
#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include "cli/panelCli/panelTestSupport.h"
#include "colors/themeApplier.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/pictureChecks.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace tst_formdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

using OutsideClick = FormDialogOptions::OutsideClick;

// Stands for the controller's operation: it answers when the test says so.
class Gate final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // The value sent becomes the result of ProbeDialog::send(): true for an operation that is
    // done, false for one that was refused.
    void answered(bool done);
};

// Some tests fill this by position, as outsideClick, cancelAsks and lockTexts. A new member
// belongs after those three, otherwise the positional values land in the wrong fields.
struct ProbeSetup
{
    OutsideClick outsideClick = OutsideClick::Closes;
    bool cancelAsks = true;
    bool lockTexts = true;
    bool keyboardShortcuts = true;
    bool escapeAsks = true;
    bool problemsAsErrors = false;
    bool leadingButton = false; // a button above the fields, first in Tab order
};

class ProbeDialog final : public FormDialog
{
public:
    // optionsFor() is static because its result is needed for the base class, before any member of
    // this class exists.
    ProbeDialog(WorkspaceCore &core, Gate &gate, int &sends, ProbeSetup setup, QWidget *context)
        : FormDialog(core, optionsFor(setup), context), m_gate(&gate), m_sends(&sends),
          m_problemsAsErrors(setup.problemsAsErrors)
    {
        // Added ahead of the fields, so it comes first in the layout and in the Tab order. A form
        // that simply focused its first child would land on this button instead of on an input.
        if (setup.leadingButton) {
            auto *button = new QPushButton(QStringLiteral("Şablondan Doldur"), formContent());
            button->setObjectName(QStringLiteral("probeLeading"));
            formLayout()->addWidget(button);
        }
        m_first = field(QStringLiteral("probeFirst"), QStringLiteral("Birinci"));
        m_second = field(QStringLiteral("probeSecond"), QStringLiteral("İkinci"));
        m_choice = new QComboBox(formContent());
        m_choice->setObjectName(QStringLiteral("probeChoice"));
        m_choice->addItems({QStringLiteral("Bir"), QStringLiteral("İki")});
        formLayout()->addWidget(m_choice);
        m_keptOff = new QCheckBox(QStringLiteral("Kapalı"), formContent());
        // Off before any save begins. The lock during a save has to remember this, or unlocking
        // would switch on a box that the form had switched off.
        m_keptOff->setEnabled(false);
        formLayout()->addWidget(m_keptOff);
        m_first->setText(QStringLiteral("Ada"));
        m_second->setText(QStringLiteral("Bora"));
        // Declares the present values the clean state. It has to follow the two setText() calls,
        // so that "Ada" and "Bora" are the starting point and not changes the user would be asked
        // about.
        markClean();
    }

    PanelTextField *first() const { return m_first; }
    PanelTextField *second() const { return m_second; }
    QComboBox *choice() const { return m_choice; }
    QCheckBox *keptOff() const { return m_keptOff; }

protected:
    // What counts as the form's content when it is compared with the clean state. An input missing
    // from this list can be changed without the form noticing, and the kept-off box is such a one.
    QStringList formState() const override { return {m_first->text(), m_second->text(), m_choice->currentText()}; }

    // Checked from top to bottom, and the first problem found is returned, so with both fields
    // empty the message names the first one. The widget in the problem is the one to focus, and
    // the last value picks an error notice over a warning. No problem lets the save go on to
    // send().
    std::optional<FormProblem> formProblem() const override
    {
        if (m_first->text().trimmed().isEmpty())
            return FormProblem{QStringLiteral("Eksik Bilgi"), QStringLiteral("Birinci zorunludur."), m_first,
                               m_problemsAsErrors};
        if (m_second->text().trimmed().isEmpty())
            return FormProblem{QStringLiteral("Eksik Bilgi"), QStringLiteral("İkinci zorunludur."), m_second,
                               m_problemsAsErrors};
        return std::nullopt;
    }

    // The counter goes up before the coroutine is suspended, so a test can see that the operation
    // was reached while the answer is still open. It then waits for the gate and returns the value
    // sent.
    QCoro::Task<bool> send() override
    {
        ++*m_sends;
        // Copied into the coroutine's own frame. After the wait begins, nothing here reads a
        // member of the dialog, which may be deleted before the answer comes.
        Gate *gate = m_gate;
        co_return co_await qCoro(gate, &Gate::answered);
    }

private:
    static FormDialogOptions optionsFor(const ProbeSetup &setup)
    {
        FormDialogOptions options;
        options.objectName = QStringLiteral("probeDialog");
        options.title = QStringLiteral("Deneme Formu");
        options.shape = formDialogShape(420, 600);
        options.fitHeight = 400;
        options.saveText = QStringLiteral("Kaydet");
        options.saveName = QStringLiteral("probeSave");
        options.cancelName = QStringLiteral("probeCancel");
        options.outsideClick = setup.outsideClick;
        options.cancelAsks = setup.cancelAsks;
        options.lockTexts = setup.lockTexts;
        options.keyboardShortcuts = setup.keyboardShortcuts;
        options.escapeAsks = setup.escapeAsks;
        return options;
    }

    // The object name goes on the PanelTextField and not on the line edit inside it. The focus
    // checks in the tests therefore look at the name of the focused widget's parent.
    PanelTextField *field(const QString &name, const QString &label)
    {
        PanelTextFieldOptions options;
        options.label = label;
        auto *text = new PanelTextField(options, formContent());
        text->setObjectName(name);
        formLayout()->addWidget(text);
        return text;
    }

    // The gate and the counter are borrowed from the fixture and must outlive the dialog. The
    // counter lives outside so that it can still be read once the dialog is gone.
    Gate *m_gate;
    int *m_sends;
    bool m_problemsAsErrors = false;
    PanelTextField *m_first = nullptr;
    PanelTextField *m_second = nullptr;
    QComboBox *m_choice = nullptr;
    QCheckBox *m_keptOff = nullptr;
};

struct Fixture : PanelFixture
{
    explicit Fixture(ProbeSetup setup = {})
    {
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dialog = new ProbeDialog(panel->core(), gate, sends, setup, &window);
        // Set before the dialog opens, so that the discard question goes to the recording
        // confirmer, which answers at once from its queue and keeps the texts it was asked with.
        dialog->setConfirmer(&discard);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    // Deletes the dialog while the gate, the counter and the confirmer it uses still exist, as
    // members are destroyed after this body. If the dialog has already deleted itself, the pointer
    // is null and the delete does nothing.
    ~Fixture() { delete dialog.data(); }

    // Replaces the text instead of adding to it, and types the new one key by key as a user would.
    // An empty text just leaves the field cleared.
    static void type(PanelTextField *field, const QString &text)
    {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // A dialog that has closed may be hidden and awaiting deletion or already deleted, and both
    // count. The null test must come first.
    bool closed() const { return !dialog || !dialog->isVisible(); }

    // Save clicked; true once the operation was reached.
    bool startSaving()
    {
        dialog->saveButton()->click();
        // Waits for a count of exactly one, so this serves the first save of a fixture. answer()
        // checks its second attempt by itself.
        return waitUntil([&] { return sends == 1 && dialog->saving(); });
    }

    QWidget window;
    Gate gate;
    int sends = 0;
    RecordingConfirmer discard;
    // Becomes null by itself when the dialog is deleted. Tests that expect the dialog to close
    // look at closed() before they touch it through this pointer.
    QPointer<ProbeDialog> dialog;
};

} // namespace

class TestFormDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void leaving_data();
    void leaving();
    void lockedWhileSaving_data();
    void lockedWhileSaving();
    void withoutShortcuts();
    void escapeWithoutQuestion();
    void problemAsError();
    void opensWithTheCaretInTheFirstInput_data();
    void opensWithTheCaretInTheFirstInput();
    void firstInvalidFieldFocused_data();
    void firstInvalidFieldFocused();
    void answer_data();
    void answer();
    void goneWhileSaving_data();
    void goneWhileSaving();
    void clickBeside_data();
    void clickBeside();
    void screenshot();
};

void TestFormDialog::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestFormDialog::leaving_data()
{
    QTest::addColumn<bool>("byEscape"); // else "Vazgeç"
    QTest::addColumn<QString>("typed"); // into the first field; empty: untouched
    QTest::addColumn<bool>("cancelAsks");
    QTest::addColumn<int>("answer"); // to the discard question: 1 discard, 0 stay
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Esc, clean: closes at once") << true << QString() << true << 0 << false << true;
    QTest::newRow("Vazgeç, clean: closes at once") << false << QString() << true << 0 << false << true;
    // The trailing blank is not a change, although formState() hands over the text without
    // trimming it. The form closes without a question.
    QTest::newRow("Esc, changed back: clean") << true << QStringLiteral("Ada ") << true << 0 << false << true;
    QTest::newRow("Esc, dirty, stay") << true << QStringLiteral("Cem") << true << 0 << true << false;
    QTest::newRow("Vazgeç, dirty, stay") << false << QStringLiteral("Cem") << true << 0 << true << false;
    QTest::newRow("Esc, dirty, discard") << true << QStringLiteral("Cem") << true << 1 << true << true;
    QTest::newRow("Vazgeç, dirty, discard") << false << QStringLiteral("Cem") << true << 1 << true << true;
    QTest::newRow("Vazgeç that does not ask, dirty") << false << QStringLiteral("Cem") << false << 0 << false << true;
    // cancelAsks covers only the "Vazgeç" button. Escape has its own switch, escapeAsks, which
    // stays on here, so the same changed form still asks when left by key.
    QTest::newRow("Esc where Vazgeç does not ask, dirty")
        << true << QStringLiteral("Cem") << false << 0 << true << false;
}

// A form whose screen has no keyboard shortcuts: Ctrl+S does nothing, and Escape closes even a
// changed form without the question, though never while the request runs.
void TestFormDialog::withoutShortcuts()
{
    ProbeSetup setup;
    setup.cancelAsks = false;
    setup.keyboardShortcuts = false;
    {
        // The block ends this fixture before the next one is built, so the second half starts with
        // a fresh dialog and a counter at zero.
        Fixture f(setup);
        Fixture::type(f.dialog->first(), QStringLiteral("Cem"));
        QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        flushEvents();
        QCOMPARE(f.sends, 0);
        QVERIFY(f.notifier.notices.isEmpty());
        QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return f.closed(); }));
        QVERIFY(f.discard.asked.isEmpty());
    }
    Fixture f(setup);
    Fixture::type(f.dialog->second(), QStringLiteral("Cem"));
    QVERIFY(f.startSaving());
    // The shortcuts are off and the form is changed, the case that closed at once above. Now the
    // running request holds the dialog open until the gate answers.
    QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_Escape);
    flushEvents();
    QVERIFY(!f.closed());
    Q_EMIT f.gate.answered(true);
    QVERIFY(waitUntil([&] { return f.closed(); }));
}

// Shortcuts without the discard question: Ctrl+S saves, Escape closes a changed form at once,
// but never while the request runs.
void TestFormDialog::escapeWithoutQuestion()
{
    ProbeSetup setup;
    setup.cancelAsks = false;
    setup.escapeAsks = false;
    {
        Fixture f(setup);
        Fixture::type(f.dialog->first(), QStringLiteral("Cem"));
        QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return f.closed(); }));
        QVERIFY(f.discard.asked.isEmpty());
        QCOMPARE(f.sends, 0);
    }
    Fixture f(setup);
    Fixture::type(f.dialog->first(), QStringLiteral("Cem"));
    // Ctrl+S still works in this setup, because only the question on leaving was switched off.
    // That is the difference from a form without any shortcuts.
    QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitUntil([&] { return f.sends == 1 && f.dialog->saving(); }));
    QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_Escape);
    flushEvents();
    QVERIFY(!f.closed());
    Q_EMIT f.gate.answered(true);
    QVERIFY(waitUntil([&] { return f.closed(); }));
    QVERIFY(f.discard.asked.isEmpty());
}

// A form may report its problem as an error notice; the field still gets the focus.
void TestFormDialog::problemAsError()
{
    ProbeSetup setup;
    setup.problemsAsErrors = true;
    Fixture f(setup);
    Fixture::type(f.dialog->second(), QString());
    f.dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Error, QStringLiteral("Eksik Bilgi"), QStringLiteral("İkinci zorunludur.")}}));
    // The notice can be there before the focus has moved, hence a second wait. The focused widget
    // is the inner line edit, and there may be none for a moment, so the pointers are tested
    // first.
    QVERIFY(waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->parentWidget() && focus->parentWidget()->objectName() == QLatin1String("probeSecond");
    }));
    QCOMPARE(f.sends, 0);
}

void TestFormDialog::leaving()
{
    QFETCH(bool, byEscape);
    QFETCH(QString, typed);
    QFETCH(bool, cancelAsks);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    Fixture f(ProbeSetup{OutsideClick::Closes, cancelAsks, true});
    if (!typed.isEmpty())
        Fixture::type(f.dialog->first(), typed);
    f.discard.answers = {answer == 1};
    if (byEscape)
        QTest::keyClick(f.dialog->first()->lineEdit(), Qt::Key_Escape);
    else
        QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
    // The wait covers both the closing and the question. Events are then processed once more and
    // both are checked again, so that a dialog which closes a little too late or asks a second
    // time is still caught.
    QVERIFY(waitUntil([&] { return f.closed() == closes && f.discard.asked.size() == (asked ? 1 : 0); }));
    flushEvents();
    QCOMPARE(f.closed(), closes);
    QCOMPARE(f.discard.asked.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.discard.asked.front().title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
        QCOMPARE(f.discard.asked.front().cancelText, QStringLiteral("Forma Dön"));
        QCOMPARE(f.discard.asked.front().confirmText, QStringLiteral("Değişiklikleri Kaybet"));
    }
    // Staying must leave the typed text in place. A closed dialog may already be deleted, so the
    // field is read only on this path.
    if (!closes)
        QCOMPARE(f.dialog->first()->text(), typed);
    QCOMPARE(f.sends, 0);
}

void TestFormDialog::lockedWhileSaving_data()
{
    QTest::addColumn<bool>("lockTexts");
    QTest::newRow("texts locked") << true;
    QTest::newRow("texts stay editable") << false;
}

void TestFormDialog::lockedWhileSaving()
{
    QFETCH(bool, lockTexts);
    Fixture f(ProbeSetup{OutsideClick::Closes, true, lockTexts});
    Fixture::type(f.dialog->second(), QStringLiteral("Cem"));
    QVERIFY(f.startSaving());
    // The reference stays good through the whole test because the gate answers false in the end,
    // and a refused save leaves the dialog open.
    ProbeDialog &d = *f.dialog;
    QVERIFY(!d.saveButton()->isEnabled());
    QCOMPARE(d.saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!d.cancelButton()->isEnabled());
    QVERIFY(!d.choice()->isEnabled());
    // The lock treats inputs in two ways: the choice is disabled in both rows, while the texts
    // become read-only just when lockTexts asks for it.
    QCOMPARE(d.first()->lineEdit()->isReadOnly(), lockTexts);
    QVERIFY(d.keyboardScope()->isBusy());

    // A second save by click, Ctrl+S or call, and Escape on the changed form: nothing.
    d.saveButton()->click();
    QTest::keyClick(d.first()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    // A direct call does not pass through the disabled button or the keyboard scope, so save()
    // itself has to turn down a second run.
    d.save();
    QTest::keyClick(d.first()->lineEdit(), Qt::Key_Escape);
    flushEvents();
    QCOMPARE(f.sends, 1);
    QVERIFY(f.discard.asked.isEmpty());
    QVERIFY(!f.closed());

    // A refusal ends the save without closing, and each thing that was locked has to come back:
    // the button with its first text, the choice, and the texts.
    Q_EMIT f.gate.answered(false);
    QVERIFY(waitUntil([&] { return !d.saving(); }));
    QVERIFY(d.saveButton()->isEnabled());
    QCOMPARE(d.saveButton()->text(), QStringLiteral("Kaydet"));
    QVERIFY(d.cancelButton()->isEnabled());
    QVERIFY(d.choice()->isEnabled());
    QVERIFY(!d.first()->lineEdit()->isReadOnly());
    // What the form kept off before the lock stays off after it.
    QVERIFY(!d.keptOff()->isEnabled());
}

void TestFormDialog::opensWithTheCaretInTheFirstInput_data()
{
    QTest::addColumn<bool>("leadingButton");
    QTest::newRow("fields only") << false;
    QTest::newRow("a button before the fields") << true;
}

// A form opened (as Ctrl+N opens it) takes typing at once: the focus is in its first input, not
// on the dialog or a button before the fields.
void TestFormDialog::opensWithTheCaretInTheFirstInput()
{
    QFETCH(bool, leadingButton);
    ProbeSetup setup;
    setup.leadingButton = leadingButton;
    Fixture f(setup);
    // Asks the dialog for its own focus widget, not the application for the focused one, so the
    // check does not depend on which window is active.
    QCOMPARE(f.dialog->focusWidget(), f.dialog->first()->lineEdit());
}

void TestFormDialog::firstInvalidFieldFocused_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("both empty: the first")
        << QString() << QString() << QStringLiteral("Birinci zorunludur.") << QStringLiteral("probeFirst");
    QTest::newRow("second blank") << QStringLiteral("Ada") << QStringLiteral("  ")
                                  << QStringLiteral("İkinci zorunludur.") << QStringLiteral("probeSecond");
}

void TestFormDialog::firstInvalidFieldFocused()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    Fixture f;
    Fixture::type(f.dialog->first(), first);
    Fixture::type(f.dialog->second(), second);
    // The focus is moved away from both text fields first. Finding it in the expected field
    // afterwards then proves that the failed save put it there.
    f.dialog->choice()->setFocus();
    QTest::keyClick(f.dialog->choice(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, QStringLiteral("Eksik Bilgi"), message}}));
    QVERIFY(waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->parentWidget() && focus->parentWidget()->objectName() == focused;
    }));
    QCOMPARE(f.sends, 0);
    QVERIFY(!f.dialog->saving());
    QVERIFY(!f.closed());
}

void TestFormDialog::answer_data()
{
    QTest::addColumn<bool>("done");
    QTest::newRow("saved or kept in the outbox: closes") << true;
    QTest::newRow("refused: stays open with the input") << false;
}

void TestFormDialog::answer()
{
    QFETCH(bool, done);
    Fixture f;
    // Attached before the save starts, because the dialog may be gone once it has been accepted.
    // The spy keeps its own count, which can still be read then.
    QSignalSpy accepted(f.dialog.data(), &QDialog::accepted);
    Fixture::type(f.dialog->second(), QStringLiteral("Cem"));
    QVERIFY(f.startSaving());
    Q_EMIT f.gate.answered(done);
    // closed() stands first on purpose of order: if the dialog has been deleted, the second half
    // would reach through a null pointer.
    QVERIFY(waitUntil([&] { return f.closed() || !f.dialog->saving(); }));
    flushEvents();
    QCOMPARE(f.closed(), done);
    QCOMPARE(accepted.size(), done ? 1 : 0);
    if (!done) {
        QCOMPARE(f.dialog->second()->text(), QStringLiteral("Cem"));
        // The same dialog may try again.
        QVERIFY(f.dialog->saveButton()->isEnabled());
        f.dialog->saveButton()->click();
        // The second request is left unanswered, and the fixture then deletes the dialog in the
        // middle of it.
        QVERIFY(waitUntil([&] { return f.sends == 2; }));
    }
}

void TestFormDialog::goneWhileSaving_data()
{
    QTest::addColumn<bool>("deleted"); // else closed, deleted later
    QTest::newRow("deleted") << true;
    QTest::newRow("closed") << false;
}

void TestFormDialog::goneWhileSaving()
{
    QFETCH(bool, deleted);
    Fixture f;
    QVERIFY(f.startSaving());
    if (deleted)
        delete f.dialog.data();
    else
        f.dialog->reject();
    // After a plain close the deletion comes later, through the event loop, so the test waits
    // until the pointer is null. From there both rows are in the same position: the request is
    // running and its dialog no longer exists.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    // The answer arrives for a dialog that is gone. Whatever follows the wait in the save must
    // notice this and leave the dialog's widgets alone, and nothing may be sent again.
    Q_EMIT f.gate.answered(true);
    flushEvents();
    QCOMPARE(f.sends, 1);
}

void TestFormDialog::clickBeside_data()
{
    // Carried as a plain int and cast back in the test, which spares the nested enum a
    // registration with Qt's meta-type system.
    QTest::addColumn<int>("outsideClick");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("closes");
    QTest::newRow("closes, idle") << int(OutsideClick::Closes) << false << true;
    QTest::newRow("closes, even while saving") << int(OutsideClick::Closes) << true << true;
    QTest::newRow("when idle, idle") << int(OutsideClick::ClosesWhenIdle) << false << true;
    QTest::newRow("when idle, while saving") << int(OutsideClick::ClosesWhenIdle) << true << false;
    QTest::newRow("ignored") << int(OutsideClick::Ignored) << false << false;
}

void TestFormDialog::clickBeside()
{
    QFETCH(int, outsideClick);
    QFETCH(bool, busy);
    QFETCH(bool, closes);
    Fixture f(ProbeSetup{OutsideClick(outsideClick), true, true});
    // The form is changed on purpose of the last check: on a clean form the missing question would
    // prove nothing.
    Fixture::type(f.dialog->first(), QStringLiteral("Cem"));
    if (busy)
        QVERIFY(f.startSaving());
    // The point lies in the dialog's corner, outside the card, so the dialog widget itself
    // receives the click as one beside the form.
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(3, 3));
    flushEvents();
    QCOMPARE(f.closed(), closes);
    // A click beside never asks.
    QVERIFY(f.discard.asked.isEmpty());
    // Lets the waiting request finish before the fixture goes. The dialog may have closed by then,
    // so the signal is sent through the gate, which the fixture owns.
    if (busy)
        Q_EMIT f.gate.answered(false);
}

void TestFormDialog::screenshot()
{
    Fixture f;
    flushEvents();
    QVERIFY(saveTestPicture(f.dialog, QStringLiteral("form-dialog-probe")));
    // The two lists are joined and compared with an empty one, so a failure prints what was found
    // and not just that something was.
    QCOMPARE(cutTexts(f.dialog) + overlappingButtons(f.dialog), QStringList());
}

KORVANE_TEST_MAIN(TestFormDialog)

} // namespace tst_formdialog
#include "tst_formdialog.moc"
