// The panel kit: module header, states, badge, primary button, keyboard scope of a form
// dialog, and how a sample form looks in both themes.
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/primaryActionKey.h"
#include "components/noticeComponent/korvaneNotice.h"

#include "colors/themaColor.h"
#include "colors/themeApplier.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_panelcomponents {

using namespace korvane;

namespace {

// Answers the discard question as told and remembers what it was asked.
class ScriptedConfirmer final : public Confirmer
{
public:
    // The body has no co_await and a QCoro task starts running as soon as it is called, so the
    // answer is ready before confirm() returns. That is why the tests can check asked and the
    // cancel counter right after the key press, without waiting.
    QCoro::Task<bool> confirm(ConfirmRequest request) override
    {
        asked.append(request);
        co_return answer;
    }
    QList<ConfirmRequest> asked;
    // False means "stay in the form", so a test that wants the form discarded has to set this
    // before it sends Escape.
    bool answer = false;
};

// A form dialog as module screens build one: a field, the scope, save and cancel counters.
struct FormDialog
{
    // The callbacks capture this, so a FormDialog must stay where it was built: copying or moving
    // it would leave them counting in the old object. The tests hold it as a local variable for
    // that reason. A null confirmer is passed on as it is.
    explicit FormDialog(Confirmer *confirmer)
    {
        auto *layout = new QVBoxLayout(dialog);
        PanelTextFieldOptions options;
        options.label = QStringLiteral("Unvan");
        field = new PanelTextField(std::move(options));
        layout->addWidget(field);
        PanelFormKeyboardScopeOptions keys;
        // Saving only counts and leaves the dialog open, so saveKey can check that the dialog is
        // still visible after a save.
        keys.onSave = [this] { ++saves; };
        keys.onCancel = [this] {
            ++cancels;
            // The counter goes up before the dialog is rejected. Rejecting hides the dialog, and
            // the tests read that through isVisible(), while cancels tells them that the close
            // came through this callback.
            dialog->reject();
        };
        // Dirty means that the field holds any text now, not that it was edited: text typed and
        // deleted again counts as clean, and setText() is enough to make the form dirty.
        keys.isDirty = [this] { return !field->text().isEmpty(); };
        keys.confirmer = confirmer;
        scope = new PanelFormKeyboardScope(dialog, std::move(keys));
        dialog->resize(420, 200);
        dialog->show();
        // Showing a window does not promise that it becomes the active one. The tests follow this
        // with qWaitForWindowActive() before they send keys.
        dialog->activateWindow();
    }
    // The QPointer turns null if the dialog has been destroyed already, and deleting null does
    // nothing, so the dialog cannot be deleted twice. The field goes with the dialog, because the
    // layout made it a child.
    ~FormDialog() { delete dialog.data(); }

    // Member initialisers run before the constructor's body, so the dialog already exists when the
    // layout is built on it.
    QPointer<QDialog> dialog = new QDialog;
    PanelTextField *field = nullptr;
    PanelFormKeyboardScope *scope = nullptr;
    int saves = 0;
    int cancels = 0;
};

// Builds one page with the kit's main pieces for the screenshot test. The page belongs to the
// window, and widgets made here without a parent get one when they are added to a layout or handed
// to a kit widget. The callbacks are empty because nothing on this page is clicked.
QWidget *sampleForm(QWidget *window)
{
    auto *page = new QWidget(window);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    // An empty lambda still counts as an action. Without one the button would be disabled, as
    // primaryButtonWithoutActionIsDisabled shows, and the picture would show the wrong look.
    actionRow->addWidget(new PanelPrimaryButton(QStringLiteral("Yeni Hesap"), [] {}));
    column->addWidget(new PanelModuleHeader(panelIcon(PanelIconKind::Inbox, Qt::black),
                                            QStringLiteral("Banka Hesapları"),
                                            QStringLiteral("Firmanızın banka hesaplarını yönetin."),
                                            QStringLiteral("Hesap hareketleri sonraki sürümde gelecek."), actions));

    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(12);
    PanelTextFieldOptions iban;
    iban.label = QStringLiteral("IBAN");
    iban.hint = QStringLiteral("TR00 0000 0000 0000 0000 0000 00");
    iban.required = true;
    iban.kind = PanelInputKind::iban;
    PanelTextFieldOptions amount;
    amount.label = QStringLiteral("Açılış Bakiyesi");
    amount.hint = QStringLiteral("0,00");
    amount.suffixText = QStringLiteral("TL");
    amount.helperText = QStringLiteral("Virgülle ayırarak yazın.");
    amount.kind = PanelInputKind::money;
    auto *ibanField = new PanelTextField(std::move(iban));
    ibanField->setText(QStringLiteral("TR12 0001 0000 1234 5678 9012 34"));
    formColumn->addWidget(new PanelResponsiveFields({ibanField, new PanelTextField(std::move(amount))}));
    auto *badges = new QHBoxLayout;
    // The literals are plain char pointers holding UTF-8, so they go through fromUtf8(); reading
    // them as Latin-1 would garble letters such as İ and ı. Three of the texts also stand in
    // badgeColour_data, as orange, red and blue.
    for (const char *text : {"Aktif", "Bekliyor", "İptal Edildi", "Onaylandı"})
        badges->addWidget(new PanelStatusBadge(QString::fromUtf8(text)));
    // The stretch takes the free width, so the badges stay on the left and the two buttons move to
    // the right edge.
    badges->addStretch(1);
    auto *busy = new PanelPrimaryButton(QStringLiteral("Kaydet"), [] {});
    // This busy button stands beside an idle one with the same label, so both looks can be
    // compared in one picture.
    busy->setBusy(true);
    badges->addWidget(busy);
    badges->addWidget(new PanelPrimaryButton(QStringLiteral("Kaydet"), [] {}));
    formColumn->addLayout(badges);
    column->addWidget(new PanelCard(form));

    auto *states = new QHBoxLayout;
    states->setSpacing(14);
    states->addWidget(new PanelEmpty(panelIcon(PanelIconKind::Inbox, Qt::black), QStringLiteral("Hesap yok"),
                                     QStringLiteral("İlk banka hesabınızı ekleyin."), QStringLiteral("Hesap Ekle"),
                                     [] {}));
    states->addWidget(new PanelLoadingState(QStringLiteral("Yükleniyor"), QStringLiteral("Hesaplar getiriliyor.")));
    states->addWidget(
        new PanelErrorState(QStringLiteral("Bağlantı yok"), QStringLiteral("Sunucuya ulaşılamadı."), [] {}));
    column->addLayout(states);
    column->addWidget(new PanelOperationResultBanner(QStringLiteral("İşlem tamamlandı"),
                                                     QStringLiteral("Banka hesabı kaydedildi."), [] {}));
    // Takes the height left over at the bottom, so the cards above are not pulled apart to fill
    // the window.
    column->addStretch(1);
    return page;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// with the same name plus "_data". A new test has to be declared here to run, and each QFETCH must
// match a column's name and type exactly.
class TestPanelComponents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void moduleTopCompactRule_data();
    void moduleTopCompactRule();
    void moduleHeaderBreakpoint_data();
    void moduleHeaderBreakpoint();
    void partialNoteStrip_data();
    void partialNoteStrip();
    void badgeColour_data();
    void badgeColour();
    void primaryButtonLock_data();
    void primaryButtonLock();
    void primaryButtonBusy();
    void primaryButtonWithoutActionIsDisabled();
    void saveKey_data();
    void saveKey();
    void escapeOnDirtyFormAsks_data();
    void escapeOnDirtyFormAsks();
    void escapeWhileBusyDoesNothing();
    void escapeOnCleanFormCancelsAtOnce();
    void discardQuestionAsADialog();
    void emptyStateAction_data();
    void emptyStateAction();
    void errorStateRetries();
    void skeletonBars();
    void cardIsPaintedFromTheTheme_data();
    void cardIsPaintedFromTheTheme();
    void sampleFormScreenshot_data();
    void sampleFormScreenshot();
    void primaryActionToolTip_data();
    void primaryActionToolTip();
    void headerMarksItsMainAction();
    void pickerAndQuestionWearTheTheme_data();
    void pickerAndQuestionWearTheTheme();
};

// Qt Test calls init() before every test and again before every data row. The theme is set on the
// one application object, so without this a row that switched to dark would leave the next test
// dark as well.
void TestPanelComponents::init() { applyTheme(*qApp, themeFor(false)); }

// The rows 899 and 900 pin the limit from both sides: 899 is still compact and 900 is not. The
// other sizes are common screens well away from it.
void TestPanelComponents::moduleTopCompactRule_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("compact");
    QTest::newRow("1280x720 laptop") << QSize(1280, 720) << true;
    QTest::newRow("1366x768 laptop") << QSize(1366, 768) << true;
    QTest::newRow("899 high") << QSize(1440, 899) << true;
    QTest::newRow("900 high") << QSize(1440, 900) << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
    // A default QSize is -1 by -1, so its height is below 900 as a number. The expected false
    // means that an invalid size must be told apart from a small one before the heights are
    // compared.
    QTest::newRow("no size yet") << QSize() << false;
}

// Below 900 px of window height the module's header and filter bar go compact.
void TestPanelComponents::moduleTopCompactRule()
{
    QFETCH(QSize, window);
    QFETCH(bool, compact);
    QCOMPARE(moduleTopCompact(window), compact);
}

// One pixel on either side of the limit: at 759 the actions go under the title, at 760 beside it.
void TestPanelComponents::moduleHeaderBreakpoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");

    QTest::newRow("759 px: actions under the title") << 759 << false;
    QTest::newRow("760 px: actions beside the title") << 760 << true;
}

// Checks both what the header reports through actionsBeside() and where the widgets really ended
// up. The positions mean something only after the header has been shown and laid out, hence the
// wait. x() and y() are relative to the parent, so the comparisons count on both widgets having
// the same one.
void TestPanelComponents::moduleHeaderBreakpoint()
{
    QFETCH(int, width);
    QFETCH(bool, beside);
    auto *actions = new PanelPrimaryButton(QStringLiteral("Yeni"), [] {});
    PanelModuleHeader header(panelIcon(PanelIconKind::Inbox, Qt::black), QStringLiteral("Cariler"),
                             QStringLiteral("Müşteri ve tedarikçiler"), {}, actions);
    header.resize(width, 200);
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QCOMPARE(header.actionsBeside(), beside);
    const QWidget *identity = header.findChild<QWidget *>(QStringLiteral("panelModuleIdentity"));
    if (beside) {
        QCOMPARE(actions->y(), identity->y());
        // QRect::right() is the last pixel inside the rectangle, so being greater than it means
        // that the two do not overlap.
        QVERIFY(actions->x() > identity->geometry().right());
    } else {
        // QRect::bottom() is also the last row inside, so 1 is added to reach the first row below,
        // and 12 is the gap. For example, an identity block at y 0 and 48 high has bottom 47,
        // which puts the actions at y 60.
        QCOMPARE(actions->y(), identity->geometry().bottom() + 1 + 12);
        QCOMPARE(actions->x(), identity->x());
    }
}

void TestPanelComponents::partialNoteStrip_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("strip");

    QTest::newRow("no note") << "" << false;
    QTest::newRow("only spaces") << "   " << false;
    QTest::newRow("a note") << "E-imza sonraki sürümde." << true;
}

// Follows the note from the strip to its dialog: a click on the strip opens a dialog with the note
// in it, and the OK button destroys that dialog. Rows without a strip end early, as there is
// nothing to click.
void TestPanelComponents::partialNoteStrip()
{
    QFETCH(QString, note);
    QFETCH(bool, strip);
    QWidget window;
    auto *header = new PanelModuleHeader(panelIcon(PanelIconKind::Inbox, Qt::black), QStringLiteral("Banka"),
                                         QStringLiteral("Hesaplar"), note, nullptr, &window);
    window.resize(800, 300);
    header->resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(header->partialNoteStrip() != nullptr, strip);
    if (!strip)
        return;
    QTest::mouseClick(header->partialNoteStrip(), Qt::LeftButton);
    // findChild() searches the whole tree below the window, so the dialog has to be a descendant
    // of the window to be found here.
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("panelNoteDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Sonraki Korvane Sürümü"));
    bool noteShown = false;
    // The label is found by its text because it is not looked up by name. The note is compared
    // trimmed, so spaces around it must not reach the label.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        noteShown = noteShown || label->text() == note.trimmed();
    QVERIFY(noteShown);
    // The QPointer becomes null only when the dialog is destroyed, so the check after the click
    // fails if the dialog is merely hidden. The check is retried because a deferred delete needs
    // the event loop to run.
    QPointer<QDialog> alive(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("panelNoteOk")), Qt::LeftButton);
    QTRY_VERIFY(!alive);
}

void TestPanelComponents::badgeColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("colour");

    QTest::newRow("İptal Edildi red") << "İptal Edildi" << 0xFFF43F5Eu;
    // This text holds a word from the red row and a word from the orange one, so it shows which
    // rule is looked at first. If the orange rule came first, a cancellation would look like an
    // ordinary pending entry.
    QTest::newRow("İptal Bekliyor red before orange") << "İptal Bekliyor" << 0xFFF43F5Eu;
    QTest::newRow("Onaylandı blue") << "Onaylandı" << 0xFF3B82F6u;
    QTest::newRow("Tamamlandı green") << "Tamamlandı" << 0xFF10B981u;
    QTest::newRow("Bekliyor orange") << "Bekliyor" << 0xFFFF9800u;
}

void TestPanelComponents::badgeColour()
{
    QFETCH(QString, text);
    QFETCH(uint, colour);
    PanelStatusBadge badge(text);
    QCOMPARE(badge.color().rgba(), QRgb(colour));
    QCOMPARE(badge.text(), text);
    // The text is drawn in the colour: some pixel of the badge is (almost) exactly it.
    badge.resize(badge.sizeHint());
    // grab() renders the widget into a pixmap even though it was never shown, so this test needs
    // no window on the screen. The badge gets its size hint beforehand so that the whole text
    // fits.
    const QImage image = badge.grab().toImage();
    bool found = false;
    const QColor want = QColor::fromRgba(colour);
    // Both loops also stop on found, so the search ends at the first match and later pixels cannot
    // overwrite the result.
    for (int y = 0; y < image.height() && !found; ++y) {
        for (int x = 0; x < image.width() && !found; ++x) {
            const QColor got = image.pixelColor(x, y);
            // Smoothed letter edges blend with the background, so only the solid part of a stroke
            // comes close to the wanted colour. A channel may be off by up to 7: for 0xFFF43F5E,
            // which is 244, 63, 94, red 237 to 251, green 56 to 70 and blue 87 to 101 pass.
            found = got.alpha() > 240 && std::abs(got.red() - want.red()) < 8
                    && std::abs(got.green() - want.green()) < 8 && std::abs(got.blue() - want.blue()) < 8;
        }
    }
    QVERIFY(found);
}

void TestPanelComponents::primaryButtonLock_data()
{
    QTest::addColumn<bool>("afterLock");
    QTest::addColumn<int>("runs");

    // No event is handled between two clicks at once, so the unlock timer cannot end the lock
    // before the second; the other row waits for the lock to end, however long the machine takes.
    QTest::newRow("second click at once: once") << false << 1;
    QTest::newRow("second click after the lock: twice") << true << 2;
}

// A click runs the action once and locks the button, which also disables it, so a double click
// cannot start the same work twice. The lock begins within the click itself, as it is checked
// without any wait.
void TestPanelComponents::primaryButtonLock()
{
    QFETCH(bool, afterLock);
    QFETCH(int, runs);
    int pressed = 0;
    PanelPrimaryButton button(QStringLiteral("Kaydet"), [&pressed] { ++pressed; });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 1);
    QVERIFY(button.isLocked());
    QVERIFY(!button.isEnabled());
    if (afterLock)
        QTRY_VERIFY_WITH_TIMEOUT(button.isEnabled(), 10000);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, runs);
}

// The lock after a click and the owner's busy state are separate, and either one keeps the button
// disabled. The test starts both, lets the lock run out while busy stays on, and then ends busy to
// see the button come back with its old text.
void TestPanelComponents::primaryButtonBusy()
{
    int pressed = 0;
    PanelPrimaryButton button(
        QStringLiteral("Kaydet"), [&pressed] { ++pressed; }, {}, QStringLiteral("Formu kaydet"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QCOMPARE(button.text(), QStringLiteral("Kaydet"));
    QCOMPARE(button.toolTip(), QStringLiteral("Formu kaydet"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Formu kaydet"));

    QTest::mouseClick(&button, Qt::LeftButton);
    button.setBusy(true); // the owner's request starts
    QCOMPARE(button.text(), QStringLiteral("İşleniyor..."));
    // Waits on isLocked() and not on isEnabled(), because the button stays disabled for as long as
    // it is busy and that wait would run into its timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!button.isLocked(), 10000);
    // The lock is over, but the request still runs.
    QVERIFY(!button.isLocked());
    QVERIFY(!button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 1);

    button.setBusy(false);
    QCOMPARE(button.text(), QStringLiteral("Kaydet"));
    QVERIFY(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 2);
}

// The button follows its action: with none it is disabled, and setOnPressed() enables it
// afterwards without any other call.
void TestPanelComponents::primaryButtonWithoutActionIsDisabled()
{
    PanelPrimaryButton button(QStringLiteral("Kaydet"));
    QVERIFY(!button.isEnabled());
    QVERIFY(!button.icon().isNull()); // the add icon when none is given
    button.setOnPressed([] {});
    QVERIFY(button.isEnabled());
}

void TestPanelComponents::saveKey_data()
{
    QTest::addColumn<int>("modifier");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("saves");

    QTest::newRow("Ctrl+S saves") << int(Qt::ControlModifier) << false << true << 1;
    QTest::newRow("Ctrl+S saves a clean form too") << int(Qt::ControlModifier) << false << false << 1;
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
    // so accepting both covers either key there.
    QTest::newRow("Meta+S saves") << int(Qt::MetaModifier) << false << true << 1;
    QTest::newRow("Ctrl+S while busy does nothing") << int(Qt::ControlModifier) << true << true << 0;
}

// The key goes straight to the line edit, as it would while someone is typing, so the scope has to
// catch it from inside a field. The counter is read without a wait, which means that the save must
// run during the key press. Saving must not bring up the discard question either.
void TestPanelComponents::saveKey()
{
    QFETCH(int, modifier);
    QFETCH(bool, busy);
    QFETCH(bool, dirty);
    QFETCH(int, saves);
    ScriptedConfirmer confirmer;
    FormDialog form(&confirmer);
    QVERIFY(QTest::qWaitForWindowActive(form.dialog));
    if (dirty)
        form.field->setText(QStringLiteral("Deniz A.Ş."));
    form.scope->setBusy(busy);
    QTest::keyClick(form.field->lineEdit(), Qt::Key_S, Qt::KeyboardModifiers(modifier));
    QCOMPARE(form.saves, saves);
    QVERIFY(form.dialog->isVisible());
    QVERIFY(confirmer.asked.isEmpty());
}

void TestPanelComponents::escapeOnDirtyFormAsks_data()
{
    QTest::addColumn<bool>("discard");

    QTest::newRow("Forma Dön keeps the dialog and its input") << false;
    QTest::newRow("Değişiklikleri Kaybet closes it") << true;
}

// Typing makes isDirty() true, so Escape has to pass through the confirmer before onCancel runs.
// With the answer false, cancels stays 0 and the dialog stays open with its text; with true,
// cancels becomes 1 and the dialog closes.
void TestPanelComponents::escapeOnDirtyFormAsks()
{
    QFETCH(bool, discard);
    ScriptedConfirmer confirmer;
    confirmer.answer = discard;
    FormDialog form(&confirmer);
    QVERIFY(QTest::qWaitForWindowActive(form.dialog));
    form.field->lineEdit()->setFocus();
    QTest::keyClicks(form.field->lineEdit(), QStringLiteral("Deniz"));
    QTest::keyClick(form.field->lineEdit(), Qt::Key_Escape);

    QCOMPARE(confirmer.asked.size(), 1);
    // A reference into the confirmer's list, valid because no further question is asked in the
    // rest of this test.
    const ConfirmRequest &asked = confirmer.asked.first();
    QCOMPARE(asked.title, QStringLiteral("Kaydedilmemiş Değişiklikler"));
    QCOMPARE(asked.message,
             QStringLiteral("Bu formda kaydedilmemiş değişiklikler var. Değişiklikleri kaybetmek istiyor musunuz?"));
    QCOMPARE(asked.cancelText, QStringLiteral("Forma Dön"));
    QCOMPARE(asked.confirmText, QStringLiteral("Değişiklikleri Kaybet"));
    QCOMPARE(form.cancels, discard ? 1 : 0);
    QCOMPARE(form.dialog->isVisible(), !discard);
    if (!discard)
        QCOMPARE(form.field->text(), QStringLiteral("Deniz"));
}

void TestPanelComponents::escapeWhileBusyDoesNothing()
{
    ScriptedConfirmer confirmer;
    // The answer is yes on purpose: if the question were asked by mistake, the cancel would go
    // through as well and show up in the checks below.
    confirmer.answer = true;
    FormDialog form(&confirmer);
    QVERIFY(QTest::qWaitForWindowActive(form.dialog));
    form.field->setText(QStringLiteral("Deniz"));
    form.scope->setBusy(true);
    QTest::keyClick(form.field->lineEdit(), Qt::Key_Escape);
    QVERIFY(confirmer.asked.isEmpty());
    QCOMPARE(form.cancels, 0);
    QVERIFY(form.dialog->isVisible());
}

void TestPanelComponents::escapeOnCleanFormCancelsAtOnce()
{
    ScriptedConfirmer confirmer;
    FormDialog form(&confirmer);
    QVERIFY(QTest::qWaitForWindowActive(form.dialog));
    // No field has the focus yet: the scope focused the dialog, so the key still arrives.
    QVERIFY(form.dialog->hasFocus());
    // QDialog closes on Escape by itself, so a closed dialog alone would prove little. The counter
    // goes up only in onCancel, so 1 shows that the scope handled the key.
    QTest::keyClick(form.dialog, Qt::Key_Escape);
    QVERIFY(confirmer.asked.isEmpty());
    QCOMPARE(form.cancels, 1);
}

// Goes through the real dialog twice, first going back and then discarding. The answer now arrives
// through the event loop and not within the key press, so the checks have to wait or flush events
// first.
void TestPanelComponents::discardQuestionAsADialog()
{
    FormDialog form(nullptr); // no confirmer given: the real question dialog
    QVERIFY(QTest::qWaitForWindowActive(form.dialog));
    form.field->setText(QStringLiteral("Deniz"));
    QTest::keyClick(form.field->lineEdit(), Qt::Key_Escape);
    QDialog *question = nullptr;
    // The assignments sit inside the condition, so each retry searches again until the dialog
    // exists. It is looked for below the application object first and then below the form dialog.
    QTRY_VERIFY((question = qApp->findChild<QDialog *>(QStringLiteral("panelConfirmDialog")))
                || (question = form.dialog->findChild<QDialog *>(QStringLiteral("panelConfirmDialog"))));
    QTRY_VERIFY(question->isVisible());
    QCOMPARE(question->windowTitle(), QStringLiteral("Kaydedilmemiş Değişiklikler"));
    auto *back = question->findChild<QPushButton *>(QStringLiteral("panelConfirmCancel"));
    QCOMPARE(back->text(), QStringLiteral("Forma Dön"));
    QCOMPARE(question->findChild<QPushButton *>(QStringLiteral("panelConfirmAccept"))->text(),
             QStringLiteral("Değişiklikleri Kaybet"));
    QTest::mouseClick(back, Qt::LeftButton);
    // Lets the answer travel back to the scope before the counter is read; otherwise a cancel
    // still waiting in the event queue would be missed and the check would pass too early.
    test::flushEvents();
    QCOMPARE(form.cancels, 0);
    QVERIFY(form.dialog->isVisible());

    // Asked again and answered yes this time.
    form.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.dialog));
    QTest::keyClick(form.field->lineEdit(), Qt::Key_Escape);
    // Visibility is part of the condition because the first question may still be in the tree,
    // closed but not yet deleted. Without it the click could go to that old dialog.
    QTRY_VERIFY((question = form.dialog->findChild<QDialog *>(QStringLiteral("panelConfirmDialog")))
                && question->isVisible());
    QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("panelConfirmAccept")), Qt::LeftButton);
    QTRY_COMPARE(form.cancels, 1);
}

void TestPanelComponents::emptyStateAction_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("callback");
    QTest::addColumn<bool>("button");

    QTest::newRow("label and callback") << "Hesap Ekle" << true << true;
    QTest::newRow("label without callback") << "Hesap Ekle" << false << false;
    QTest::newRow("callback without label") << "" << true << false;
}

// The button appears only when there is both a label and a callback; an empty std::function stands
// for no callback. Counting the push buttons as well makes sure that none is left inside the
// widget when actionButton() is null.
void TestPanelComponents::emptyStateAction()
{
    QFETCH(QString, label);
    QFETCH(bool, callback);
    QFETCH(bool, button);
    int pressed = 0;
    std::function<void()> onAction;
    if (callback)
        onAction = [&pressed] { ++pressed; };
    PanelEmpty empty(panelIcon(PanelIconKind::Inbox, Qt::black), QStringLiteral("Kayıt yok"),
                     QStringLiteral("Henüz hesap eklenmedi."), label, onAction);
    QCOMPARE(empty.actionButton() != nullptr, button);
    QCOMPARE(empty.findChildren<QPushButton *>().size(), button ? 1 : 0);
    if (button) {
        QCOMPARE(empty.actionButton()->text(), label);
        // click() works on a widget that was never shown and is ignored only when the button is
        // disabled, so this also proves that the button is enabled.
        empty.actionButton()->click();
        QCOMPARE(pressed, 1);
    }
}

void TestPanelComponents::errorStateRetries()
{
    int retries = 0;
    PanelErrorState error(QStringLiteral("Yüklenemedi"), QStringLiteral("Sunucuya ulaşılamadı."),
                          [&retries] { ++retries; });
    QCOMPARE(error.retryButton()->text(), QStringLiteral("Tekrar Dene"));
    error.retryButton()->click();
    QCOMPARE(retries, 1);
}

// The widths shrink over three bars and then grow back, so bar 3 has the width of bar 1 and not
// that of bar 0. A skeleton built without arguments is 48 px high: three bars of 10 and two gaps
// of 9.
void TestPanelComponents::skeletonBars()
{
    QCOMPARE(PanelSkeleton::barWidthFactor(0), 0.92);
    QCOMPARE(PanelSkeleton::barWidthFactor(1), 0.78);
    QCOMPARE(PanelSkeleton::barWidthFactor(2), 0.62);
    QCOMPARE(PanelSkeleton::barWidthFactor(3), 0.78);
    QCOMPARE(PanelSkeleton::barWidthFactor(4), 0.92);
    PanelSkeleton skeleton;
    QCOMPARE(skeleton.sizeHint().height(), 3 * 10 + 2 * 9);
    QCOMPARE(skeleton.accessibleName(), QStringLiteral("İçerik yükleniyor"));
}

void TestPanelComponents::cardIsPaintedFromTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Reads three spots of the card: near the bottom for its fill, the middle of the top row for its
// border, and the very corner, which the rounding leaves to the page behind.
void TestPanelComponents::cardIsPaintedFromTheTheme()
{
    QFETCH(bool, dark);
    const ThemeData theme = themeFor(dark);
    applyTheme(*qApp, theme);
    QWidget window;
    window.resize(300, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *card = new PanelCard(new QLabel(QStringLiteral("içerik")));
    layout->addWidget(card);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    // mapTo() gives the card's corner in window coordinates, which match the pixels of the grabbed
    // image only at a device pixel ratio of 1.
    const QPoint origin = card->mapTo(&window, QPoint(0, 0));
    // Setting the alpha byte to FF leaves only red, green and blue to compare on the image's side.
    // The theme's colour must therefore be opaque for the check to pass.
    QCOMPARE(image.pixel(origin + QPoint(card->width() / 2, card->height() - 5)) | 0xFF000000u, theme.card.rgba());
    QCOMPARE(image.pixel(origin + QPoint(card->width() / 2, 0)) | 0xFF000000u, theme.cardBorder.rgba());
    QCOMPARE(image.pixel(origin) | 0xFF000000u, theme.pageBackground.rgba()); // rounded corner
}

void TestPanelComponents::sampleFormScreenshot_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Leaves the picture "panel-form-<theme>" to look at.
void TestPanelComponents::sampleFormScreenshot()
{
    QFETCH(bool, dark);
    applyTheme(*qApp, themeFor(dark));
    QWidget window;
    window.resize(1100, 900);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sampleForm(&window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    KorvaneNotice::instance().setAnimationMs(0);
    // The host has to be set before success() is called, so that the notice appears inside this
    // window and ends up in its grab.
    KorvaneNotice::setHost(&window);
    KorvaneNotice::success(QStringLiteral("Kaydedildi"), QStringLiteral("Banka hesabı başarıyla kaydedildi."));
    QTRY_VERIFY(KorvaneNotice::instance().current());
    test::flushEvents();
    const QImage image = window.grab().toImage();
    QVERIFY(test::saveTestPicture(image, QStringLiteral("panel-form-%1").arg(dark ? "dark" : "light")));
    // The page behind the cards is the theme's.
    QCOMPARE(image.pixel(2, 2) | 0xFF000000u, themeFor(dark).pageBackground.rgba());
    // The notice is reached through a shared instance that outlives this row, while the window is
    // a local variable, so the notice is cleared and detached before the window is destroyed.
    KorvaneNotice::instance().clear();
    KorvaneNotice::setHost(nullptr);
}

// The three cases are: no tooltip, where the label takes its place; an own tooltip, which gets the
// keys added; and one that already names the keys, which stays as it is so that marking it twice
// does not repeat them.
void TestPanelComponents::primaryActionToolTip_data()
{
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("label only") << ""
                                << "Yeni Cari"
                                << "Yeni Cari (Ctrl/⌘ + N)";
    QTest::newRow("own tooltip") << "Yeni cari kart aç"
                                 << "Yeni Cari"
                                 << "Yeni cari kart aç (Ctrl/⌘ + N)";
    QTest::newRow("marked already") << "Yeni Cari (Ctrl/⌘ + N)"
                                    << "Yeni Cari"
                                    << "Yeni Cari (Ctrl/⌘ + N)";
}

void TestPanelComponents::primaryActionToolTip()
{
    QFETCH(QString, toolTip);
    QFETCH(QString, label);
    // The namespace is needed because this test slot has the same name as the function it tests,
    // and inside the class the plain name would find the slot. QTEST compares the result with the
    // row's "shown" column.
    QTEST(korvane::primaryActionToolTip(toolTip, label), "shown");
}

// The first filled button of a header's actions names its keys and is what Ctrl+N presses;
// the refresh beside it and a header without a filled button are left alone.
void TestPanelComponents::headerMarksItsMainAction()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    // A plain tool button placed before the filled ones, so the main action has to be picked by
    // its kind and not by being first in the row.
    auto *refresh = new QToolButton;
    refresh->setToolTip(QStringLiteral("Yenile"));
    row->addWidget(refresh);
    auto *create = new PanelPrimaryButton(QStringLiteral("Yeni Cari"), [] {});
    row->addWidget(create);
    auto *second = new PanelPrimaryButton(QStringLiteral("Yeni Vardiya"), [] {});
    row->addWidget(second);
    auto *header = new PanelModuleHeader(QIcon(), QStringLiteral("Cari Hesaplar"), QString(), QString(), actions);
    layout->addWidget(header);
    auto *plain = new PanelModuleHeader(QIcon(), QStringLiteral("Yardım"), QString(), QString(), nullptr);
    layout->addWidget(plain);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(create->toolTip(), QStringLiteral("Yeni Cari (Ctrl/⌘ + N)"));
    QCOMPARE(refresh->toolTip(), QStringLiteral("Yenile"));
    QCOMPARE(second->toolTip(), QString()); // a second filled action is not the screen's main one
    QCOMPARE(headerPrimaryAction(plain), nullptr);
    QCOMPARE(shownPrimaryAction(&window), create);
    header->hide();
    // Hiding the header hides its buttons too, so the key must no longer reach them. The other
    // header is still shown but has no filled button, which leaves nothing to press.
    QCOMPARE(shownPrimaryAction(&window), nullptr);
}

void TestPanelComponents::pickerAndQuestionWearTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The date picker's month bar and days, and a question, are drawn in the theme's card colour,
// not in the toolkit's own bright colours; each is pictured.
void TestPanelComponents::pickerAndQuestionWearTheTheme()
{
    QFETCH(bool, dark);
    const ThemeData theme = themeFor(dark);
    applyTheme(*qApp, theme);
    QWidget window;
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");

    DatePickRequest request;
    request.helpText = QStringLiteral("Vade tarihini seçin");
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    request.first = QDate(2026, 1, 1);
    request.last = QDate(2026, 12, 31);
    request.initial = QDate(2026, 12, 15);
    auto *picker = new PanelDatePickerDialog(&window, request);
    // close() further down destroys the picker, so neither it nor its calendar may be used after
    // that call.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->open();
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    test::flushEvents();
    const QImage drawn = picker->grab().toImage();
    // This is the object name that Qt itself gives the month bar inside QCalendarWidget. It is not
    // part of the documented interface, so the check after it reports a Qt that names the bar
    // differently.
    QWidget *bar = picker->calendar()->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
    QVERIFY(bar);
    const QPoint barAt = bar->mapTo(picker, QPoint(4, bar->height() / 2));
    QCOMPARE(QColor(drawn.pixel(barAt)).name(), theme.card.name());
    auto *days = picker->calendar()->findChild<QAbstractItemView *>();
    QVERIFY(days);
    // A spot 2 px from the left and bottom edges of the day grid, meant to hit the background of a
    // cell and not a digit.
    const QPoint dayAt = days->viewport()->mapTo(picker, QPoint(2, days->viewport()->height() - 2));
    QCOMPARE(QColor(drawn.pixel(dayAt)).name(), theme.card.name());
    QVERIFY(test::saveTestPicture(drawn, QStringLiteral("date-picker-") + look));
    picker->close();

    DialogConfirmer confirmer(&window);
    // Empty means not answered yet, which is different from answered no. The test waits for a
    // value first and only then checks that it is false.
    std::optional<bool> answer;
    // The captures live in the lambda object and not in the coroutine's frame, so the lambda needs
    // a name and has to outlive the task. Called as a temporary, it would be gone by the time the
    // answer is written.
    const auto ask = [&]() -> QCoro::Task<void> { answer = co_await confirmer.confirm(panelDiscardChangesRequest()); };
    // Runs at once up to the co_await and is then suspended while the question is open. The click
    // on the cancel button below lets it continue and fill in answer.
    QCoro::Task<void> asking = ask();
    PanelOverlayDialog *question = nullptr;
    QTRY_VERIFY((question = window.findChild<PanelOverlayDialog *>(QStringLiteral("panelConfirmDialog")))
                && question->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(question));
    test::flushEvents();
    const QImage asked = question->grab().toImage();
    // The card's rectangle is used directly on the grab of the question, so it has to be in the
    // question's own coordinates. The pixel 6 px below the card's top edge is past the border and
    // above the text.
    const QRect card = question->cardGeometry();
    QCOMPARE(QColor(asked.pixel(card.center().x(), card.top() + 6)).name(), theme.card.name());
    QVERIFY(card.width() < window.width()); // a card over the dimmed window, not a bare square
    QVERIFY(test::saveTestPicture(asked, QStringLiteral("question-") + look));
    QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("panelConfirmCancel")), Qt::LeftButton);
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!*answer);
    applyTheme(*qApp, themeFor(false));
}

KORVANE_TEST_MAIN(TestPanelComponents)

} // namespace tst_panelcomponents
#include "tst_panelcomponents.moc"
