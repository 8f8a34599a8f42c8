/*
 * Draws the glyphs, badges and tab buttons that module screens share, and builds their form
 * fields, dialog cards and reason prompt. Colours are looked up through a widget passed as
 * context, and the builders mark their widgets with dynamic properties that the sheet from
 * moduleStyleSheet selects on, so an ancestor must carry that sheet for the look to appear.
 * Dropdown helpers share one convention: invalid item data means "no value". Setting a sheet
 * raises another palette event, so the restyling code compares sheets first. Several builders
 * return layouts that the caller still has to place.
 */
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/chevronComboBox.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/details/reasonPrompt.h"
#include "layouts/panelPage/modules/kit/pieces/strokedIcon.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cctype>
#include <vector>

namespace korvane {

namespace {

// The glyphs no shared set has, drawn on a 24-unit grid with rounded 2-unit strokes, each as
// path text: M move, L line, C cubic, Z close, R rounded rectangle (x y w h rx ry), B rectangle.
struct DrawnGlyph
{
    ModuleGlyph glyph;
    const char *path;
};
const DrawnGlyph kDrawnGlyphs[] = {
    // a bank: roof, four pillars, floor
    {ModuleGlyph::AccountBalance,
     "M3 9 L12 4 L21 9 Z M6 11 L6 17 M10 11 L10 17 M14 11 L14 17 M18 11 L18 17 M3 20 L21 20"},
    // a root box with two children
    {ModuleGlyph::AccountTree,
     "R3 3 7 6 1 1 R14 9 7 5 1 1 R14 16 7 5 1 1 M6.5 9 L6.5 18.5 L14 18.5 M6.5 11.5 L14 11.5"},
    {ModuleGlyph::Book, "R5 3 14 18 1.5 1.5 M9 3 L9 21 M12 8 L16 8"},
    // a calendar with three dots
    {ModuleGlyph::DateRange, "R3 5 18 16 2 2 M3 10 L21 10 M8 3 L8 7 M16 3 L16 7 "
                             "M7.5 14.5 L7.51 14.5 M12 14.5 L12.01 14.5 M16.5 14.5 L16.51 14.5"},
    {ModuleGlyph::AddCard, "R2 5 16 12 2 2 M2 9 L18 9 M20 15 L20 21 M17 18 L23 18"},
    // a floppy
    {ModuleGlyph::Save, "M4 4 L17 4 L20 7 L20 20 L4 20 Z B8 4 7 5 R8 13 8 7 1 1"},
    // a page with a plus
    {ModuleGlyph::PostAdd, "M13 3 L5 3 L5 21 L19 21 L19 11 M8 13 L15 13 M8 17 L15 17 M19 2 L19 8 M16 5 L22 5"},
    {ModuleGlyph::Undo, "M8 5 L4 9 L8 13 M4 9 L14 9 C18 9 20 12 20 14.5 C20 17 18 20 14 20 L9 20"},
    // a pencil
    {ModuleGlyph::Edit, "M4 20 L5 15.5 L16 4.5 L19.5 8 L8.5 19 Z M13.5 7 L17 10.5"},
};

// How many numbers pathOfText must collect before it can draw the command. Letters not listed give
// 0, so a number after one of them is dropped at once and draws nothing. A new command needs an
// entry here and a branch in pathOfText.
std::size_t pathArity(char command)
{
    switch (command) {
    case 'M':
    case 'L':
        return 2;
    case 'B':
        return 4;
    case 'R':
    case 'C':
        return 6;
    default:
        return 0;
    }
}

// The path its text describes; a command's numbers follow its letter, separated by spaces.
QPainterPath pathOfText(const char *text)
{
    QPainterPath path;
    char command = 0;
    // Numbers gathered for the current command, kept across tokens until there are enough of them.
    std::vector<qreal> n;
    for (const QByteArray &token : QByteArray(text).split(' ')) {
        QByteArray number = token;
        // The letter is glued to its first number, so "M3" sets the command M and leaves "3" to
        // parse. The cast matters because isalpha is undefined for negative char values, and the
        // empty check because front() needs at least one character.
        if (!token.isEmpty() && std::isalpha(static_cast<unsigned char>(token.front()))) {
            command = token.front();
            number = token.mid(1);
            // Z has no numbers, so it acts at once and the token ends here.
            if (command == 'Z') {
                path.closeSubpath();
                continue;
            }
        }
        n.push_back(number.toDouble());
        // For "C18 9 20 12 20 14.5" the first five tokens stop here with n holding one to five
        // numbers; the sixth, 14.5, lets the curve be drawn.
        if (n.size() < pathArity(command))
            continue;
        if (command == 'M')
            path.moveTo(n[0], n[1]);
        else if (command == 'L')
            path.lineTo(n[0], n[1]);
        else if (command == 'B')
            path.addRect(n[0], n[1], n[2], n[3]);
        else if (command == 'R')
            path.addRoundedRect(n[0], n[1], n[2], n[3], n[4], n[5]);
        else if (command == 'C')
            path.cubicTo(n[0], n[1], n[2], n[3], n[4], n[5]);
        // The command letter is kept, so further numbers repeat it: "L1 2 3 4" draws two lines.
        n.clear();
    }
    return path;
}

void drawGlyph(QPainter &p, ModuleGlyph glyph)
{
    for (const DrawnGlyph &drawn : kDrawnGlyphs) {
        if (drawn.glyph == glyph) {
            p.drawPath(pathOfText(drawn.path));
            return;
        }
    }
    // A glyph without an entry gives an empty path and so a blank picture, not an error.
    p.drawPath(QPainterPath());
}

QIcon drawnIcon(ModuleGlyph glyph, const QColor &color)
{
    // drawGlyph sets no pen and no scale, so both must already be on the painter that strokedIcon
    // hands over. The glyph is captured by value and does not depend on this call's lifetime.
    return strokedIcon(color, {16, 20, 24, 32, 48}, [glyph](QPainter &painter) { drawGlyph(painter, glyph); });
}

QColor tint(QColor color, qreal alpha)
{
    // The colour is a copy, so the caller's stays opaque; alpha runs from 0 to 1.
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// Glyphs that a shared set offers come from there, and the rest fall through to kDrawnGlyphs. A
// new enum value therefore needs either a case here or an entry in that table, or its icon is
// blank.
QIcon moduleGlyph(ModuleGlyph glyph, const QColor &color)
{
    switch (glyph) {
    case ModuleGlyph::Filter:
        return workspaceGlyph(WorkspaceGlyph::Filter, color);
    case ModuleGlyph::CheckCircle:
        return panelIcon(PanelIconKind::CheckCircle, color);
    case ModuleGlyph::Receipt:
        return workspaceGlyph(WorkspaceGlyph::Receipt, color);
    case ModuleGlyph::Eye:
        return workspaceGlyph(WorkspaceGlyph::Eye, color);
    case ModuleGlyph::Wallet:
        return workspaceGlyph(WorkspaceGlyph::Wallet, color);
    case ModuleGlyph::Delete:
        return panelIcon(PanelIconKind::Delete, color);
    case ModuleGlyph::Add:
        return panelIcon(PanelIconKind::Add, color);
    case ModuleGlyph::Refresh:
        return panelIcon(PanelIconKind::Refresh, color);
    default:
        return drawnIcon(glyph, color);
    }
}

// ---- Badge ----

TintBadge::TintBadge(const QString &text, QSize padding, qreal radius, QWidget *parent)
    : QWidget(parent), m_text(text), m_padding(padding), m_radius(radius)
{
    // Fixed in both directions, so a layout keeps the badge at its sizeHint instead of stretching
    // the tint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted by hand, so assistive tools can learn it only from the accessible name.
    setAccessibleName(text);
}

// Shared by sizeHint and paintEvent, so the text is measured in the same font it is drawn in. It
// starts from the widget's own font and replaces the size and weight.
QFont TintBadge::badgeFont() const
{
    QFont font = this->font();
    font.setPixelSize(textPixels());
    font.setWeight(QFont::Bold);
    return font;
}

QSize TintBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // The padding is the total for both sides: a text 40 px wide and 13 px high with padding 16 by
    // 6 gives 56 by 19, which leaves 8 px left and right once the text is centred.
    return {metrics.horizontalAdvance(m_text) + m_padding.width(), metrics.height() + m_padding.height()};
}

void TintBadge::paintEvent(QPaintEvent *)
{
    // Asked for at each paint, so the colour is not cached and a repaint picks up a changed theme.
    const QColor color = ink();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint(color, tintStrength()));
    // The half-pixel inset keeps the smoothed edge inside the widget. A 56 by 19 badge gets a 55
    // by 18 box, and a negative radius then becomes 9, half the height, which makes the ends
    // round.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_radius < 0 ? box.height() / 2 : m_radius;
    painter.drawRoundedRect(box, radius, radius);
    // The fill was drawn without a pen, so one must be set again or the text would not show; it
    // uses the full colour, not the tint.
    painter.setPen(color);
    painter.setFont(badgeFont());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

SmallBadge::SmallBadge(const QString &text, bool highlighted, QWidget *parent)
    : TintBadge(text, QSize(16, 6), 8, parent), m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("accountingSmallBadge"));
}

QColor SmallBadge::ink() const { return m_highlighted ? ThemaColor::success(this) : ThemaColor::textSecondary(this); }

// ---- Tab button ----

ModuleTabButton::ModuleTabButton(ModuleGlyph glyph, const QString &label, QWidget *parent)
    : ModuleTabButton([glyph](const QColor &color) { return moduleGlyph(glyph, color); }, label, 16, parent)
{}

// Takes a function rather than a finished icon, because restyle needs the same icon in another
// colour whenever the selection changes.
ModuleTabButton::ModuleTabButton(IconPainter icon, const QString &label, int paddingX, QWidget *parent)
    : QPushButton(label, parent), m_icon(std::move(icon)), m_paddingX(paddingX)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setIconSize(QSize(18, 18));
    setFocusPolicy(Qt::StrongFocus);
    // m_selected is still false here, so a new button starts outlined until setSelected is called.
    restyle();
}

// Changes the look of this button alone and emits no signal; whoever owns the strip must unselect
// the previous tab.
void ModuleTabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    restyle();
}

void ModuleTabButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // A new parent may be a strip of another theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        restyle();
}

void ModuleTabButton::restyle()
{
    // setStyleSheet below can raise a change event before it returns, which leads back here
    // through changeEvent; the flag ends that inner call.
    if (m_restyling)
        return;
    // The colours come from the strip around the button: the button's own sheet changes its
    // palette, and reading that back would flip between two answers.
    const QWidget *context = parentWidget();
    const QColor primary = QColor::fromRgba(tone::blue600);
    QString sheet;
    QColor iconColor;
    if (m_selected) {
        iconColor = Qt::white;
        // arg() fills the lowest numbered marker left, so the colour goes into both %1 places and
        // the padding then into %2: 16 gives "padding: 8px 16px".
        sheet = QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid %1; "
                               "border-radius: 12px; padding: 8px %2px; font-size: 14px; font-weight: 800; }")
                    .arg(primary.name())
                    .arg(m_paddingX);
    } else {
        iconColor = ThemaColor::textSecondary(context);
        // The three colours fill %1 to %3 in one call, which leaves %4 for the padding although it
        // stands before %3 in the text.
        sheet = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                               "border-radius: 12px; padding: 8px %4px; font-size: 14px; font-weight: 700; }"
                               "QPushButton:hover { border-color: %3; }")
                    .arg(ThemaColor::textPrimary(context).name(), ThemaColor::border(context).name(),
                         QColor::fromRgba(tone::blue500).name())
                    .arg(m_paddingX);
    }
    // Setting a sheet changes the palette again: only a real change is applied, or the two
    // would call each other for ever.
    if (sheet == styleSheet())
        return;
    // Held over both calls below and cleared after them, so events raised in between do not start
    // a second restyle.
    m_restyling = true;
    setIcon(m_icon(iconColor));
    setStyleSheet(sheet);
    m_restyling = false;
}

// ---- Reason prompt ----

ReasonDialog::ReasonDialog(QWidget *context, const QString &title, const QString &label, int minimumLength,
                           const QString &tooShortText)
    : PanelOverlayDialog(context, Shape{460, 420, 14, 20, false}), m_minimumLength(minimumLength)
{
    setObjectName(QStringLiteral("accountingReasonDialog"));
    setWindowTitle(title);
    // Put on the card so the labels from moduleText find the rules for their accountingRole.
    card()->setStyleSheet(moduleStyleSheet(context));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = moduleText(title, 17, QFont::ExtraBold, false, card());
    heading->setObjectName(QStringLiteral("accountingReasonTitle"));
    column->addWidget(heading);
    m_message = moduleText(QString(), 13, QFont::Normal, true, card());
    m_message->setObjectName(QStringLiteral("accountingReasonMessage"));
    m_message->setWordWrap(true);
    // Starts hidden, so an empty line takes no space; setMessage shows it once there is text.
    m_message->hide();
    column->addWidget(m_message);
    column->addWidget(moduleText(label, 13, QFont::Bold, true, card()));
    m_input = new QPlainTextEdit(card());
    m_input->setObjectName(QStringLiteral("accountingReasonInput"));
    m_input->setProperty("panelField", true);
    m_input->setAccessibleName(label);
    // Tab moves on to the buttons instead of typing a tab character, so the prompt can be finished
    // from the keyboard.
    m_input->setTabChangesFocus(true);
    // Two to four lines high.
    const int line = m_input->fontMetrics().lineSpacing();
    // With a line spacing of 17 px the input may be 56 to 90 px high.
    m_input->setMinimumHeight(2 * line + 22);
    m_input->setMaximumHeight(4 * line + 22);
    column->addWidget(m_input);
    m_problem = moduleText(tooShortText, 12, QFont::DemiBold, false, card());
    m_problem->setObjectName(QStringLiteral("accountingReasonProblem"));
    m_problem->setProperty("accountingRole", QStringLiteral("error"));
    // moduleStyleSheet has no rule for the "error" role, so this label carries its own colour.
    m_problem->setStyleSheet(QStringLiteral("color: %1;").arg(ThemaColor::error(context).name()));
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    m_cancel->setObjectName(QStringLiteral("accountingReasonCancel"));
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    m_continue = new QPushButton(QStringLiteral("Devam Et"), card());
    m_continue->setObjectName(QStringLiteral("accountingReasonContinue"));
    m_continue->setProperty("panelButton", QStringLiteral("filled"));
    // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter could then
    // press one of them.
    m_cancel->setAutoDefault(false);
    m_continue->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_continue);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The length is checked on the trimmed text: with a minimum of 3, " ab " counts as 2 and is
    // refused, while "abc" is accepted.
    connect(m_continue, &QPushButton::clicked, this, [this] {
        // A reason too short is not taken: the prompt stays open and says so when it has the words.
        if (reason().size() >= m_minimumLength)
            accept();
        else if (!m_problem->text().isEmpty())
            m_problem->show();
    });
    m_input->setFocus();
}

// Both the length check and callers use this trimmed form, so a reason of spaces alone counts as
// empty.
QString ReasonDialog::reason() const { return m_input->toPlainText().trimmed(); }

void ReasonDialog::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void ReasonDialog::setConfirmText(const QString &text)
{
    // An empty text restores the default wording, so the button is not left without a label.
    m_continue->setText(text.isEmpty() ? QStringLiteral("Devam Et") : text);
}

QCoro::Task<std::optional<QString>> askReasonDialog(QWidget *context, QString title, QString label, int minimumLength,
                                                    QString tooShortText, QString message, QString confirmText)
{
    // The QPointer turns null if the dialog is destroyed while the coroutine is suspended, where a
    // plain pointer would dangle. The strings are taken by value for a similar reason: they live
    // in the coroutine's frame, not with the caller.
    QPointer<ReasonDialog> dialog = new ReasonDialog(context, title, label, minimumLength, tooShortText);
    dialog->setMessage(message);
    dialog->setConfirmText(confirmText);
    co_return co_await awaitReason(dialog);
}

// The request is held by value in this coroutine until the inner one finishes. m_context is a
// plain pointer that is not owned here, so its widget must still exist when ask is called.
QCoro::Task<std::optional<QString>> DialogReasonPrompter::ask(TextPromptRequest request)
{
    co_return co_await askReasonDialog(m_context, request.title, request.label, request.minimumLength,
                                       request.tooShortText, request.message, request.confirmText);
}

// ---- Builders ----

QString moduleStyleSheet(const QWidget *context)
{
    const QColor primary = ThemaColor::textPrimary(context);
    const QColor secondary = ThemaColor::textSecondary(context);
    const QColor border = ThemaColor::border(context);
    const QColor field = ThemaColor::background(context);
    const QColor card = ThemaColor::card(context);
    const QColor accent = QColor::fromRgba(tone::blue500);
    // Markers in order: %1 primary text, %2 secondary text, %3 border, %4 field background, %5
    // accent, %6 amber, %7 emerald, %8 card. name() writes colours without alpha, so the
    // translucent fills are spelled out as rgba. The selectors match the exact property values
    // that the builders set, so renaming one means changing both places.
    return QStringLiteral(
               "QLabel[accountingRole=\"primary\"] { color: %1; background: transparent; }"
               "QLabel[accountingRole=\"secondary\"] { color: %2; background: transparent; }"
               "QLabel[accountingRole=\"warning\"] { color: %6; background: transparent; }"
               "QLabel[accountingRole=\"success\"] { color: %7; background: transparent; }"
               "QComboBox[accountingField=\"true\"] { color: %1; background-color: %4; border: 1px solid %3; "
               "border-radius: 11px; padding: 13px 14px; font-size: 15px; }"
               "QComboBox[accountingField=\"true\"]::drop-down { border: none; background: transparent; width: 30px; }"
               "QComboBox[accountingField=\"true\"]::down-arrow { image: none; width: 0px; }"
               "QComboBox[accountingField=\"true\"]:focus { border-color: %5; }"
               "QComboBox[accountingField=\"true\"]:disabled { color: %2; }"
               "QComboBox[accountingField=\"true\"] QAbstractItemView { color: %1; background-color: %8; "
               "selection-background-color: %5; selection-color: white; }"
               "QFrame[accountingBox=\"line\"] { background-color: %4; border: 1px solid %3; border-radius: 14px; }"
               "QFrame[accountingBox=\"warning\"] { background-color: rgba(245,158,11,0.10); "
               "border: 1px solid rgba(245,158,11,0.45); border-radius: 12px; }"
               "QFrame[accountingBox=\"card\"] { background-color: %8; border: 1px solid %3; border-radius: 16px; }"
               "QToolButton[accountingAction=\"true\"] { background: transparent; border: none; border-radius: 10px; "
               "padding: 6px; }"
               "QToolButton[accountingAction=\"true\"]:hover { background-color: rgba(59,130,246,0.12); }")
        .arg(primary.name(), secondary.name(), border.name(), field.name(), accent.name(),
             QColor::fromRgba(tone::amber500).name(), QColor::fromRgba(tone::emerald500).name(), card.name());
}

void keepModuleLook(QWidget *widget, const QEvent *event)
{
    // Other change events pass through untouched, so a root widget may forward all its change
    // events here.
    if (event->type() != QEvent::PaletteChange)
        return;
    // The event raised by setStyleSheet comes back here, builds the same text and stops at the
    // comparison.
    const QString sheet = moduleStyleSheet(widget);
    if (sheet != widget->styleSheet())
        widget->setStyleSheet(sheet);
}

DialogCardLayout dialogCardLayout(QWidget *card, const QString &title, int columnSpacing, int contentMinWidth,
                                  int formRightMargin, int formSpacing)
{
    DialogCardLayout layout;
    // Creating the layout with the card as parent installs it, so the card must not have a layout
    // yet.
    layout.column = new QVBoxLayout(card);
    layout.column->setContentsMargins(24, 22, 24, 18);
    layout.column->setSpacing(columnSpacing);
    layout.heading = moduleText(title, 18, QFont::ExtraBold, false, card);
    layout.column->addWidget(layout.heading);

    QScrollArea *scroll = dialogScrollArea(card);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    layout.content = new QWidget;
    // The horizontal scroll bar is switched off, so a card narrower than this plus its margins
    // cuts the content: 400 needs at least 448 with 24 px on each side.
    layout.content->setMinimumWidth(contentMinWidth);
    // The content needs its layout before setWidget, as QScrollArea requires for the content to
    // show.
    layout.form = new QVBoxLayout(layout.content);
    layout.form->setContentsMargins(0, 0, formRightMargin, 0);
    layout.form->setSpacing(formSpacing);
    scroll->setWidget(layout.content);
    // The stretch of 1 gives spare height to the fields, so the heading and a button row added
    // later keep their own height.
    layout.column->addWidget(scroll, 1);
    return layout;
}

QScrollArea *dialogScrollArea(QWidget *parent)
{
    // No background of its own, and none set through a sheet either: a transparent window
    // colour would make the cards inside read as dark.
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport; otherwise it would stay at its own size and
    // the fields would not fill the card.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    // The viewport is a widget of its own, so switching off the fill of the scroll area alone is
    // not enough.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

PanelTextField *namedTextField(const QString &name, PanelTextFieldOptions options, QWidget *parent)
{
    auto *f = new PanelTextField(std::move(options), parent);
    f->setObjectName(name);
    return f;
}

// Gives null when the card has no layout or one of another kind, so the result is usable only for
// cards built on a QVBoxLayout.
QVBoxLayout *cardColumn(QWidget *card) { return qobject_cast<QVBoxLayout *>(card->layout()); }

QLabel *moduleText(const QString &text, int pointSize, int weight, bool secondary, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a title or name containing tags from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("accountingRole", secondary ? QStringLiteral("secondary") : QStringLiteral("primary"));
    QFont font = label->font();
    // The size is applied in pixels, despite the parameter's name. The sheet's label rules set
    // just colour and background, so they leave this font alone.
    font.setPixelSize(pointSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    return label;
}

QWidget *formDropdown(const QString &label, const std::vector<FormChoice> &choices, QComboBox **combo, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *caption = moduleText(label, 13, QFont::Bold, true, box);
    column->addWidget(caption);
    auto *choice = new ChevronComboBox(box);
    // The boolean matches the selector's "true"; without it the combo gets none of the field
    // rules.
    choice->setProperty("accountingField", true);
    choice->setAccessibleName(label);
    // The width follows the eight-character minimum set below instead of the longest entry, so a
    // long choice does not widen the form.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(8);
    formFillChoices(choice, choices);
    caption->setBuddy(choice);
    column->addWidget(choice);
    // The box is returned for placing in a layout and the combo goes out through this pointer,
    // which may be null when the caller does not need it.
    if (combo)
        *combo = choice;
    return box;
}

std::optional<QString> formComboValue(const QComboBox *combo)
{
    const QVariant value = combo->currentData();
    // Both a "no value" entry and a combo with nothing selected end here, since each gives an
    // invalid QVariant. An empty string is valid data and comes back as a value.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void formSelectValue(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : -1;
    // No value and an unknown value both lead to entry 0, so the first choice should be the "no
    // value" one. The change is signalled unless the caller blocks signals, as formRefillChoices
    // does.
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

DialogActions dialogActions(QWidget *card, ModuleGlyph saveGlyph, const QString &saveText, const QString &cancelName,
                            const QString &saveName)
{
    DialogActions actions;
    actions.cancel = new QPushButton(QStringLiteral("Vazgeç"), card);
    actions.cancel->setObjectName(cancelName);
    actions.cancel->setProperty("panelButton", QStringLiteral("text"));
    actions.save = new QPushButton(moduleGlyph(saveGlyph, Qt::white), saveText, card);
    actions.save->setObjectName(saveName);
    actions.save->setProperty("panelButton", QStringLiteral("filled"));
    actions.cancel->setAutoDefault(false);
    actions.save->setAutoDefault(false);
    // A child of the save button but in no layout, so showDialogSaveBusy has to position it.
    actions.spinner = new PanelSpinner(15, actions.save);
    actions.spinner->setColor(Qt::white);
    actions.spinner->hide();
    // The row has no parent until the caller adds it to the card's column; the buttons already
    // belong to the card.
    actions.row = new QHBoxLayout;
    actions.row->addStretch(1);
    actions.row->addWidget(actions.cancel);
    actions.row->addWidget(actions.save);
    return actions;
}

void showDialogSaveBusy(QPushButton *save, PanelSpinner *spinner, ModuleGlyph saveGlyph, bool busy)
{
    // This changes the look alone: disabling the button during the wait is left to the caller.
    save->setIcon(busy ? QIcon() : moduleGlyph(saveGlyph, Qt::white));
    // Placed again on each call because the button's height may have changed; 15 is the size given
    // to the spinner in dialogActions. A 40 px button puts it at y = 12, as the division drops the
    // half.
    spinner->move(14, (save->height() - 15) / 2);
    spinner->setVisible(busy);
}

DetailLineFrame detailLineFrame(const QString &objectName, const QString &title, QWidget *parent)
{
    DetailLineFrame line;
    line.frame = new QFrame(parent);
    line.frame->setObjectName(objectName);
    line.frame->setProperty("accountingBox", QStringLiteral("line"));
    line.frame->setAttribute(Qt::WA_StyledBackground);
    line.row = new QHBoxLayout(line.frame);
    line.row->setContentsMargins(14, 10, 14, 10);
    line.row->setSpacing(12);
    // Has no parent until the caller adds it to the row, which is why the heading is given the
    // frame as its parent.
    line.left = new QVBoxLayout;
    line.left->setSpacing(3);
    QLabel *heading = moduleText(title, 14, QFont::Bold, false, line.frame);
    heading->setWordWrap(true);
    line.left->addWidget(heading);
    return line;
}

// ---- Screen pieces ----

void formFillChoices(QComboBox *combo, const std::vector<FormChoice> &choices)
{
    // Clearing and refilling moves the current index, and listeners would take that for a choice
    // by the user.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // In a combo without placeholder text, Qt makes the first added entry the current one.
    for (const FormChoice &choice : choices)
        combo->addItem(choice.label, choice.value ? QVariant(*choice.value) : QVariant());
}

PanelTextField *formTextField(const QString &label, const QString &hint, const char *objectName, QWidget *parent,
                              int lines, PanelKeyboardType keyboard)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    options.maxLines = lines;
    // For plain text the option keeps its own default instead of being set explicitly.
    if (keyboard != PanelKeyboardType::text)
        options.keyboardType = keyboard;
    auto *field = new PanelTextField(options, parent);
    field->setObjectName(QString::fromLatin1(objectName));
    return field;
}

void formRefillChoices(QComboBox *combo, const std::vector<FormChoice> &choices, std::optional<QString> &current)
{
    formFillChoices(combo, choices);
    // The blocker inside formFillChoices ended with that call, so selecting needs one of its own.
    const QSignalBlocker blocker(combo);
    formSelectValue(combo, current);
    // Read back from the combo so the two agree: if "b" was chosen and the new entries are "no
    // value", "a" and "c", entry 0 is selected and current becomes empty. No signal tells of this,
    // so the caller has to act on a changed current itself.
    current = formComboValue(combo);
}

void formRefillUnchosen(QComboBox *combo, const std::vector<FormChoice> &choices, std::optional<QString> &current)
{
    formFillChoices(combo, choices);
    const QSignalBlocker blocker(combo);
    const int index = current ? combo->findData(*current) : -1;
    // Set even when nothing matches: refilling may have selected the first entry, and -1 clears
    // that so the user is not shown a choice they did not make.
    combo->setCurrentIndex(index);
    if (index < 0)
        current.reset();
}

} // namespace korvane
