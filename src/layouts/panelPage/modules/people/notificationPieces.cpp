/*
 * Draws the notification icons as vector paths and provides two widgets, a row of clickable
 * variable chips and a framed preview text. Strokes are turned into outlines and united into one
 * shape per glyph, which notificationGlyph() passes on as an icon. A chip reports its key through
 * the callback given to the constructor, and the preview just shows the text it is handed. Both
 * widgets write colours into style sheets in restyle(), which runs at the end of construction and
 * again when the palette changes.
 */
#include "layouts/panelPage/modules/people/notificationPieces.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/arcPath.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/rules/smsTemplateRules.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Default stroke width, in the same units as the glyph coordinates.
constexpr qreal kLine = 2.0;

QColor accent() { return QColor::fromRgba(panelTone::accent); }

QColor tinted(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Joins the points in order and does not close the shape; a closed figure repeats its first point
// at the end, as the Send and Document glyphs do.
QPainterPath line(std::initializer_list<QPointF> points, qreal width = kLine)
{
    return panelStroked(panelPolyline(points), width);
}

QPainterPath arc(qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg, qreal width = kLine)
{
    return panelStroked(arcPath(cx, cy, r, startDeg, spanDeg), width);
}

QPainterPath dot(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// Each rounded corner is a curve whose control point is the square corner: from (18, 4) to (21, 7)
// it bends towards (21, 4). The tail dips to (5, 21), and the outline ends at its starting point
// (6, 4).
QPainterPath bubble()
{
    QPainterPath outline;
    outline.moveTo(6, 4);
    outline.lineTo(18, 4);
    outline.quadTo(21, 4, 21, 7);
    outline.lineTo(21, 14);
    outline.quadTo(21, 17, 18, 17);
    outline.lineTo(10, 17);
    outline.lineTo(5, 21);
    outline.lineTo(5.5, 17);
    outline.quadTo(3, 17, 3, 14);
    outline.lineTo(3, 7);
    outline.quadTo(3, 4, 6, 4);
    return panelStroked(outline, kLine);
}

// The body is open below and the line at y = 17 forms its rim. AddAlert and BellRinging add their
// marks to this shape, so a change here alters three glyphs.
QPainterPath bell()
{
    QPainterPath body;
    body.moveTo(6, 16.5);
    body.lineTo(6, 11);
    body.cubicTo(6, 7, 8.5, 5, 12, 5);
    body.cubicTo(15.5, 5, 18, 7, 18, 11);
    body.lineTo(18, 16.5);
    return panelStroked(body, kLine)
        .united(line({{4, 17}, {20, 17}}))
        .united(line({{12, 3}, {12, 5}}))
        .united(arc(12, 18.5, 2.2, 180, 180));
}

QPainterPath glyph(NotificationGlyph kind)
{
    switch (kind) {
    case NotificationGlyph::Sms:
        return bubble().united(dot(8.5, 10.5, 1.2)).united(dot(12, 10.5, 1.2)).united(dot(15.5, 10.5, 1.2));
    case NotificationGlyph::Send:
        return line({{3, 11}, {21, 4}, {14, 21}, {11, 13}, {3, 11}}).united(line({{11, 13}, {21, 4}}));
    case NotificationGlyph::AddAlert:
        return bell().united(line({{18, 2.5}, {18, 7.5}}, 1.8)).united(line({{15.5, 5}, {20.5, 5}}, 1.8));
    case NotificationGlyph::Bell:
        return bell();
    case NotificationGlyph::BellRinging:
        return bell().united(arc(12, 11, 9.5, 120, 45, 1.6)).united(arc(12, 11, 9.5, 15, 45, 1.6));
    // The outer arc spans 320 degrees and leaves a gap of 40. The stem stands at x = 15.4, the
    // right edge of the inner ring (12 + 3.4), and the hook's centre at 17.9 lies one radius of
    // 2.5 further, so it joins the foot of the stem.
    case NotificationGlyph::AtSign:
        return arc(12, 12, 8.5, 30, 320)
            .united(arc(12, 12, 3.4, 0, 360))
            .united(line({{15.4, 9}, {15.4, 13.5}}))
            .united(arc(17.9, 13.5, 2.5, 180, 180, kLine));
    // Since y grows downwards, a smaller end value is a taller bar: from 17 up to 11, 6 and 13
    // gives heights of 6, 11 and 4.
    case NotificationGlyph::Data:
        return line({{4, 20}, {20, 20}})
            .united(line({{7, 17}, {7, 11}}))
            .united(line({{12, 17}, {12, 6}}))
            .united(line({{17, 17}, {17, 13}}));
    case NotificationGlyph::Document:
        return line({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}, {6, 3}})
            .united(line({{14, 3}, {14, 8}, {19, 8}}))
            .united(line({{9, 13}, {16, 13}}))
            .united(line({{9, 17}, {16, 17}}));
    }
    // Reached only for a value outside the cases above. With no default case, compilers can warn
    // when a new enumerator is not handled.
    return bubble();
}

} // namespace

// The name includes the enumerator's number, so no two kinds share one. The drawing function holds
// the kind by value and can run later.
QIcon notificationGlyph(NotificationGlyph kind, const QColor &color)
{
    return panelStrokeGlyphIcon(
        QStringLiteral("notification-%1").arg(int(kind)), [kind] { return glyph(kind); }, color);
}

// ---- Variable chips ----

SmsVariableChips::SmsVariableChips(const std::vector<SmsTemplateVariableDefinition> &variables, bool labelInTip,
                                   std::function<void(const QString &)> onChosen, QWidget *parent)
    : QWidget(parent)
{
    auto *flow = new FlowLayout(this, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const SmsTemplateVariableDefinition &variable : variables) {
        auto *chip =
            new QPushButton(notificationGlyph(NotificationGlyph::AtSign, accent()), variable.friendlyToken(), this);
        chip->setObjectName(QStringLiteral("smsVariableChip"));
        // The button shows the friendly token, so the key is stored beside it for keys() to read
        // back.
        chip->setProperty("variableKey", variable.key);
        chip->setToolTip(labelInTip ? variable.label + QStringLiteral(": ") + variable.description
                                    : variable.description);
        chip->setCursor(Qt::PointingHandCursor);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then
        // press a chip.
        chip->setAutoDefault(false);
        // The message keeps its cursor: a chip is chosen without taking the focus.
        chip->setFocusPolicy(Qt::NoFocus);
        // The key is copied into the handler, because the caller's list of variables may be gone
        // by the time of a click.
        connect(chip, &QPushButton::clicked, this, [onChosen, key = variable.key] {
            if (onChosen)
                onChosen(key);
        });
        flow->addWidget(chip);
        m_chips.push_back(chip);
    }
    restyle();
}

QStringList SmsVariableChips::keys() const
{
    QStringList keys;
    for (const QPushButton *chip : m_chips)
        keys.append(chip->property("variableKey").toString());
    return keys;
}

void SmsVariableChips::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// The sheet sits on the container and reaches the chips below it. HexArgb is needed for the tints,
// since a plain name() drops the alpha. An unchanged sheet is not set again, because setting one
// makes Qt polish the widgets anew and can bring another palette change.
void SmsVariableChips::restyle()
{
    const QString sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                         "border-radius: 14px; padding: 4px 10px; min-height: 18px; font-weight: 600; }"
                                         "QPushButton:hover { border-color: %2; }")
                              .arg(tinted(accent(), 0.10).name(QColor::HexArgb), accent().name(),
                                   tinted(accent(), 0.35).name(QColor::HexArgb));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

// ---- Preview ----

SmsPreviewBox::SmsPreviewBox(const QString &title, const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    const QColor blue = accent();
    // The eye is two arcs whose centres lie 5 units below and above the pupil at (12, 12), so they
    // mirror each other.
    head->addWidget(new PanelIconLabel(
        panelStrokeGlyphIcon(
            QStringLiteral("notification-eye"),
            [] { return arc(12, 17, 10.5, 30, 120).united(arc(12, 7, 10.5, 210, 120)).united(dot(12, 12, 3)); }, blue),
        18, [blue](const QWidget *) { return blue; }, this));
    m_title = new QLabel(title, this);
    m_title->setObjectName(objectName + QStringLiteral("Title"));
    head->addWidget(m_title, 1);
    column->addLayout(head);
    m_text = new QLabel(this);
    m_text->setObjectName(objectName + QStringLiteral("Text"));
    // Without this, QLabel guesses the format, and a message containing something like "<b>" could
    // be shown as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_text);
    restyle();
}

void SmsPreviewBox::setText(const QString &text) { m_text->setText(text); }

QString SmsPreviewBox::text() const { return m_text->text(); }

void SmsPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ThemaColor::border(this), 1));
    painter.setBrush(tinted(accent(), 0.05));
    // A pen 1 wide is centred on its path, so the inset of 0.5 keeps the border inside the widget:
    // at a width of 100 it runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void SmsPreviewBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// The colours are written into the sheets as fixed values, so the labels follow a theme change
// only when this runs again. The frame needs no such step, as paintEvent() asks for its border
// colour at each painting.
void SmsPreviewBox::restyle()
{
    m_title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 13px; background: transparent;")
                               .arg(ThemaColor::textPrimary(this).name()));
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                              .arg(ThemaColor::textPrimary(this).name()));
}

} // namespace korvane
