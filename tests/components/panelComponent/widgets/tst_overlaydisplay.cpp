// Overlay dialogs on a real X display without a compositor (Xvfb): what reaches the screen is
// the dialog's card over the window dimmed, never a black window, and a dialog opened from a
// dialog is seen too. The pixels are read back from the screen, not from the widgets.
#include "components/panelComponent/widgets/panelOverlayDialog.h"

#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace tst_overlaydisplay {

using namespace korvane;

namespace {

QFrame *block(QWidget *parent, const QColor &color, const QSize &size)
{
    auto *frame = new QFrame(parent);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, color);
    frame->setPalette(palette);
    frame->setFixedSize(size);
    return frame;
}

// A dialog whose card holds one block of colour.
PanelOverlayDialog *dialogWithBlock(QWidget *context, const QColor &color, const QSize &cardSize)
{
    auto *dialog = new PanelOverlayDialog(context, PanelOverlayDialog::Shape{cardSize.width(), cardSize.height()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog->card());
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(block(dialog->card(), color, cardSize - QSize(40, 40)));
    return dialog;
}

QImage screenImage()
{
    QApplication::processEvents();
    QTest::qWait(200); // the X server draws on its own turn
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QColor at(const QImage &image, QPoint global) { return image.pixelColor(global); }

// Dimmed: darker than the colour itself, but plainly that colour and not black.
bool dimmedOf(const QColor &seen, const QColor &original)
{
    const auto channel = [](int s, int o) { return o < 40 ? s < 40 : s > o / 5 && s < o; };
    return channel(seen.red(), original.red()) && channel(seen.green(), original.green())
           && channel(seen.blue(), original.blue()) && (seen.red() + seen.green() + seen.blue()) > 60;
}

} // namespace

class TestOverlayDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogsShowWithoutACompositor();
};

void TestOverlayDisplay::dialogsShowWithoutACompositor()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on an X display (Xvfb)");
    const QColor green(40, 200, 60);
    const QColor red(220, 40, 40);
    const QColor blue(40, 60, 220);

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setGeometry(0, 0, 900, 700);
    QFrame *corner = block(&window, green, QSize(120, 120));
    corner->move(20, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint cornerSpot = corner->mapToGlobal(QPoint(60, 60));

    QImage shot = screenImage();
    QCOMPARE(at(shot, cornerSpot), green);

    PanelOverlayDialog *first = dialogWithBlock(&window, red, QSize(500, 400));
    first->open();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    const QPoint firstSpot = first->card()->mapToGlobal(first->card()->rect().center());
    shot = screenImage();
    QVERIFY(test::saveTestPicture(shot, QStringLiteral("one-dialog")));
    QCOMPARE(at(shot, firstSpot), red);
    QVERIFY2(dimmedOf(at(shot, cornerSpot), green), qPrintable(at(shot, cornerSpot).name()));

    // Opened from the first: its card on top, the first one's dimmed beside it.
    PanelOverlayDialog *second = dialogWithBlock(first->card(), blue, QSize(200, 160));
    second->open();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    const QPoint secondSpot = second->card()->mapToGlobal(second->card()->rect().center());
    const QPoint firstEdge = first->card()->mapToGlobal(QPoint(40, 40));
    shot = screenImage();
    QVERIFY(test::saveTestPicture(shot, QStringLiteral("dialog-from-a-dialog")));
    QCOMPARE(at(shot, secondSpot), blue);
    QVERIFY2(dimmedOf(at(shot, firstEdge), red), qPrintable(at(shot, firstEdge).name()));
    QVERIFY2(at(shot, cornerSpot) != QColor(Qt::black), "the window under two dialogs is not black");

    second->close();
    first->close();
}

KORVANE_TEST_MAIN(TestOverlayDisplay)

} // namespace tst_overlaydisplay
#include "tst_overlaydisplay.moc"
