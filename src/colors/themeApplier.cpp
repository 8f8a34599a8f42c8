/*
 * Turns a ThemeData into a palette and a style sheet and installs both on the application.
 * ThemeBinder starts the work, once when it is built and again at each change of the observed
 * flag: themeFor() picks the theme and applyTheme() puts it in force. The palette serves native
 * drawing and hand-painted parts, while the style sheet covers the widgets its selectors match. A
 * proxy style that outlines check boxes is installed on the first run and stays for later themes.
 */
#include "colors/themeApplier.h"

#include "colors/darkThema.h"
#include "colors/lightThema.h"
#include "colors/panelStyleSheet.h"
#include "colors/signInStyleSheet.h"
#include "colors/styleSheetTokens.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <utility>
#include <vector>

namespace korvane {

namespace {

const auto css = &cssColor;

// Here alpha is a whole number from 0 to 255, not a fraction, and it replaces the colour's own
// alpha.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// The base style draws a check box's edge a shade darker than the window, which vanishes on the
// dark theme's cards: the edge is drawn again in the text colour, faded, so the box shows on both
// themes and follows the palette of the box itself.
class EdgedCheckStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // The base style draws first, so the box's fill and check mark are kept and the new edge lies
    // on top. Other primitives pass through unchanged.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox)
            return;
        // The Active group is read even for a disabled box, because themePalette() gives the
        // Disabled group the muted text colour. The lower opacity alone marks the disabled state,
        // so the edge is not dimmed twice.
        QColor edge = option->palette.color(QPalette::Active, QPalette::Text);
        edge.setAlphaF(option->state & State_Enabled ? 0.6f : 0.3f);
        // The caller goes on using this painter, so its pen, brush and render hints must come back
        // as they were.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(edge, 1.2));
        // The inset is half the pen's 1.2 width, which keeps the whole stroke inside the box. For
        // a 16px box the line's centre runs from 0.6 to 15.4 and its outer side from 0 to 16, so
        // nothing is clipped.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.6, 0.6, -0.6, -0.6), 2, 2);
        painter->restore();
    }
};

// Put under the application's style sheet once, over the style the application runs with.
void edgeCheckBoxes(QApplication &app)
{
    // The mark lives on the application object, so later theme changes, and further binders on the
    // same application, do not install the style again.
    if (app.property("korvaneEdgedChecks").toBool())
        return;
    app.setProperty("korvaneEdgedChecks", true);
    // The proxy gets a new base style of the same name because setStyle() deletes the style it
    // replaces, so wrapping the running one would leave a dangling base. The proxy owns its base,
    // and the application owns the proxy.
    app.setStyle(new EdgedCheckStyle(QStyleFactory::create(QApplication::style()->name())));
}

// Hover and pressed shades move away from the page: lighter on dark, darker on light.
QColor shade(const ThemeData &theme, const QColor &c, int percent)
{
    // The factor works on the colour's HSV value: at 25 percent a value of 200 is divided by 1.25
    // and drops to about 160 on the light theme. Pure black cannot be lightened this way, as its
    // value is zero.
    return theme.isDark() ? c.lighter(100 + percent) : c.darker(100 + percent);
}

// ${name} placeholders keep the template readable; every name used must be listed.
const char *const kTemplate = R"(
QToolTip {
    background-color: ${card};
    color: ${appBarFg};
    border: 1px solid ${cardBorder};
    padding: 4px 8px;
}

#panelCard, *[panelCard="true"] {
    background-color: ${card};
    border: ${cardBorderWidth}px solid ${cardBorder};
    border-radius: ${cardRadius}px;
}

QFrame[frameShape="4"], *[divider="true"] {
    border: none;
    background-color: ${divider};
    min-height: ${dividerThickness}px;
    max-height: ${dividerThickness}px;
}
QFrame[frameShape="5"] {
    border: none;
    background-color: ${divider};
    min-width: ${dividerThickness}px;
    max-width: ${dividerThickness}px;
}

*[appBar="true"] {
    background-color: ${appBarBg};
    color: ${appBarFg};
    border: none;
}
*[appBar="true"] QLabel, *[appBar="true"] QToolButton {
    color: ${appBarFg};
    background: transparent;
    border: none;
}

QPushButton {
    background-color: ${surface};
    color: ${onSurface};
    border: 1px solid ${cardBorder};
    border-radius: 8px;
    padding: 6px 16px;
}
QPushButton:hover {
    border-color: ${primary};
}
QPushButton:pressed {
    background-color: ${surfacePressed};
}
QPushButton:disabled {
    color: ${muted};
}
QPushButton[primary="true"] {
    background-color: ${primary};
    color: ${onPrimary};
    border: 1px solid ${primary};
    border-radius: 8px;
    padding: 6px 16px;
}
QPushButton[primary="true"]:hover {
    background-color: ${primaryHover};
    border-color: ${primaryHover};
}
QPushButton[primary="true"]:pressed {
    background-color: ${primaryPressed};
    border-color: ${primaryPressed};
}
QPushButton[primary="true"]:disabled {
    background-color: ${primaryDisabled};
    border-color: ${primaryDisabled};
    color: ${onPrimaryDisabled};
}

QLineEdit, QComboBox, QTextEdit, QPlainTextEdit, QAbstractSpinBox {
    background-color: ${surface};
    color: ${onSurface};
    border: 1px solid ${cardBorder};
    border-radius: 8px;
    selection-background-color: ${textSelection};
    selection-color: ${onTextSelection};
}
QLineEdit, QComboBox, QAbstractSpinBox {
    padding: 4px 8px;
}
QLineEdit:focus, QComboBox:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus {
    border-color: ${primary};
}
QLineEdit:disabled, QComboBox:disabled, QTextEdit:disabled, QPlainTextEdit:disabled,
QAbstractSpinBox:disabled {
    color: ${muted};
}
QComboBox QAbstractItemView {
    background-color: ${surface};
    color: ${onSurface};
    border: 1px solid ${cardBorder};
    selection-background-color: ${primary};
    selection-color: ${onPrimary};
}

QScrollBar:vertical {
    background: transparent;
    width: 10px;
    margin: 0;
}
QScrollBar:horizontal {
    background: transparent;
    height: 10px;
    margin: 0;
}
QScrollBar::handle:vertical {
    background: ${scrollHandle};
    border-radius: 4px;
    min-height: 24px;
    margin: 1px;
}
QScrollBar::handle:horizontal {
    background: ${scrollHandle};
    border-radius: 4px;
    min-width: 24px;
    margin: 1px;
}
QScrollBar::handle:hover {
    background: ${muted};
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
    border: none;
    background: none;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: none;
}
)";

} // namespace

QPalette themePalette(const ThemeData &theme)
{
    QPalette p;
    const QColor surface = theme.schemeSurface;
    // ThemaColor::isDark() judges a theme by this role, with a lightness below 128 counting as
    // dark. The page background therefore also decides which colours hand-painted parts choose.
    p.setColor(QPalette::Window, theme.pageBackground);
    p.setColor(QPalette::WindowText, theme.onSurface);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, theme.pageBackground);
    p.setColor(QPalette::Text, theme.onSurface);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, theme.onSurface);
    p.setColor(QPalette::BrightText, theme.schemeError);
    p.setColor(QPalette::Highlight, theme.primary);
    p.setColor(QPalette::HighlightedText, theme.onPrimary);
    p.setColor(QPalette::Link, theme.primary);
    p.setColor(QPalette::LinkVisited, theme.schemeSecondary);
    p.setColor(QPalette::ToolTipBase, theme.card);
    p.setColor(QPalette::ToolTipText, theme.appBarForeground);
    p.setColor(QPalette::PlaceholderText, theme.mutedText);

    // Bevel roles: kept close to the surface so the styles' frames stay as quiet as the cards.
    p.setColor(QPalette::Light, theme.isDark() ? surface.lighter(180) : surface);
    p.setColor(QPalette::Midlight, theme.isDark() ? surface.lighter(140) : theme.pageBackground);
    p.setColor(QPalette::Mid, theme.cardBorder);
    p.setColor(QPalette::Dark, theme.cardBorder.darker(130));
    p.setColor(QPalette::Shadow, QColor::fromRgba(tone::black));

    // The calls above set a role in all colour groups at once, so the Disabled entries have to
    // come after them or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, theme.mutedText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(theme.primary, 110));
    return p;
}

QString themeStyleSheet(const ThemeData &theme)
{
    const QColor primaryDisabled = withAlpha(theme.primary, 100);
    // Sizes are given as bare numbers because the template writes the px itself. A name used there
    // but not listed here trips the assertion in filledStyleSheet().
    const StyleSheetTokens tokens = {
        {"card", css(theme.card)},
        {"cardBorder", css(theme.cardBorder)},
        {"cardBorderWidth", QString::number(theme.cardBorderWidth)},
        {"cardRadius", QString::number(theme.cardRadius)},
        {"divider", css(theme.divider)},
        {"dividerThickness", QString::number(theme.dividerThickness)},
        {"appBarBg", css(theme.appBarBackground)},
        {"appBarFg", css(theme.appBarForeground)},
        {"primary", css(theme.primary)},
        {"primaryHover", css(shade(theme, theme.primary, 12))},
        {"primaryPressed", css(shade(theme, theme.primary, 25))},
        {"primaryDisabled", css(primaryDisabled)},
        {"onPrimary", css(theme.onPrimary)},
        {"onPrimaryDisabled", css(withAlpha(theme.onPrimary, 160))},
        {"surface", css(theme.schemeSurface)},
        {"surfacePressed", css(shade(theme, theme.schemeSurface, 15))},
        {"onSurface", css(theme.onSurface)},
        {"muted", css(theme.mutedText)},
        {"scrollHandle", css(withAlpha(theme.mutedText, 110))},
        {"textSelection", css(textSelectionColor(theme))},
        {"onTextSelection", css(theme.textPrimary)},
    };
    const QString sheet = filledStyleSheet(QString::fromUtf8(kTemplate).trimmed(), tokens, "themeStyleSheet");
    // The general rules must come first. QPushButton:hover and QPushButton[linkButton="true"]
    // weigh the same, so the later one wins: were the order reversed, the hover rule's border
    // colour would override what the link button sets. Each part arrives with its own placeholders
    // already filled.
    return sheet + QLatin1Char('\n') + panelStyleSheet(theme) + QLatin1Char('\n') + signInStyleSheet(theme);
}

void applyTheme(QApplication &app, const ThemeData &theme)
{
    // Without this, an app stylesheet stops palettes reaching child widgets, and a section
    // set to the other theme would keep the app theme in everything below it.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
    // The style goes in before the sheet is set, so the sheet works on top of the outlined check
    // boxes from the first run.
    edgeCheckBoxes(app);
    app.setPalette(themePalette(theme));
    const QString sheet = themeStyleSheet(theme);
    // Setting a stylesheet re-polishes every widget; skip it when nothing would change.
    if (app.styleSheet() != sheet)
        app.setStyleSheet(sheet);
}

ThemeData themeFor(bool dark) { return dark ? DarkTheme::themeData() : LightTheme::themeData(); }

// The application and the observable are QObjects, which cannot be copied, so they are held by
// reference and must outlive any use of the binder. Destroying the binder ends the connection.
ThemeBinder::ThemeBinder(QApplication &app, const Observable<bool> &isDark, QObject *parent)
    : QObject(parent), m_app(app), m_isDark(isDark)
{
    connect(&m_isDark, &ObservableBase::changed, this, &ThemeBinder::apply);
    // The signal reports later changes only, so the starting theme has to be applied by hand.
    apply();
}

// Reads the flag at the time of the call, which lets the constructor and the signal share this one
// path.
void ThemeBinder::apply() { applyTheme(m_app, themeFor(m_isDark.get())); }

} // namespace korvane
