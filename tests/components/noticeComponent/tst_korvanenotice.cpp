// Notices: one card at a time over the window, display times by kind, replacing and queueing.
#include "components/noticeComponent/korvaneNotice.h"

#include "colors/themeApplier.h"
#include "components/noticeComponent/noticePlacement.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/mainWindow.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_korvanenotice {

using namespace korvane;

namespace {

// The label is used without a null check, so the card must already exist and the name must be one
// of its labels; a wrong name crashes the test.
QString labelText(const QWidget *card, const char *name)
{
    return card->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Sends one step of a left-button gesture. The buttons argument is what is still held down after
// the step, so a release passes NoButton. sendEvent() delivers before it returns, and callers can
// check the outcome on the next line.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// The notices live in one instance shared by the whole program, so a card, a queue or an animation
// time left by one test would leak into the next. init() and cleanup() set these up and clear them
// around each row.
class TestKorvaneNotice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void durationsByKind_data();
    void durationsByKind();
    void returnsBeforeTheCardIsUp();
    void windowNoticesGoThroughTheCard();
    void newNoticeReplacesTheVisibleOne();
    void queuedNoticeWaitsForTheFullTimeOfTheOneBefore();
    void closesWhenItsTimeRunsOut();
    void closeButtonClosesAndNextComes();
    void swipeSidewaysCloses();
    void placement_data();
    void placement();
    void slidesInToItsPlace();
    void lookByThemeAndWindow_data();
    void lookByThemeAndWindow();
    void cardsOfEveryKindAndLook();
    void noticeOfAnOpenDialogShowsAboveIt();
    void restingPlace_data();
    void restingPlace();
    void noticeKeepsOffADialogsButtons_data();
    void noticeKeepsOffADialogsButtons();

private:
    // The window the cards are shown over, new for each row. It is an ordinary QWidget, which
    // makes its size and theme easy to control.
    std::unique_ptr<QWidget> m_host;
};

void TestKorvaneNotice::init()
{
    applyTheme(*qApp, themeFor(false));
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 700);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // Without animation a card is at its resting place as soon as it is up, so positions can be
    // compared directly. slidesInToItsPlace() sets its own time, and this line resets it for the
    // next test.
    KorvaneNotice::instance().setAnimationMs(0);
    KorvaneNotice::setHost(m_host.get());
}

void TestKorvaneNotice::cleanup()
{
    // The order matters: cards are children of the host, so they are cleared first, then the
    // shared instance lets go of the host, and only then is the window destroyed.
    KorvaneNotice::instance().clear();
    KorvaneNotice::setHost(nullptr);
    m_host.reset();
}

void TestKorvaneNotice::durationsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("durationMs");

    QTest::newRow("success 4 s") << int(KorvaneNoticeType::Success) << 4000;
    QTest::newRow("warning 5 s") << int(KorvaneNoticeType::Warning) << 5000;
    QTest::newRow("error 5 s") << int(KorvaneNoticeType::Error) << 5000;
    QTest::newRow("info through show, 4 s") << int(KorvaneNoticeType::Info) << 4000;
}

void TestKorvaneNotice::durationsByKind()
{
    QFETCH(int, kind);
    QFETCH(int, durationMs);
    const auto type = KorvaneNoticeType(kind);
    const QString title = QStringLiteral("Başlık");
    const QString message = QStringLiteral("Mesaj");
    // Success, warning and error use their own shortcuts. Info goes through show() without a
    // duration, which tests the default of four seconds.
    switch (type) {
    case KorvaneNoticeType::Success:
        KorvaneNotice::success(title, message);
        break;
    case KorvaneNoticeType::Warning:
        KorvaneNotice::warning(title, message);
        break;
    case KorvaneNoticeType::Error:
        KorvaneNotice::error(title, message);
        break;
    case KorvaneNoticeType::Info:
        KorvaneNotice::show(title, message, type);
        break;
    }
    auto &notice = KorvaneNotice::instance();
    // The request returns before the card is up, so the test has to let the event loop run until
    // there is a current notice.
    QTRY_VERIFY(notice.current().has_value());
    QCOMPARE(int(notice.current()->type), kind);
    QCOMPARE(notice.current()->durationMs, durationMs);
    // The clock of the card runs from the moment it came up.
    QVERIFY(notice.remainingMs() > durationMs - 1000);
    // Together with the check before it this leaves a window of one second: for a success notice
    // the remaining time must be above 3000 and at most 4000 ms.
    QVERIFY(notice.remainingMs() <= durationMs);
    QTest::qWait(100); // shows that the card does not go early
    QVERIFY(notice.current().has_value());
}

void TestKorvaneNotice::returnsBeforeTheCardIsUp()
{
    KorvaneNotice::success(QStringLiteral("Kaydedildi"), QStringLiteral("Cari kaydedildi."));
    // Right after the call nothing is shown and the request sits in the queue, so the caller
    // carries on at once and the card appears when the event loop runs.
    QVERIFY(!KorvaneNotice::instance().current());
    QCOMPARE(KorvaneNotice::instance().queued().size(), 1);
    QTRY_VERIFY(KorvaneNotice::instance().card());
    KorvaneNoticeCard *card = KorvaneNotice::instance().card();
    QVERIFY(card->isVisible());
    QCOMPARE(card->parentWidget(), m_host.get());
    QCOMPARE(labelText(card, "korvaneNoticeTitle"), QStringLiteral("Kaydedildi"));
    QCOMPARE(labelText(card, "korvaneNoticeMessage"), QStringLiteral("Cari kaydedildi."));
    QCOMPARE(card->closeButton()->toolTip(), QStringLiteral("Kapat"));
}

void TestKorvaneNotice::windowNoticesGoThroughTheCard()
{
    // The window asks this function for its pages; an empty widget will do, since just the notice
    // matters here.
    MainWindow window([](PageKind, const QString &) { return new QWidget; });
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Calls through the interface, as code that knows nothing of the window class would.
    Notifier &notifier = window;
    notifier.showNotice(NoticeType::Error, QStringLiteral("Hata"), QStringLiteral("Sunucuya ulaşılamadı."));
    QTRY_VERIFY(KorvaneNotice::instance().current());
    // init() made m_host the host, yet the card has to appear over the window that was asked to
    // show it.
    QCOMPARE(KorvaneNotice::instance().card()->parentWidget(), &window);
    QCOMPARE(KorvaneNotice::instance().current()->durationMs, 5000);
    QCOMPARE(KorvaneNotice::instance().current()->title, QStringLiteral("Hata"));
    // The card is a child of the local window, which is destroyed on return, before cleanup()
    // runs. The notice therefore has to be cleared here.
    KorvaneNotice::instance().clear();
}

void TestKorvaneNotice::newNoticeReplacesTheVisibleOne()
{
    auto &notice = KorvaneNotice::instance();
    KorvaneNotice::error(QStringLiteral("Birinci"), QString());
    QTRY_VERIFY(notice.current());
    // Turns null once the card is deleted, which is how the test later sees that the first card is
    // really gone and not merely hidden.
    QPointer<KorvaneNoticeCard> first = notice.card();

    QTest::qWait(300); // the first card has been up a while when the second comes
    KorvaneNotice::error(QStringLiteral("İkinci"), QString());
    // The first starts closing at the request.
    QVERIFY(!notice.current());
    // Between the two cards there is no current notice, and QTRY_COMPARE evaluates the expression
    // again and again, so the empty gap has to be covered by the condition.
    QTRY_COMPARE(notice.current() ? notice.current()->title : QString(), QStringLiteral("İkinci"));
    QTRY_VERIFY(!first);
    // Notices replace each other and never pile up: one card is left in the host.
    QCOMPARE(m_host->findChildren<KorvaneNoticeCard *>().size(), 1);
    // The second gets its full five seconds.
    QVERIFY(notice.remainingMs() > 4500);
}

void TestKorvaneNotice::queuedNoticeWaitsForTheFullTimeOfTheOneBefore()
{
    auto &notice = KorvaneNotice::instance();
    // Ten seconds is longer than the five that QTRY_COMPARE waits by default. If B had to wait for
    // A to run out, the test would fail, so B is seen to cut A short.
    KorvaneNotice::show(QStringLiteral("A"), QString(), KorvaneNoticeType::Info, 10000);
    QTRY_VERIFY(notice.current());

    QElapsedTimer clock;
    KorvaneNotice::show(QStringLiteral("B"), QString(), KorvaneNoticeType::Info, 400);
    // Asked for before B is up. C must therefore line up behind B instead of taking its place, and
    // B keeps its 400 ms.
    KorvaneNotice::show(QStringLiteral("C"), QString(), KorvaneNoticeType::Info, 400);
    QTRY_COMPARE(notice.current() ? notice.current()->title : QString(), QStringLiteral("B"));
    clock.start();
    QCOMPARE(notice.queued().size(), 1);
    QCOMPARE(notice.queued().first().title, QStringLiteral("C"));

    QTRY_COMPARE(notice.current() ? notice.current()->title : QString(), QStringLiteral("C"));
    // The clock starts when the polling notices B, slightly after it came up, so less than the
    // full 400 ms may be measured. Twenty milliseconds are allowed for that.
    QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(notice.queued().isEmpty());
}

void TestKorvaneNotice::closesWhenItsTimeRunsOut()
{
    auto &notice = KorvaneNotice::instance();
    // The spy is connected before the request, so a close signal cannot slip by unseen.
    QSignalSpy closed(&notice, &KorvaneNotice::closed);
    KorvaneNotice::show(QStringLiteral("Kısa"), QString(), KorvaneNoticeType::Success, 150);
    QTRY_VERIFY(notice.current());
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!notice.current());
    // The notice ends first and its widget is removed afterwards, so the host's children are
    // polled separately.
    QTRY_COMPARE(m_host->findChildren<KorvaneNoticeCard *>().size(), 0);
}

void TestKorvaneNotice::closeButtonClosesAndNextComes()
{
    auto &notice = KorvaneNotice::instance();
    KorvaneNotice::warning(QStringLiteral("Uyarı"), QStringLiteral("Dikkat"));
    QTRY_VERIFY(notice.current());
    QTest::mouseClick(notice.card()->closeButton(), Qt::LeftButton);
    // The notice stops being current as soon as the click is handled, while the card itself may
    // stay a moment longer; that is why the next line waits.
    QVERIFY(!notice.current());
    QTRY_VERIFY(!notice.card());

    // Checks that closing by hand leaves the shared instance able to show the next notice.
    KorvaneNotice::success(QStringLiteral("Sonraki"), QString());
    QTRY_COMPARE(notice.current() ? notice.current()->title : QString(), QStringLiteral("Sonraki"));
}

void TestKorvaneNotice::swipeSidewaysCloses()
{
    auto &notice = KorvaneNotice::instance();
    KorvaneNotice::success(QStringLiteral("Kaydır"), QString());
    QTRY_VERIFY(notice.current());
    KorvaneNoticeCard *card = notice.card();
    const QPoint rest = card->pos();

    // A short drag snaps back.
    sendMouse(card, QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
    // Moves 30 px, from 100 to 130, which is too short to close. The swipe further down moves 300
    // px and does close. The limit lies somewhere between and is not fixed by this test.
    sendMouse(card, QEvent::MouseMove, {130, 20}, Qt::LeftButton);
    sendMouse(card, QEvent::MouseButtonRelease, {130, 20}, Qt::NoButton);
    QVERIFY(notice.current());
    QCOMPARE(card->pos(), rest);

    sendMouse(card, QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
    sendMouse(card, QEvent::MouseMove, {400, 20}, Qt::LeftButton);
    sendMouse(card, QEvent::MouseButtonRelease, {400, 20}, Qt::NoButton);
    QVERIFY(!notice.current());
}

void TestKorvaneNotice::placement_data()
{
    QTest::addColumn<int>("hostWidth");
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<int>("cardX");

    // Centred: (1000 - 620) / 2 = 190. In the 400 px window the card cannot have its full width
    // and gets 400 - 2 * 16 = 368, starting at 16.
    QTest::newRow("wide window: 620 wide, centred") << 1000 << 620 << 190;
    QTest::newRow("narrow window: 16 px from each side") << 400 << 368 << 16;
}

void TestKorvaneNotice::placement()
{
    QFETCH(int, hostWidth);
    QFETCH(int, cardWidth);
    QFETCH(int, cardX);
    m_host->resize(hostWidth, 700);
    KorvaneNotice::success(QStringLiteral("Yer"), QStringLiteral("Alt ortada"));
    QTRY_VERIFY(KorvaneNotice::instance().current());
    const QRect card = KorvaneNotice::instance().card()->geometry();
    QCOMPARE(card.width(), cardWidth);
    QCOMPARE(card.x(), cardX);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge: the
    // card ends 20 px above the window's bottom, at 680.
    QCOMPARE(card.bottom() + 1, 700 - 20);

    // It keeps its place when the window changes size.
    m_host->resize(hostWidth + 200, 800);
    // The card has to follow the new height to 780. The check polls, so it holds even if the move
    // comes a little after the resize.
    QTRY_COMPARE(KorvaneNotice::instance().card()->geometry().bottom() + 1, 800 - 20);
}

void TestKorvaneNotice::slidesInToItsPlace()
{
    auto &notice = KorvaneNotice::instance();
    notice.setAnimationMs(200);
    KorvaneNotice::success(QStringLiteral("Kayar"), QString());
    QTRY_VERIFY(notice.current());
    // Worked out from the card's height, because its y is still changing while it slides.
    const int restY = 700 - 20 - notice.card()->height();
    QVERIFY(notice.card()->y() > restY); // starts below its place
    QTRY_COMPARE(notice.card()->y(), restY);
}

void TestKorvaneNotice::lookByThemeAndWindow_data()
{
    QTest::addColumn<bool>("darkTheme");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<QString>("look");

    QTest::newRow("light theme") << false << true << "light";
    QTest::newRow("dark theme") << true << true << "dark";
    // With no visible window the dark look is used even though the theme is light.
    QTest::newRow("no window on screen yet") << false << false << "dark";
}

void TestKorvaneNotice::lookByThemeAndWindow()
{
    QFETCH(bool, darkTheme);
    QFETCH(bool, windowShown);
    QFETCH(QString, look);
    applyTheme(*qApp, themeFor(darkTheme));
    // The new palette reaches the host as an event, so it has to be delivered before the notice
    // reads the look from its window.
    QCoreApplication::processEvents();
    if (!windowShown)
        m_host->hide();
    KorvaneNotice::success(QStringLiteral("Görünüm"), QString());
    // Decided at the request: showing the window afterwards does not change it.
    m_host->show();
    QTRY_VERIFY(KorvaneNotice::instance().current());
    // The look is kept twice, in the notice's entry and as a property on the card, and the two
    // have to agree.
    QCOMPARE(KorvaneNotice::instance().current()->darkLook, look == QLatin1String("dark"));
    QCOMPARE(KorvaneNotice::instance().card()->property("noticeLook").toString(), look);
}

// Leaves the picture "notice-cards" to look at; the tile takes the kind's colour.
void TestKorvaneNotice::cardsOfEveryKindAndLook()
{
    // The cards are built directly from entries, bypassing the shared instance, which shows one at
    // a time. This way all eight can stand side by side.
    QWidget board;
    board.resize(1300, 520);
    auto *grid = new QGridLayout(&board);
    grid->setSpacing(28);
    const KorvaneNoticeType kinds[] = {KorvaneNoticeType::Success, KorvaneNoticeType::Error, KorvaneNoticeType::Warning,
                                       KorvaneNoticeType::Info};
    const QRgb colours[] = {0xFF10B981, 0xFFF43F5E, 0xFFF59E0B, 0xFF3B82F6};
    QList<QLabel *> tiles;
    // Column 0 holds the light look and column 1 the dark one; each row is a kind.
    for (int look = 0; look < 2; ++look) {
        for (int k = 0; k < 4; ++k) {
            const KorvaneNoticeEntry entry{QStringLiteral("Başlık %1").arg(k), QStringLiteral("Bildirim metni burada."),
                                           kinds[k], 4000, look == 1};
            auto *card = new KorvaneNoticeCard(entry, &board);
            grid->addWidget(card, k, look);
            tiles.append(card->findChild<QLabel *>(QStringLiteral("korvaneNoticeIcon")));
        }
    }
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    const QImage image = board.grab().toImage();
    QVERIFY(test::saveTestPicture(image, QStringLiteral("notice-cards")));
    for (int i = 0; i < tiles.size(); ++i) {
        const QPoint centre = tiles[i]->mapTo(&board, tiles[i]->rect().center());
        const QColor got = image.pixelColor(centre + QPoint(-4, 3)); // on the filled disc or triangle, off its mark
        // Tiles were added look by look, four kinds at a time, so i % 4 gives the kind: tile 6 is
        // the dark warning, 6 % 4 = 2, with 0xFFF59E0B. The colours must stay in the same order as
        // the kinds.
        const QColor want = QColor::fromRgba(colours[i % 4]);
        // Near the mark the edge is smoothed; the kinds' colours are far apart, so 24 still tells them.
        QVERIFY2(std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24
                     && std::abs(got.blue() - want.blue()) < 24,
                 qPrintable(got.name()));
    }
}

// A warning raised by a form in a dialog ("Tutarı Kontrol Edin") is drawn over that dialog, and
// over the one opened from it; when they close, the card finishes its time over the window.
void TestKorvaneNotice::noticeOfAnOpenDialogShowsAboveIt()
{
    auto *first = new PanelOverlayDialog(m_host.get(), PanelOverlayDialog::Shape{});
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->open();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Opened from the first dialog's card, as a form opens a further question, so two modal
    // dialogs are stacked when the notice comes.
    auto *second = new PanelOverlayDialog(first->card(), PanelOverlayDialog::Shape{});
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->open();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    // Makes sure that the second dialog is on top before the notice is asked for; otherwise the
    // parent check below would prove nothing.
    QCOMPARE(QApplication::activeModalWidget(), second);

    KorvaneNotice::warning(QStringLiteral("Tutarı Kontrol Edin"), QStringLiteral("Tutar sıfırdan büyük olmalıdır."));
    auto &notice = KorvaneNotice::instance();
    QTRY_VERIFY(notice.card());
    QCOMPARE(notice.card()->parentWidget(), second);
    QVERIFY(notice.card()->isVisible());
    QVERIFY(second->rect().contains(notice.card()->geometry()));
    QVERIFY(test::saveTestPicture(second, QStringLiteral("notice-over-dialog")));

    // Both dialogs go: the same card goes on over the window, its time unchanged.
    QPointer<KorvaneNoticeCard> card = notice.card();
    // Both dialogs delete themselves on close, so guarded pointers are needed to wait for their
    // end.
    QPointer<PanelOverlayDialog> firstAlive(first), secondAlive(second);
    second->close();
    first->close();
    QTRY_VERIFY(!firstAlive && !secondAlive);
    // The card was a child of the second dialog and would have been deleted with it. That it is
    // still there shows it was moved to another parent in time, not created anew.
    QVERIFY(card);
    QCOMPARE(card->parentWidget(), m_host.get());
    QVERIFY(card->isVisible());
    QCOMPARE(notice.current()->title, QStringLiteral("Tutarı Kontrol Edin"));
    QVERIFY(m_host->rect().contains(card->geometry()));

    // A notice with no dialog open lives in the window as before.
    KorvaneNotice::success(QStringLiteral("Kaydedildi"), QString());
    QTRY_COMPARE(notice.current() ? notice.current()->title : QString(), QStringLiteral("Kaydedildi"));
    QCOMPARE(notice.card()->parentWidget(), m_host.get());
}

void TestKorvaneNotice::restingPlace_data()
{
    QTest::addColumn<QSize>("area");
    // The dialog card that the notice should leave free; an empty rectangle stands for no dialog.
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QRect>("place");

    // A card 80 high in the window or over a dialog.
    QTest::newRow("window: bottom, centred") << QSize(1200, 760) << QRect() << QRect(290, 660, 620, 80);
    // At the bottom the notice starts at 760 - 20 - 80 = 660. This dialog ends at 230 + 300 = 530,
    // so the two do not touch.
    QTest::newRow("short dialog card: still the bottom")
        << QSize(1200, 760) << QRect(370, 230, 460, 300) << QRect(290, 660, 620, 80);
    // This dialog reaches down to 14 + 732 = 746 and would be covered from 660 on, so the notice
    // goes to the top, 16 px from the edge.
    QTest::newRow("tall dialog card: the top, off its buttons")
        << QSize(1200, 760) << QRect(260, 14, 680, 732) << QRect(290, 16, 620, 80);
    // The width shrinks to 400 - 32 = 368. The dialog ends at 686, below the 600 where a notice at
    // the bottom would start, so the top is used here too.
    QTest::newRow("narrow window: 16 px from each side")
        << QSize(400, 700) << QRect(14, 14, 372, 672) << QRect(16, 16, 368, 80);
}

void TestKorvaneNotice::restingPlace()
{
    QFETCH(QSize, area);
    QFETCH(QRect, keepClear);
    // QTEST fetches the "place" column itself and compares it with the result; 80 is the card
    // height the rows were worked out for.
    QTEST(noticeRestingRect(area, 80, keepClear), "place");
}

void TestKorvaneNotice::noticeKeepsOffADialogsButtons_data()
{
    QTest::addColumn<bool>("tall");
    QTest::addColumn<bool>("dark");
    QTest::newRow("tall form, light") << true << false;
    QTest::newRow("tall form, dark") << true << true;
    QTest::newRow("short question, light") << false << false;
}

// A warning of a form that fills a laptop's window lies over the form's title, never over the
// buttons at its foot that the user is about to press again.
void TestKorvaneNotice::noticeKeepsOffADialogsButtons()
{
    QFETCH(bool, tall);
    QFETCH(bool, dark);
    applyTheme(*qApp, themeFor(dark));
    m_host->resize(1200, 760);
    PanelOverlayDialog::Shape shape;
    shape.fillHeight = tall;
    shape.maxHeight = tall ? 720 : 260;
    auto *dialog = new PanelOverlayDialog(m_host.get(), shape);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog->card());
    // The stretch takes up the free height and pushes the button to the foot of the dialog, where
    // a notice at the bottom of a tall form would cover it.
    column->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("Kaydet"), dialog->card());
    column->addWidget(save, 0, Qt::AlignRight);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    KorvaneNotice::warning(QStringLiteral("Tutarı Kontrol Edin"), QStringLiteral("Tutar sıfırdan büyük olmalıdır."));
    auto &notice = KorvaneNotice::instance();
    QTRY_VERIFY(notice.card() && notice.card()->parentWidget() == dialog);
    // Null-safe: a notice that never reaches its place is gone after its five seconds.
    const auto where = [&] { return notice.card() ? notice.card()->pos() : QPoint(-1, -1); };
    // Worked out anew at each poll from the card's real height and the dialog's current geometry,
    // so a late layout change does not leave a stale target. Its fallback differs from the one in
    // where, so a missing card can never pass as being in place.
    const auto place = [&] {
        return notice.card()
                   ? noticeRestingRect(dialog->size(), notice.card()->height(), dialog->cardGeometry()).topLeft()
                   : QPoint(-2, -2);
    };
    QTRY_COMPARE(where(), place());
    // The notice is a child of the dialog and its geometry is in the dialog's coordinates, so the
    // button is mapped to those before the two are compared.
    const QRect button(save->mapTo(dialog, QPoint(0, 0)), save->size());
    QVERIFY2(!notice.card()->geometry().intersects(button), "the notice lies over the dialog's button");
    // One line for both outcomes: the notice must end 20 px above the dialog's bottom for the
    // short question and must not do so for the tall form.
    QCOMPARE(notice.card()->geometry().bottom() + 1 == dialog->height() - 20, !tall);
    QVERIFY(test::saveTestPicture(dialog, QStringLiteral("notice-off-buttons-%1-%2")
                                              .arg(tall ? u"tall" : u"short", dark ? u"dark" : u"light")));
    dialog->close();
    applyTheme(*qApp, themeFor(false));
}

KORVANE_TEST_MAIN(TestKorvaneNotice)

} // namespace tst_korvanenotice
#include "tst_korvanenotice.moc"
