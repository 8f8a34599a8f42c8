/*
 * Builds the Qt style sheet text for the panel's controls, its shell and its notices. Two
 * templates hold rules with ${name} placeholders; panelStyleSheet takes the theme's tokens, adds
 * the panel's own tints and button shades, and fills both templates together. The notice rules are
 * generated in loops instead and joined on after the filling, since they do not depend on the
 * theme. Widgets are matched by class, object name and dynamic property, so the strings in the
 * selectors must equal those the widgets carry. Nothing is kept between calls.
 */
#include "colors/panelStyleSheet.h"

#include "colors/styleSheetTokens.h"

#include <utility>
#include <vector>

namespace korvane {

namespace {

// A short name for the colour-to-text function, used by the rules and tokens below. Taking its
// address with auto works while cssColor has one signature; an overload would make this line
// ambiguous.
const auto css = &cssColor;

// Gives a translucent colour that the painter mixes with whatever lies under the widget, so one
// value can serve light and dark surfaces. `opacity` runs from 0 to 1. Use over() where the colour
// beneath must be a chosen one instead.
QColor alpha(QRgb rgb, double opacity)
{
    QColor c = QColor::fromRgba(rgb);
    // Replaces the alpha that `rgb` carries; the two are not multiplied.
    c.setAlphaF(float(opacity));
    return c;
}

// `top` at `opacity` laid over the opaque `base`.
QColor over(QRgb top, double opacity, QRgb base)
{
    // The mixing is done here and not left to the painter because the notice border needs it: a
    // style sheet background reaches under its border by default, so a translucent border would
    // mix with the card's fill and not with the chosen base. The alpha bytes of both colours are
    // ignored, and the result is opaque.
    const QColor t = QColor::fromRgba(top);
    const QColor b = QColor::fromRgba(base);
    // Weighted average of one channel, rounded to the nearest whole number by adding 0.5 before
    // the cast cuts off the fraction. With 200 on top of 100 at 0.28 this is 56 + 72 + 0.5, cut to
    // 128. For an opacity from 0 to 1 the result stays between the two inputs, so it is a valid
    // channel value.
    const auto mix = [opacity](int a, int c) { return int(a * opacity + c * (1 - opacity) + 0.5); };
    return QColor(mix(t.red(), b.red()), mix(t.green(), b.green()), mix(t.blue(), b.blue()));
}

// Order matters here: between selectors of equal weight the later rule wins, so the QPlainTextEdit
// paddings must follow the shared field rules, and the compact field needs a focus rule of its
// own. A focused field trades padding for its thicker border so the text does not move: 1 + 15 and
// 2 + 14 are both 16, compact 1 + 11 and 2 + 10 are both 12. Property selectors are evaluated when
// a widget is polished; a property changed later needs the widget polished again. The password
// character is given as a decimal code point, 8226 being the bullet.
const char *const kTemplate = R"(
QLabel[offlineChip="true"] { color: ${textSecondary}; border: 1px solid ${border}; border-radius: 12px; padding: 3px 10px; }
QLabel[panelRole="emptyTitle"] { color: ${textPrimary}; font-size: 24px; font-weight: 800; }
QLabel[panelRole="emptyMessage"] { color: ${textSecondary}; font-size: 14px; }
QLabel[panelRole="stateTitle"] { color: ${textPrimary}; font-size: 14px; font-weight: 800; }
QLabel[panelRole="stateMessage"] { color: ${textSecondary}; font-size: 13px; }
QLabel[panelRole="headerTitle"] { color: ${textPrimary}; font-size: 22px; font-weight: 900; }
QLabel[panelRole="headerDescription"] { color: ${textSecondary}; font-size: 14px; }
QLabel[panelRole="bannerTitle"] { color: ${textPrimary}; font-size: 13px; font-weight: 900; }
QLabel[panelRole="bannerMessage"] { color: ${textSecondary}; font-size: 12px; }
QLabel[panelRole="fieldLabel"] { color: ${textSecondary}; font-size: 13px; font-weight: 700; }
QLabel[panelRole="requiredMark"] { color: ${error}; font-size: 13px; font-weight: 700; }
QLabel[panelRole="fieldHelper"] { color: ${textSecondary}; font-size: 12px; }
QLabel[panelRole="fieldSuffix"] { color: ${textSecondary}; font-size: 15px; background: transparent; }
QLabel[panelRole="dialogTitle"] { color: ${textPrimary}; font-size: 18px; font-weight: 800; }
QLabel[panelRole="dialogMessage"] { color: ${textSecondary}; font-size: 14px; }
QLabel[panelRole="partialNoteText"] { color: ${warning}; font-size: 13px; font-weight: 600; }

QFrame[panelRole="iconTile"] {
    background-color: ${accentTile};
    border: none;
    border-radius: 17px;
}
QFrame[panelRole="partialNote"] {
    background-color: ${warningFill};
    border: 1px solid ${warningBorder};
    border-radius: 10px;
}
QFrame[panelRole="resultBanner"] {
    background-color: ${successFill};
    border: 1px solid ${successBorder};
    border-radius: 12px;
}

QLineEdit[panelField="true"], QPlainTextEdit[panelField="true"] {
    background-color: ${background};
    color: ${textPrimary};
    font-size: 15px;
    border: 1px solid ${border};
    border-radius: 11px;
    padding: 15px;
    selection-background-color: ${textSelection};
    selection-color: ${onTextSelection};
    lineedit-password-character: 8226;
}
QPlainTextEdit[panelField="true"] { padding: 9px; }
QLineEdit[panelField="true"]:focus, QPlainTextEdit[panelField="true"]:focus {
    border: 2px solid ${accent};
    padding: 14px;
}
QPlainTextEdit[panelField="true"]:focus { padding: 8px; }
QLineEdit[panelField="true"][panelDensity="compact"] { padding: 11px 15px; }
QLineEdit[panelField="true"][panelDensity="compact"]:focus { padding: 10px 14px; }
QLineEdit[panelField="true"]:disabled, QPlainTextEdit[panelField="true"]:disabled {
    color: ${textSecondary};
    border: 1px solid ${border};
}

QPushButton[panelButton="primary"], QPushButton[panelButton="filled"] {
    background-color: ${primary};
    color: #ffffff;
    font-size: 14px;
    font-weight: 800;
    border: none;
    border-radius: 12px;
    padding: 14px 18px;
}
QPushButton[panelButton="primary"]:hover, QPushButton[panelButton="filled"]:hover {
    background-color: ${primaryHover};
}
QPushButton[panelButton="primary"]:pressed, QPushButton[panelButton="filled"]:pressed {
    background-color: ${primaryPressed};
}
QPushButton[panelButton="primary"]:disabled, QPushButton[panelButton="filled"]:disabled {
    background-color: ${primaryDisabled};
    color: ${onPrimaryDisabled};
}
QPushButton[panelButton="outlined"] {
    background-color: transparent;
    color: ${accent};
    font-size: 14px;
    font-weight: 700;
    border: 1px solid ${border};
    border-radius: 12px;
    padding: 10px 16px;
}
QPushButton[panelButton="outlined"]:hover { border-color: ${accent}; }
QPushButton[panelButton="text"] {
    background-color: transparent;
    color: ${accent};
    font-size: 14px;
    font-weight: 700;
    border: none;
    border-radius: 12px;
    padding: 10px 14px;
}
QPushButton[panelButton="text"]:hover { background-color: ${accentTile}; }
QToolButton[panelButton="close"] {
    background: transparent;
    border: none;
    border-radius: 8px;
    padding: 4px;
}
QToolButton[panelButton="close"]:hover { background-color: ${closeHover}; }

QLineEdit[smartTable="search"] {
    background-color: ${background};
    color: ${textPrimary};
    font-size: 14px;
    border: 1px solid ${border};
    border-radius: 11px;
    padding: 0px 6px;
    selection-background-color: ${textSelection};
    selection-color: ${onTextSelection};
}
QLineEdit[smartTable="search"]:focus { border: 2px solid ${accent}; padding: 0px 5px; }
QFrame[smartTable="countChip"], QFrame[smartTable="filterChip"] {
    background-color: ${accentTile};
    border: 1px solid ${accentBorder};
    border-radius: 12px;
}
QLabel[smartTable="count"] { color: ${accent}; font-size: 13px; font-weight: 800; background: transparent; }
QLabel[smartTable="filterChipText"] { color: ${textPrimary}; font-size: 13px; font-weight: 600; background: transparent; }
QWidget[smartTable="filterDot"] { background-color: ${accent}; border: none; border-radius: 4px; }
QLabel[smartTable="hint"] { color: ${textSecondary}; background: transparent; }
QPushButton[smartTable="viewButton"] {
    background-color: transparent;
    color: ${textPrimary};
    font-size: 14px;
    font-weight: 700;
    border: 1px solid ${border};
    border-radius: 12px;
    padding: 8px 14px;
}
QPushButton[smartTable="viewButton"]:hover { border-color: ${accent}; }
QPushButton[smartTable="viewButton"]::menu-indicator { image: none; width: 0px; }
QTableView[smartTable="true"] { background-color: ${card}; border: none; outline: none; }
QTableView[smartTable="true"] QHeaderView { background: transparent; border: none; }
QTableView[smartTable="true"] QAbstractScrollArea::corner, QTableView[smartTable="true"] QWidget#qt_scrollarea_hcontainer,
QTableView[smartTable="true"] QWidget#qt_scrollarea_vcontainer { background: transparent; border: none; }
QComboBox[smartTable="filterChoice"] {
    background-color: ${background};
    color: ${textPrimary};
    font-size: 14px;
    border: 1px solid ${border};
    border-radius: 10px;
    padding: 8px 10px;
}
QComboBox[smartTable="filterChoice"]:focus { border-color: ${accent}; }
QComboBox[smartTable="filterChoice"]::drop-down { border: none; background: transparent; width: 28px; }
QMenu#smartTableMenu, QMenu#smartTableRowMenu {
    background-color: ${card};
    color: ${textPrimary};
    border: 1px solid ${border};
    border-radius: 10px;
    padding: 6px;
}
QMenu#smartTableMenu::item, QMenu#smartTableRowMenu::item { padding: 8px 18px 8px 10px; border-radius: 8px; }
QMenu#smartTableMenu::item:selected, QMenu#smartTableRowMenu::item:selected { background-color: ${accentTile}; }
QMenu#smartTableMenu::icon, QMenu#smartTableRowMenu::icon { padding-left: 8px; }
QDialog#smartTableDialog { background-color: ${card}; }
QLabel[quickCommand="title"] { color: ${textPrimary}; font-size: 20px; font-weight: 900; background: transparent; }
QLabel[quickCommand="lead"] { color: ${textSecondary}; font-size: 13px; background: transparent; }
QLabel[quickCommand="help"], QLabel[quickCommand="footer"] { color: ${textSecondary}; font-size: 12px; background: transparent; }
QLabel[quickCommand="section"] { color: ${textSecondary}; font-size: 11px; font-weight: 800; background: transparent; }
QPushButton[quickCommand="tile"] {
    background-color: ${background};
    border: 1px solid ${border};
    border-radius: 14px;
    padding: 0px;
    text-align: left;
}
QPushButton[quickCommand="tile"]:hover, QPushButton[quickCommand="tile"]:focus,
QPushButton[quickCommand="tile"][marked="true"] {
    border-color: ${accent};
    background-color: ${accentSoft};
}
QLabel[quickCommand="tileTitle"] { color: ${textPrimary}; font-size: 14px; font-weight: 800; background: transparent; }
QLabel[quickCommand="tileSubtitle"] { color: ${textSecondary}; font-size: 12px; background: transparent; }
QLabel[quickCommand="tileGroup"] { color: ${accent}; font-size: 12px; font-weight: 700; background: transparent; }
QLabel[chooser="title"] { color: ${textPrimary}; font-size: 28px; font-weight: 900; background: transparent; }
QLabel[chooser="text"] { color: ${textSecondary}; font-size: 16px; background: transparent; }
QLabel[chooser="choiceTitle"] { color: ${textPrimary}; font-size: 18px; font-weight: 900; background: transparent; }
QLabel[chooser="choiceSubtitle"] { color: ${textSecondary}; font-size: 14px; font-weight: 600; background: transparent; }
QFrame#panelOverlayCard { background-color: ${card}; border: 1px solid ${border}; border-radius: 20px; }
QFrame#panelOverlayCard[overlayRadius="24"] { border-radius: 24px; }
QListWidget#smartColumnList { background: transparent; border: none; outline: none; }

QDialog#panelNoteDialog { background-color: ${card}; }

QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: ${card}; border: none; border-bottom: 1px solid ${border}; }
QCalendarWidget QToolButton { color: ${textPrimary}; background: transparent; border: none; border-radius: 8px; padding: 4px 8px; font-size: 14px; font-weight: 800; }
QCalendarWidget QToolButton:hover { background-color: ${accentSoft}; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }
QCalendarWidget QSpinBox { color: ${textPrimary}; background-color: ${card}; border: 1px solid ${border}; border-radius: 6px; }
QCalendarWidget QMenu { background-color: ${card}; color: ${textPrimary}; }
QCalendarWidget QAbstractItemView { background-color: ${card}; color: ${textPrimary}; selection-background-color: ${accent}; selection-color: #ffffff; border: none; outline: none; }
)";

// The workspace shell: page, headers, home screens, menus and shell dialogs.
const char *const kShellTemplate = R"(
QWidget#panelPage { background-color: ${background}; }
QFrame[shellRole="header"] { background-color: ${card}; border: none; }
QFrame[shellRole="divider"] { background-color: ${border}; border: none; }
QFrame[shellRole="utilityBox"] { background-color: ${card}; border: 1px solid ${border}; border-radius: 14px; }
QScrollArea[shellScroll="true"], QScrollArea[shellScroll="true"] > QWidget#qt_scrollarea_viewport { background: transparent; border: none; }
QScrollArea[shellScroll="true"] > QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }
QLabel[panelRole="headerWord"] { color: ${textPrimary}; font-size: 20px; font-weight: 900; background: transparent; }
QLabel[panelRole="shellStrong"] { color: ${textPrimary}; font-size: 14px; font-weight: 700; }
QLabel[panelRole="shellSecondary"] { color: ${textSecondary}; font-size: 13px; }
QLabel[panelRole="homeGreeting"] { color: ${textSecondary}; font-size: 16px; font-weight: 700; }
QLabel[panelRole="homeCompany"] { color: ${textSecondary}; font-size: 14px; font-weight: 600; }
QLabel[panelRole="homeHeadline"] { color: ${textPrimary}; }
QLabel[panelRole="homeSubtitle"] { color: ${textSecondary}; font-size: 17px; }
QLabel[panelRole="homeReassure"] { color: ${textSecondary}; font-size: 14px; font-weight: 600; }
QLabel[panelRole="chooserTitle"] { color: ${textPrimary}; font-size: 25px; font-weight: 900; }
QLabel[panelRole="companyChoice"] { color: ${textPrimary}; font-size: 16px; font-weight: 800; background: transparent; }
QLabel[panelRole="menuTitle"] { color: ${textPrimary}; font-size: 14px; background: transparent; }
QLabel[panelRole="menuSubtitle"] { color: ${textSecondary}; font-size: 12px; background: transparent; }
QPushButton[shellButton="main"] {
    background-color: ${primary};
    color: #ffffff;
    font-size: 16px;
    font-weight: 900;
    border: none;
    border-radius: 14px;
    min-height: 52px;
    padding: 0px 20px;
}
QPushButton[shellButton="main"][shellSize="narrow"] { font-size: 14px; padding: 0px 12px; }
QPushButton[shellButton="main"]:hover { background-color: ${primaryHover}; }
QPushButton[shellButton="main"]:pressed { background-color: ${primaryPressed}; }
QPushButton[shellButton="tonal"], QPushButton[shellButton="import"], QPushButton[shellButton="company"] {
    background-color: ${accentTile};
    color: ${accent};
    font-size: 14px;
    font-weight: 800;
    border: none;
    border-radius: 12px;
    padding: 10px 16px;
}
QPushButton[shellButton="import"] { font-size: 16px; font-weight: 900; border-radius: 16px; }
QPushButton[shellButton="company"] { border-radius: 14px; padding: 0px; text-align: left; }
QPushButton[shellButton="company"]:checked { background-color: ${accentTileStrong}; border: 1px solid ${accent}; }
QPushButton[shellButton="tonal"]:hover, QPushButton[shellButton="import"]:hover, QPushButton[shellButton="company"]:hover {
    background-color: ${accentTileStrong};
}
QPushButton[shellButton="company"]:disabled { background-color: ${closeHover}; }
QPushButton[shellButton="back"], QPushButton[shellButton="modeSwitch"] {
    background-color: transparent;
    color: ${accent};
    font-size: 14px;
    font-weight: 900;
    border: 1px solid ${border};
    border-radius: 12px;
    min-height: 50px;
    padding: 0px 16px;
}
QPushButton[shellButton="modeSwitch"] { font-size: 12px; font-weight: 800; min-height: 42px; padding: 0px 12px; }
QPushButton[shellButton="back"]:hover, QPushButton[shellButton="modeSwitch"]:hover { border-color: ${accent}; }
QToolButton[shellButton="icon"] { background: transparent; border: none; border-radius: 10px; padding: 5px; }
QToolButton[shellButton="icon"]:hover { background-color: ${closeHover}; }
QMenu#simplePanelMenu {
    background-color: ${card};
    color: ${textPrimary};
    border: 1px solid ${border};
    border-radius: 12px;
    padding: 6px;
    font-size: 14px;
}
QMenu#simplePanelMenu::item { padding: 15px 22px 15px 12px; border-radius: 8px; }
QMenu#simplePanelMenu::item:selected { background-color: ${accentTile}; }
QMenu#simplePanelMenu::icon { padding-left: 10px; }
QMenu#simplePanelMenu::separator { height: 1px; background: ${border}; margin: 7px 8px; }
QWidget#simpleMenuSubtitledEntry { border-radius: 8px; }
QWidget#simpleMenuSubtitledEntry:hover { background-color: ${accentTile}; }
QLabel[proRole="logo"] {
    color: #ffffff; font-size: 19px; font-weight: 900; border-radius: 12px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3B82F6, stop:1 #2563EB);
}
QLabel[proRole="brand"] { color: ${textPrimary}; font-size: 17px; font-weight: 900; letter-spacing: 0.2px; background: transparent; }
QLabel[proRole="userName"] { color: ${textPrimary}; font-size: 12px; font-weight: 700; background: transparent; }
QLabel[proRole="userCompany"] { color: #3B82F6; font-size: 10px; font-weight: 600; background: transparent; }
QMenu#professionalAccountMenu { background-color: ${card}; color: ${textPrimary}; border: 1px solid ${border}; border-radius: 12px; padding: 6px; font-size: 13px; }
QMenu#professionalAccountMenu::item:selected { background-color: ${accentTile}; border-radius: 8px; }
QMenu#professionalAccountMenu::separator { height: 1px; background: ${border}; margin: 7px 8px; }
QLabel[proRole="bannerHeading"] { color: ${textPrimary}; font-size: 10px; font-weight: 900; background: transparent; }
QLabel[proRole="bannerText"] { color: ${textSecondary}; font-size: 10px; background: transparent; }
QLabel[proRole="bannerImpactHeading"] { color: ${warningText}; font-size: 9px; font-weight: 900; background: transparent; }
QLabel[proRole="bannerImpactLine"] { color: ${warningText}; font-size: 9px; font-weight: 700; background: transparent; }
QToolButton[proButton="explain"] { color: #3B82F6; font-size: 9px; font-weight: 800; background: transparent; border: none; border-radius: 8px; padding: 4px 8px; }
QToolButton[proButton="explain"]:hover { background-color: ${accentTile}; }
QLineEdit[proField="sidebarSearch"] { background-color: ${card}; color: ${textPrimary}; font-size: 12px; border: 1px solid ${border}; border-radius: 12px; padding: 10px; }
QLineEdit[proField="sidebarSearch"]:focus { border: 1px solid #3B82F6; }
QComboBox[proField="plainChoice"] { background: transparent; color: ${textPrimary}; font-size: 12px; font-weight: 700; border: none; padding: 4px 2px; }
QToolButton[proButton="outlined"] { color: #3B82F6; font-size: 10px; font-weight: 700; background: transparent; border: 1px solid ${border}; border-radius: 10px; padding: 10px 8px; }
QToolButton[proButton="outlined"]:hover { border-color: #3B82F6; }
QToolButton[proButton="tonal"] { background-color: ${accentTile}; border: none; border-radius: 12px; padding: 10px; }
QToolButton[proButton="tonal"]:hover { background-color: ${accentTileStrong}; }
QToolButton[proButton="category"] { background: transparent; border: none; border-radius: 8px; }
QToolButton[proButton="category"]:hover { background-color: ${closeHover}; }
QToolButton[proButton="module"] { background: transparent; border: none; border-radius: 11px; }
QToolButton[proButton="module"]:hover { background-color: ${closeHover}; }
QToolButton[proButton="moduleSelected"] { background-color: #2563EB; border: none; border-radius: 11px; }
QLabel[proRole="sidebarCategory"], QLabel[proRole="sidebarChevron"] { color: ${textSecondary}; font-size: 9px; font-weight: 800; letter-spacing: 0.7px; background: transparent; }
QLabel[proRole="sidebarChevron"] { font-size: 15px; font-weight: 400; }
QLabel[proRole="sidebarTitle"] { color: ${textSecondary}; font-size: 11px; font-weight: 500; background: transparent; }
QLabel[proRole="sidebarTitleSelected"] { color: #ffffff; font-size: 11px; font-weight: 700; background: transparent; }
QLabel[proRole="sidebarEmpty"] { color: ${textSecondary}; font-size: 10px; background: transparent; }
QLabel[proRole="cardCaption"] { color: ${textSecondary}; font-size: 9px; font-weight: 800; letter-spacing: 0.8px; background: transparent; }
QLabel[proRole="cardChip"] { color: #3B82F6; background-color: rgba(59, 130, 246, 26); font-size: 9px; font-weight: 800; border-radius: 8px; padding: 4px 8px; }
QLabel[proRole="cardCompanyName"] { color: ${textPrimary}; font-size: 13px; font-weight: 800; background: transparent; }
QLabel[proRole="cardCode"] { color: #3B82F6; font-size: 9px; font-weight: 600; background: transparent; }
QDialog[shellDialog="true"], QDialog[shellDialog="chooser"] { background-color: ${card}; border: 1px solid ${border}; }
QProgressBar#windowsUpdateProgressBar { background-color: ${border}; border: none; border-radius: 3px; }
QProgressBar#windowsUpdateProgressBar::chunk { background-color: ${accent}; border-radius: 3px; }
)";

// The notice card has a light and a dark look of its own, picked when the notice is asked
// for, not by the theme, so both looks are always in the sheet.
QString noticeRules()
{
    // The colours of one notice look. They come from fixed tones and not from the ThemeData, so a
    // dark notice can be shown over a light page and the other way round.
    struct Look
    {
        // Must equal the value of the widget's `noticeLook` property.
        const char *name;
        QRgb card;
        QRgb title;
        QRgb message;
        // The neutral edge tone that the kind's colour is laid over.
        QRgb borderBase;
    };
    // A further look needs just a row here: the loop below writes its card, text and border rules.
    const Look looks[] = {
        {"light", tone::white, tone::slate900, tone::slate500, tone::slate200},
        {"dark", panelTone::noticeDarkCard, tone::slate100, tone::slate400, tone::gray800},
    };
    // The notice kinds with their signal colours; "info" uses the panel's accent. The names are
    // matched against the widget's `noticeKind` property. A kind without a row here would keep the
    // transparent border of the card rule and get no fill behind its icon.
    const std::pair<const char *, QRgb> kinds[] = {
        {"success", panelTone::success},
        {"error", panelTone::error},
        {"warning", panelTone::warning},
        {"info", panelTone::accent},
    };
    QString rules;
    // Writes seven rules for a look: card, title, message and four borders. Two looks give 14;
    // with the four icon rules and the close button below, the sheet gains 19 rules.
    for (const Look &look : looks) {
        // The common start of the look's selectors, for example
        // QFrame#korvaneNotice[noticeLook="dark"]. The rules that follow extend it with a child
        // label or a kind.
        const QString sel = QStringLiteral("QFrame#korvaneNotice[noticeLook=\"%1\"]").arg(QLatin1String(look.name));
        // The border's colour comes with the kind below.
        rules += QStringLiteral("%1 { background-color: %2; border: 1px solid transparent; border-radius: 18px; }\n")
                     .arg(sel, css(QColor::fromRgba(look.card)));
        // The label's own background is transparent so that the card's colour shows behind the
        // text.
        rules += QStringLiteral("%1 QLabel#korvaneNoticeTitle { color: %2; font-size: 15px; font-weight: 800; "
                                "background: transparent; }\n")
                     .arg(sel, css(QColor::fromRgba(look.title)));
        rules += QStringLiteral("%1 QLabel#korvaneNoticeMessage { color: %2; font-size: 13px; font-weight: 500; "
                                "background: transparent; }\n")
                     .arg(sel, css(QColor::fromRgba(look.message)));
        // The border depends on look and kind together, so it takes a rule for each pair. The card
        // rule has already reserved the 1px line, and this one changes just its colour, so the
        // layout is the same for every kind. With one more property in its selector it outweighs
        // the card rule wherever it stands. The colour is 28% of the kind's tone over the look's
        // edge tone.
        for (const auto &[kind, colour] : kinds) {
            rules += QStringLiteral("%1[noticeKind=\"%2\"] { border-color: %3; }\n")
                         .arg(sel, QLatin1String(kind), css(over(colour, 0.28, look.borderBase)));
        }
    }
    // The icon's box needs no look in its selector: its fill (12%) and border (20%) are
    // translucent and take on the card beneath, so one rule per kind serves both looks. Should a
    // look ever need its own icon colours, these rules would have to move into the loop above.
    for (const auto &[kind, colour] : kinds) {
        rules += QStringLiteral("QFrame#korvaneNotice[noticeKind=\"%1\"] QLabel#korvaneNoticeIcon { "
                                "background-color: %2; border: 1px solid %3; border-radius: 12px; }\n")
                     .arg(QLatin1String(kind), css(alpha(colour, 0.12)), css(alpha(colour, 0.20)));
    }
    // The close button is alike in all looks and kinds, so it stands outside both loops. It sets
    // no hover colour.
    rules += QStringLiteral("QFrame#korvaneNotice QToolButton#korvaneNoticeClose { background: transparent; "
                            "border: none; border-radius: 8px; padding: 3px; }\n");
    return rules;
}

} // namespace

// The colours are written into the returned text, so a changed theme takes effect after a new call
// whose result is applied again. Surfaces, borders and general texts come from `theme`; the
// accent, primary, success and error tones are fixed and the same in both themes.
QString panelStyleSheet(const ThemeData &theme)
{
    // Kept as a QColor because the hover and pressed shades are derived from it. darker(112)
    // divides the colour's HSV value by 1.12 and darker(125) by 1.25: a value of 224 becomes 200
    // under the pointer and about 179 when pressed. Changing the base tone therefore moves all
    // three shades together.
    const QColor primary = QColor::fromRgba(panelTone::primary);
    // The list starts with the theme's tokens. The templates also use background, card, border,
    // textPrimary, textSecondary, textSelection and onTextSelection, none of which is added below,
    // so these names must come from here.
    StyleSheetTokens tokens = themeStyleSheetTokens(theme);
    // A name here must match its ${name} placeholder letter for letter. The accent tints rise in
    // strength: 0.08 for marked command tiles, 0.12 for resting tiles, 0.2 for hovered or checked
    // ones, 0.28 for chip borders. Disabled primary buttons fade both fill (0.45) and text (0.75).
    // `closeHover` changes direction with the theme, a white veil on dark and a black one on
    // light, because a veil of the surface's own tone would hardly show; it also backs icon
    // buttons, sidebar rows and disabled company choices.
    tokens.insert(tokens.end(),
                  {
                      {"accent", css(QColor::fromRgba(panelTone::accent))},
                      {"accentTile", css(alpha(panelTone::accent, 0.12))},
                      {"accentTileStrong", css(alpha(panelTone::accent, 0.2))},
                      {"accentBorder", css(alpha(panelTone::accent, 0.28))},
                      {"accentSoft", css(alpha(panelTone::accent, 0.08))},
                      {"primary", css(primary)},
                      {"primaryHover", css(primary.darker(112))},
                      {"primaryPressed", css(primary.darker(125))},
                      {"primaryDisabled", css(alpha(panelTone::primary, 0.45))},
                      {"onPrimaryDisabled", css(alpha(tone::white, 0.75))},
                      {"error", css(QColor::fromRgba(panelTone::error))},
                      {"warning", css(QColor::fromRgba(panelTone::warning))},
                      // Amber reads on a dark card; on a light one it needs the deeper shade.
                      {"warningText", css(QColor::fromRgba(theme.isDark() ? panelTone::warning : 0xFFB45309))},
                      {"warningFill", css(alpha(panelTone::warning, 0.08))},
                      {"warningBorder", css(alpha(panelTone::warning, 0.25))},
                      {"successFill", css(alpha(panelTone::success, 0.07))},
                      {"successBorder", css(alpha(panelTone::success, 0.22))},
                      {"closeHover", css(theme.isDark() ? alpha(tone::white, 0.08) : alpha(tone::black, 0.06))},
                  });
    // trimmed() drops the line breaks that the raw strings begin and end with, and one is put back
    // so the last rule of the first template and the first rule of the second stay apart. The
    // shell's rules come second and win ties. Inside the shell template the order counts too:
    // three button kinds share one rule, and later ones correct it, so "import" ends with 16px
    // text and a 16px radius in place of 14px and 12px. Colours written there as plain hex values
    // are not placeholders and stay the same in both themes.
    const QString sheet =
        QString::fromUtf8(kTemplate).trimmed() + QLatin1Char('\n') + QString::fromUtf8(kShellTemplate).trimmed();
    // The notice rules hold finished colours and no placeholders, so they are added after the
    // filling. Their selectors name the notice's own object names, which the two templates do not
    // use, so standing last they override nothing in them.
    return filledStyleSheet(sheet, tokens, "panelStyleSheet") + QLatin1Char('\n') + noticeRules();
}

} // namespace korvane
