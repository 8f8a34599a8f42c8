/*
 * Follows the theme's colours from the palette, through the lookups that drawing code calls with a
 * widget, into the application's style sheet and finally to painted pixels. The application's
 * palette and style sheet are state shared by the tests, so init() puts the dark theme back before
 * each row and cleanup() empties the sheet after it. Tests that need another theme apply it
 * themselves before they build their widgets. Palette changes reach existing widgets as events, so
 * after a switch the event loop has to run before widgets are asked again. One test drives the
 * switch through the controller and its binder instead of calling applyTheme() directly.
 */
#include "cli/darkLightCli/darkLightController.h"
#include "colors/darkThema.h"
#include "colors/lightThema.h"
#include "colors/themaColor.h"
#include "colors/styleSheetTokens.h"
#include "colors/themeApplier.h"
#include "core/secureStorage.h"
#include "support/colorContrast.h"
#include "support/testEntry.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace tst_themacolor {

using namespace korvane;

namespace {

using ColorFn = QColor (*)(const QWidget *);

// Maps the names used in the "fn" columns to the lookups, so one test body can run over them by
// name. The map is built on the first call and shared afterwards. Callers use at(), which throws
// on a name that is not listed here, so a new row needs an entry in this map too.
const std::map<QString, ColorFn> &colorFns()
{
    static const std::map<QString, ColorFn> fns = {
        {QStringLiteral("background"), &ThemaColor::background},
        {QStringLiteral("card"), &ThemaColor::card},
        {QStringLiteral("border"), &ThemaColor::border},
        {QStringLiteral("textPrimary"), &ThemaColor::textPrimary},
        {QStringLiteral("textSecondary"), &ThemaColor::textSecondary},
        {QStringLiteral("error"), &ThemaColor::error},
        {QStringLiteral("success"), &ThemaColor::success},
        {QStringLiteral("warning"), &ThemaColor::warning},
    };
    return fns;
}

// Grabs the whole root rather than the child, so that whatever shows through the child, such as
// the page behind a rounded corner, is in the picture. The point is mapped from the child to the
// root and used as an image position, which matches at a device pixel ratio of 1.
QRgb pixelAt(QWidget *root, QWidget *child, QPoint inChild)
{
    const QImage image = root->grab().toImage();
    // Forces the alpha byte to 255 so the value can be compared with QColor::rgba() of an opaque
    // colour: 0x00030712 and 0xFF030712 both become 0xFF030712.
    return image.pixel(child->mapTo(root, inChild)) | 0xFF000000u;
}

} // namespace

class TestThemaColor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, not once per slot, so a row cannot
    // inherit the theme of the row before it.
    void init();
    void cleanup();

    void colorForTheme_data();
    void colorForTheme();
    void themesDifferOnlyWhereTheyShould_data();
    void themesDifferOnlyWhereTheyShould();
    void sectionUnderOtherThemeGetsItsColours_data();
    void sectionUnderOtherThemeGetsItsColours();
    void seeThroughSectionTakesTheThemeBehindIt_data();
    void seeThroughSectionTakesTheThemeBehindIt();
    void switchingKeepsOpenDialogAndPage();
    void styleSheetCarriesTokens_data();
    void styleSheetCarriesTokens();
    void cardsDividersAndPrimaryButtonsAreDrawn_data();
    void cardsDividersAndPrimaryButtonsAreDrawn();
    void selectedTextUnlikeTheFocusRing_data();
    void selectedTextUnlikeTheFocusRing();
};

void TestThemaColor::init() { applyTheme(*qApp, DarkTheme::themeData()); }

void TestThemaColor::cleanup() { qApp->setStyleSheet(QString()); }

void TestThemaColor::colorForTheme_data()
{
    QTest::addColumn<QString>("fn");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("expected");

    // One line per lookup with both colours; the loop below turns the eight lines into sixteen
    // rows. The "background" line, for example, gives "background dark" with 0xFF030712 and
    // "background light" with 0xFFF8FAFC.
    const struct
    {
        const char *fn;
        QRgb dark;
        QRgb light;
    } rows[] = {
        {"background", 0xFF030712, 0xFFF8FAFC},    {"card", 0xFF0B0F19, 0xFFFFFFFF},
        {"border", 0xFF1F2937, 0xFFE2E8F0},        {"textPrimary", 0xFFF1F5F9, 0xFF0F172A},
        {"textSecondary", 0xFF94A3B8, 0xFF64748B}, {"error", 0xFFF43F5E, 0xFFF43F5E},
        {"success", 0xFF10B981, 0xFF10B981},       {"warning", 0xFFF59E0B, 0xFFF59E0B},
    };
    for (const auto &row : rows) {
        // addRow() formats its name like printf, so "%s" needs the plain char pointer; the column
        // needs a QString, hence the conversion beside it.
        QTest::addRow("%s dark", row.fn) << QString::fromLatin1(row.fn) << true << uint(row.dark);
        QTest::addRow("%s light", row.fn) << QString::fromLatin1(row.fn) << false << uint(row.light);
    }
}

// Asked for the widget being drawn and, without one, for the app-wide theme.
void TestThemaColor::colorForTheme()
{
    QFETCH(QString, fn);
    QFETCH(bool, dark);
    QFETCH(uint, expected);
    const ColorFn colorOf = colorFns().at(fn);
    const ThemeData theme = themeFor(dark);

    // The widget is never shown, as its palette alone decides the answer. It is asked while the
    // application still has the dark theme from init(), so the light rows prove that the widget's
    // own palette wins over the application's.
    QWidget widget;
    widget.setPalette(themePalette(theme));
    QCOMPARE(ThemaColor::isDark(&widget), dark);
    QCOMPARE(colorOf(&widget).rgba(), QRgb(expected));

    // Comes after the widget's checks on purpose: applied earlier, it would make widget and
    // application agree and hide a lookup that ignores the widget.
    applyTheme(*qApp, theme);
    QCOMPARE(ThemaColor::isDark(nullptr), dark);
    QCOMPARE(colorOf(nullptr).rgba(), QRgb(expected));
}

void TestThemaColor::selectedTextUnlikeTheFocusRing_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Tab into a field selects its text: the selection's fill must not read as the keyboard's ring
// (the accent, a line around the field), and the text on it stays readable; every field's sheet
// uses it.
void TestThemaColor::selectedTextUnlikeTheFocusRing()
{
    QFETCH(bool, dark);
    const ThemeData theme = themeFor(dark);
    const QColor selection = textSelectionColor(theme);
    const QColor ring = QColor::fromRgba(tone::blue500);
    // The fill only has to be told apart from a thin line, so 2.0 is enough here, while the text
    // on it is held to 4.5, the WCAG AA level for normal text. On failure the message is the
    // selection's colour.
    QVERIFY2(test::contrastRatio(selection, ring) >= 2.0, qPrintable(selection.name()));
    QVERIFY2(test::contrastRatio(selection, theme.textPrimary) >= 4.5, qPrintable(selection.name()));
    const QString sheet = themeStyleSheet(theme);
    // QColor::name() writes "#rrggbb" in lower case, so the sheet has to write the colour in
    // exactly that form to be found.
    QVERIFY(sheet.contains(QStringLiteral("selection-background-color: ") + selection.name()));
}

void TestThemaColor::themesDifferOnlyWhereTheyShould_data()
{
    QTest::addColumn<QString>("fn");
    // True means the two themes must agree on the colour, false that they must differ. The false
    // rows catch a value copied from one theme into the other, the true rows a status colour
    // changed in one theme and forgotten in the other.
    QTest::addColumn<bool>("sameInBoth");

    QTest::newRow("background") << QStringLiteral("background") << false;
    QTest::newRow("card") << QStringLiteral("card") << false;
    QTest::newRow("border") << QStringLiteral("border") << false;
    QTest::newRow("textPrimary") << QStringLiteral("textPrimary") << false;
    QTest::newRow("textSecondary") << QStringLiteral("textSecondary") << false;
    QTest::newRow("error") << QStringLiteral("error") << true;
    QTest::newRow("success") << QStringLiteral("success") << true;
    QTest::newRow("warning") << QStringLiteral("warning") << true;
}

void TestThemaColor::themesDifferOnlyWhereTheyShould()
{
    QFETCH(QString, fn);
    QFETCH(bool, sameInBoth);
    const ColorFn colorOf = colorFns().at(fn);

    QWidget dark;
    dark.setPalette(themePalette(DarkTheme::themeData()));
    QWidget light;
    light.setPalette(themePalette(LightTheme::themeData()));
    // Comparing the result of == with the flag lets one line demand equality or difference. A
    // plain inequality check could not serve the error, success and warning rows.
    QCOMPARE(colorOf(&dark) == colorOf(&light), sameInBoth);
}

void TestThemaColor::sectionUnderOtherThemeGetsItsColours_data()
{
    QTest::addColumn<bool>("appDark");

    QTest::newRow("light section in a dark window") << true;
    QTest::newRow("dark section in a light window") << false;
}

void TestThemaColor::sectionUnderOtherThemeGetsItsColours()
{
    QFETCH(bool, appDark);
    applyTheme(*qApp, themeFor(appDark));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *outside = new QWidget;
    // The widgets are created without a parent; adding them to a layout hands them to the widget
    // that owns that layout, so the window on the stack deletes them at the end.
    auto *section = new QFrame;
    auto *inSection = new QWidget;
    (new QVBoxLayout(section))->addWidget(inSection);
    layout->addWidget(outside);
    layout->addWidget(section);
    // The palette is set on the frame alone. Qt passes it down to child widgets that have none of
    // their own, which is how inSection gets the other theme.
    section->setPalette(themePalette(themeFor(!appDark)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const ThemeData appTheme = themeFor(appDark);
    // For the first row outside has to answer with the dark card colour #0b0f19 and inSection with
    // the light #ffffff, both in the same window.
    const ThemeData otherTheme = themeFor(!appDark);
    QCOMPARE(ThemaColor::isDark(&window), appDark);
    QCOMPARE(ThemaColor::isDark(outside), appDark);
    QCOMPARE(ThemaColor::card(outside), appTheme.card);
    // The section and everything inside it follow the other theme.
    QCOMPARE(ThemaColor::isDark(section), !appDark);
    QCOMPARE(ThemaColor::isDark(inSection), !appDark);
    QCOMPARE(ThemaColor::background(inSection), otherTheme.pageBackground);
    QCOMPARE(ThemaColor::card(inSection), otherTheme.card);
    QCOMPARE(ThemaColor::border(inSection), otherTheme.cardBorder);

    // Switching the app theme moves the rest of the window but leaves the section alone.
    applyTheme(*qApp, otherTheme);
    QCoreApplication::processEvents(); // palette changes reach widgets as events
    // Both sides now read the same theme, for different reasons: outside has followed the
    // application, while the section already had this theme and keeps it because an explicitly set
    // palette takes precedence.
    QCOMPARE(ThemaColor::isDark(outside), !appDark);
    QCOMPARE(ThemaColor::isDark(inSection), !appDark);
}

void TestThemaColor::seeThroughSectionTakesTheThemeBehindIt_data()
{
    QTest::addColumn<bool>("appDark");
    QTest::addColumn<QString>("sheet");

    // Two themes by three ways of writing a see-through background make six rows.
    for (const bool dark : {false, true}) {
        const char *look = dark ? "dark" : "light";
        QTest::addRow("%s, background transparent", look) << dark << QStringLiteral("background: transparent;");
        QTest::addRow("%s, background-color transparent", look)
            << dark << QStringLiteral("background-color: transparent;");
        // Half opaque is neither clear nor solid. The blue must not be taken for the section's own
        // background, so the answer still comes from the page.
        QTest::addRow("%s, half see-through tint", look)
            << dark << QStringLiteral("background-color: rgba(59, 130, 246, 0.5);");
    }
}

// A section drawn see-through by a stylesheet (a scroll area over the page) shows the page
// behind it: what is painted inside it takes the page's theme, not a black window colour.
void TestThemaColor::seeThroughSectionTakesTheThemeBehindIt()
{
    QFETCH(bool, appDark);
    QFETCH(QString, sheet);
    applyTheme(*qApp, themeFor(appDark));

    QWidget window;
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("seeThrough"));
    // The id selector keeps the rule on the section itself, away from inSection, and it matches
    // only because the object name is set first. The first sheet becomes "QWidget#seeThrough {
    // background: transparent; }".
    section->setStyleSheet(QStringLiteral("QWidget#seeThrough { %1 }").arg(sheet));
    auto *inSection = new QWidget(section);
    (new QVBoxLayout(&window))->addWidget(section);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The light rows are the telling ones. Qt's transparent colour is black with alpha 0, so
    // judging the section by that colour without its alpha would answer dark, which in a dark
    // window passes unnoticed.
    QCOMPARE(ThemaColor::isDark(section), appDark);
    QCOMPARE(ThemaColor::isDark(inSection), appDark);
    QCOMPARE(ThemaColor::card(inSection), themeFor(appDark).card);
}

void TestThemaColor::switchingKeepsOpenDialogAndPage()
{
    // The order matters: locals are destroyed in reverse, so the binder goes before the controller
    // whose isDark it was given, and the controller before the storage it was built on. With
    // nothing stored the controller starts dark, as the check after the binder shows.
    InMemorySecureStorage storage;
    DarkLightController controller(storage);
    ThemeBinder binder(*qApp, controller.isDark);
    QCOMPARE(qApp->palette().color(QPalette::Window), DarkTheme::themeData().pageBackground);

    QMainWindow window;
    auto *pages = new QStackedWidget;
    pages->addWidget(new QWidget);
    auto *secondPage = new QWidget;
    pages->addWidget(secondPage);
    // The second page is chosen because a stack starts on its first one: pages rebuilt by the
    // switch would fall back to that and be noticed.
    pages->setCurrentWidget(secondPage);
    window.setCentralWidget(pages);
    window.show();

    auto *dialog = new QDialog(&window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With delete-on-close set, a dialog closed by the theme switch would be destroyed. The
    // guarded pointer then turns null, so the test can notice without touching freed memory.
    QPointer<QDialog> alive(dialog);
    // open() returns at once and leaves the dialog up, whereas exec() would block here until it
    // closed.
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(ThemaColor::isDark(dialog));

    // waitFor() runs an event loop until the toggle's coroutine has finished; the processEvents()
    // after it delivers what is still queued, such as palette changes.
    QCoro::waitFor(controller.toggleTheme());
    QCoreApplication::processEvents();

    // Has to come before the checks that use the raw dialog pointer, because QVERIFY leaves the
    // function when it fails.
    QVERIFY(alive);
    QVERIFY(dialog->isVisible());
    QVERIFY(window.isVisible());
    QCOMPARE(pages->currentWidget(), secondPage);
    QCOMPARE(dialog->palette().color(QPalette::Window), LightTheme::themeData().pageBackground);
    QCOMPARE(window.palette().color(QPalette::Window), LightTheme::themeData().pageBackground);
    QVERIFY(!ThemaColor::isDark(dialog));
    QCOMPARE(qApp->styleSheet(), themeStyleSheet(LightTheme::themeData()));

    // The second toggle goes back to dark, which shows that the binder keeps following the
    // controller after the first change.
    QCoro::waitFor(controller.toggleTheme());
    QCoreApplication::processEvents();

    QVERIFY(alive);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->palette().color(QPalette::Window), DarkTheme::themeData().pageBackground);
    QCOMPARE(qApp->styleSheet(), themeStyleSheet(DarkTheme::themeData()));
    // The comparison is with an optional, so a key that was never written fails as well as a wrong
    // value. "dark" is the choice made by the second toggle.
    QCOMPARE(storage.peek(QStringLiteral("korvane_theme")), std::optional<QString>(QStringLiteral("dark")));
}

void TestThemaColor::styleSheetCarriesTokens_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("appBar");
    // The border colour of the opposite theme, which must not occur anywhere in the sheet: the
    // light sheet has to contain #e2e8f0 and must not contain #1f2937, and the dark one the
    // reverse.
    QTest::addColumn<QString>("otherThemeBorder");

    QTest::newRow("light") << false << QStringLiteral("#ffffff") << QStringLiteral("#e2e8f0")
                           << QStringLiteral("#0f172a") << QStringLiteral("#1f2937");
    QTest::newRow("dark") << true << QStringLiteral("#0b0f19") << QStringLiteral("#1f2937") << QStringLiteral("#f1f5f9")
                          << QStringLiteral("#e2e8f0");
}

void TestThemaColor::styleSheetCarriesTokens()
{
    QFETCH(bool, dark);
    QFETCH(QString, card);
    QFETCH(QString, border);
    QFETCH(QString, appBar);
    QFETCH(QString, otherThemeBorder);

    const QString sheet = themeStyleSheet(themeFor(dark));
    QVERIFY(sheet.contains(QStringLiteral("background-color: ") + card));
    QVERIFY(sheet.contains(QStringLiteral("border: 1px solid ") + border));
    QVERIFY(sheet.contains(QStringLiteral("border-radius: 16px")));
    QVERIFY(sheet.contains(QStringLiteral("color: ") + appBar));
    QVERIFY(sheet.contains(QStringLiteral("max-height: 1px")));
    // A "${" left in the text would be a placeholder that no token replaced. Qt would at best warn
    // about such a rule, so it is looked for here.
    QVERIFY(!sheet.contains(QStringLiteral("${")));
    QVERIFY(!sheet.contains(otherThemeBorder));
}

void TestThemaColor::cardsDividersAndPrimaryButtonsAreDrawn_data()
{
    QTest::addColumn<bool>("dark");

    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Renders real widgets, so a selector that matches nothing shows up here.
void TestThemaColor::cardsDividersAndPrimaryButtonsAreDrawn()
{
    QFETCH(bool, dark);
    const ThemeData theme = themeFor(dark);
    applyTheme(*qApp, theme);

    QWidget window;
    window.resize(320, 300);
    auto *layout = new QVBoxLayout(&window);
    // The margins keep the cards away from the window's edge, so page background surrounds them
    // and can show at their corners.
    layout->setContentsMargins(20, 20, 20, 20);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("panelCard"));
    card->setMinimumHeight(80);
    auto *propertyCard = new QFrame;
    // The second card is marked by a dynamic property instead of an object name, so both ways of
    // asking for the card look are drawn. The property is set before show(), since a widget
    // already styled is not restyled when a property changes.
    propertyCard->setProperty("panelCard", true);
    propertyCard->setMinimumHeight(80);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    auto *button = new QPushButton(QStringLiteral("Kaydet"));
    button->setProperty("primary", true);
    layout->addWidget(card);
    layout->addWidget(divider);
    layout->addWidget(propertyCard);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Samples along the middle column, away from the rounded corners. In a card 80 high, row 40
    // must be fill, and rows 0 and 79 the one-pixel border at top and bottom.
    for (QFrame *c : {card, propertyCard}) {
        const int midX = c->width() / 2;
        QCOMPARE(pixelAt(&window, c, {midX, c->height() / 2}), theme.card.rgba());
        QCOMPARE(pixelAt(&window, c, {midX, 0}), theme.cardBorder.rgba());
        QCOMPARE(pixelAt(&window, c, {midX, c->height() - 1}), theme.cardBorder.rgba());
        // Rounded: the very corner shows the page behind the card.
        QCOMPARE(pixelAt(&window, c, {0, 0}), theme.pageBackground.rgba());
    }

    // The sheet's "max-height: 1px" has to reach this frame; otherwise the layout could make it
    // taller and the line would not fill it.
    QCOMPARE(divider->height(), 1);
    QCOMPARE(pixelAt(&window, divider, {divider->width() / 2, 0}), theme.divider.rgba());

    // The layout stretches the button to 280 px, the window's 320 less two margins of 20. Its
    // caption is centred, so six pixels in from the left there is just fill, past the border and
    // clear of the letters.
    QCOMPARE(pixelAt(&window, button, {6, button->height() / 2}), theme.primary.rgba());
}

KORVANE_TEST_MAIN(TestThemaColor)

} // namespace tst_themacolor
#include "tst_themacolor.moc"
