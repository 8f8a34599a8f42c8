/*
 * Builds the widgets that the account screens share and the stylesheet that dresses them. Labels,
 * drop-downs and chips carry dynamic properties such as accountRole, and the selectors in
 * accountStyleSheet match on these, so a property and its selector have to change together. The
 * two cards work from ready-made texts: a metric card is given its AccountMetric, while a movement
 * card has accountMovementCardTexts work out its own from the JSON. Colours that depend on a tone
 * or a direction are set by the cards themselves and not by the shared sheet.
 */
#include "layouts/panelPage/modules/finance/accountPieces.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/chevronComboBox.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

constexpr QRgb kIndigo = 0xFF6366F1;

// Writes the colour with its alpha, which QColor::name() would drop; the faint tile fill depends
// on it.
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The role must be one that accountStyleSheet has a selector for, otherwise the label keeps the
// default look. Plain text is forced so that a note or name containing something like <b> is shown
// literally and not read as markup.
QLabel *roleLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("accountRole", QString::fromLatin1(role));
    return label;
}

// A rounded square in the accent at one tenth, with the icon in the accent.
QLabel *iconTile(const QIcon &icon, const QColor &accent, int size, int iconSize, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    QColor fill = accent;
    fill.setAlphaF(0.1f);
    // The corner radius follows the size by whole division: a tile of 34 gets 11 and one of 38
    // gets 12. The style sits on the tile itself because the accent differs from card to card.
    tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;").arg(css(fill)).arg(size / 3));
    tile->setPixmap(icon.pixmap(iconSize, iconSize));
    return tile;
}

// Maps the icon named by the widget-free rules to a drawn glyph; Count is the one whose glyph has
// a different name, Receipt.
QIcon metricIcon(AccountMetricIcon icon, const QColor &color)
{
    switch (icon) {
    case AccountMetricIcon::ArrowUp:
        return accountGlyph(AccountGlyph::ArrowUp, color);
    case AccountMetricIcon::ArrowDown:
        return accountGlyph(AccountGlyph::ArrowDown, color);
    case AccountMetricIcon::Debit:
        return accountGlyph(AccountGlyph::Debit, color);
    case AccountMetricIcon::Credit:
        return accountGlyph(AccountGlyph::Credit, color);
    case AccountMetricIcon::Count:
        return accountGlyph(AccountGlyph::Receipt, color);
    }
    return {};
}

} // namespace

// The colours are written into the text as fixed values when this is called, so the result does
// not follow a later theme change by itself.
QString accountStyleSheet(const QWidget *context)
{
    const QString primary = ThemaColor::textPrimary(context).name();
    const QString secondary = ThemaColor::textSecondary(context).name();
    const QString border = ThemaColor::border(context).name();
    const QString background = ThemaColor::background(context).name();
    const QString card = ThemaColor::card(context).name();
    const QString accent = QColor::fromRgba(panelTone::accent).name();
    const QString selected = QColor::fromRgba(tone::blue600).name();
    // On focus the border of the drop-down grows from 1 to 2 pixels and each padding shrinks by 1
    // (left 1 + 12 = 2 + 11), so the text does not jump; change both rules together.
    // movementEffect has no colour here because AccountMovementCard sets it by direction.
    QString sheet = QStringLiteral(R"(
QLabel[accountRole="cardTitle"] { color: %2; font-size: 12px; font-weight: 700; background: transparent; }
QLabel[accountRole="cardValue"] { color: %1; font-size: 20px; font-weight: 900; background: transparent; }
QLabel[accountRole="cardCaption"] { color: %2; font-size: 12px; background: transparent; }
QLabel[accountRole="movementKind"] { color: %1; font-size: 14px; font-weight: 800; background: transparent; }
QLabel[accountRole="movementDate"] { color: %2; font-size: 12px; font-weight: 600; background: transparent; }
QLabel[accountRole="movementNote"] { color: %2; font-size: 13px; background: transparent; }
QLabel[accountRole="movementDetail"] { color: %2; font-size: 12px; font-weight: 600; background: transparent; }
QLabel[accountRole="movementEffect"] { font-size: 15px; font-weight: 900; background: transparent; }
QLabel[accountRole="movementCaption"] { color: %2; font-size: 11px; background: transparent; }
QLabel[accountRole="dialogName"] { color: %1; font-size: 20px; font-weight: 900; background: transparent; }
QLabel[accountRole="dialogSubtitle"] { color: %2; font-size: 13px; font-weight: 600; background: transparent; }
QLabel[accountRole="sectionTitle"] { color: %1; font-size: 16px; font-weight: 800; background: transparent; }
QLabel[accountRole="pager"] { color: %2; font-size: 13px; font-weight: 700; background: transparent; }
QLabel[accountRole="count"] { color: %2; font-size: 13px; font-weight: 700; background: transparent; }
QLabel[accountRole="formTitle"] { color: %1; font-size: 20px; font-weight: 900; background: transparent; }
QFrame[accountRole="divider"] { background-color: %3; border: none; }
QComboBox[accountField="true"] {
    background-color: %4;
    color: %1;
    font-size: 15px;
    border: 1px solid %3;
    border-radius: 11px;
    padding: 15px 34px 15px 12px;
}
QComboBox[accountField="true"]::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 26px; border: none; }
QComboBox[accountField="true"]:focus { border: 2px solid %6; padding: 14px 33px 14px 11px; }
QComboBox[accountField="true"]:disabled { color: %2; }
QComboBox[accountField="true"] QAbstractItemView { background-color: %5; color: %1; selection-background-color: %6; }
QPushButton[accountChip="true"] {
    background-color: transparent;
    color: %1;
    font-size: 13px;
    font-weight: 600;
    border: 1px solid %3;
    border-radius: 16px;
    padding: 7px 16px;
}
QPushButton[accountChip="true"]:checked {
    background-color: %7;
    color: #ffffff;
    font-weight: 800;
    border-color: %7;
}
QPushButton[panelButton="outlined"]:disabled { color: %2; border-color: %3; }
QToolButton[accountAction="true"] { background: transparent; border: none; border-radius: 10px; padding: 6px; }
QToolButton[accountAction="true"]:hover { background-color: %3; }
)");
    // The order of the arguments is the numbering of the placeholders: %1 is the primary text and
    // %7 the checked chip. A new colour belongs at the end, or the existing numbers shift.
    return sheet.arg(primary, secondary, border, background, card, accent, selected);
}

AccountChoiceField::AccountChoiceField(const QString &label, const std::vector<AccountChoice> &choices,
                                       const QString &current, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(panelLabel(label, "fieldLabel", this));
    m_combo = new ChevronComboBox(this);
    m_combo->setProperty("accountField", true);
    // The visible label is a separate widget, so the drop-down is given the same text as its name
    // for screen readers.
    m_combo->setAccessibleName(label);
    // Keeps the width from following the longest entry, so a long label cannot stretch the form;
    // about eight characters are reserved.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_combo);
    setChoices(choices, current);
    // activated comes only from a choice by the user, also when the same entry is picked again, so
    // chosen is not emitted by setValue or setChoices. The index is ignored because value() reads
    // the entry that is current by then.
    connect(m_combo, &QComboBox::activated, this, [this](int) { Q_EMIT chosen(value()); });
}

// Empty both for an entry whose value is empty and for a drop-down without entries.
QString AccountChoiceField::value() const { return m_combo->currentData().toString(); }

void AccountChoiceField::setValue(const QString &value)
{
    // findData gives -1 for an unknown value, which is turned into index 0 below.
    const int index = m_combo->findData(value);
    // Silences the drop-down's own signals as well, for code that listens to it through
    // comboBox().
    const QSignalBlocker quiet(m_combo);
    m_combo->setCurrentIndex(index < 0 ? 0 : index);
}

void AccountChoiceField::setChoices(const std::vector<AccountChoice> &choices, const QString &current)
{
    // Clearing and refilling change the current index along the way, and listeners would see these
    // passing states. The blocker inside setValue restores the state it found, so the signals stay
    // blocked until this function ends.
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    for (const AccountChoice &choice : choices)
        m_combo->addItem(choice.label, choice.value);
    setValue(current);
}

// The parameter and the namespace of the palette are both called tone; before :: the compiler
// looks only for namespaces and types, so tone::emerald500 still means the palette. Only Muted
// depends on the theme of the context.
QColor accountMetricColor(AccountMetricTone tone, const QWidget *context)
{
    switch (tone) {
    case AccountMetricTone::Green:
        return QColor::fromRgba(tone::emerald500);
    case AccountMetricTone::Amber:
        return QColor::fromRgba(tone::amber500);
    case AccountMetricTone::Muted:
        return ThemaColor::textSecondary(context);
    case AccountMetricTone::Blue:
        return QColor::fromRgba(tone::blue500);
    case AccountMetricTone::Indigo:
        return QColor::fromRgba(kIndigo);
    }
    return QColor::fromRgba(tone::blue500);
}

AccountMetricCard::AccountMetricCard(const AccountMetric &metric, QWidget *parent)
    : PanelCard(nullptr, {16, 16, 16, 16}, 18, parent), m_metric(metric)
{
    setObjectName(QStringLiteral("accountMetricCard"));
    setFixedWidth(kWidth);
    // The parent is preferred as the source of the theme, since this card is still being built.
    // The colour is then fixed in the tile's style and pixmap.
    const QColor color = accountMetricColor(metric.tone, parent ? parent : this);
    // The cast is unchecked and relies on PanelCard installing a QVBoxLayout; another kind of
    // layout there would break both cards.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(iconTile(metricIcon(metric.icon, color), color, 34, 18, this));
    QLabel *title = roleLabel(metric.title, "cardTitle", this);
    title->setObjectName(QStringLiteral("accountMetricTitle"));
    title->setWordWrap(true);
    top->addWidget(title, 1);
    column->addLayout(top);
    // The value is held to one line and shortened if needed, because the card has a fixed width
    // and an amount can be long. Title and caption wrap instead.
    auto *value = new ElidedLabel(metric.value, 1, this);
    value->setProperty("accountRole", QStringLiteral("cardValue"));
    value->setObjectName(QStringLiteral("accountMetricValue"));
    column->addWidget(value);
    QLabel *caption = roleLabel(metric.caption, "cardCaption", this);
    caption->setWordWrap(true);
    column->addWidget(caption);
    // Takes up the spare height, so the contents stay at the top when the card is made taller than
    // it needs.
    column->addStretch(1);
}

// The texts are worked out in the initializer list because the body needs them from its first
// lines: directionColor() reads m_texts.incoming.
AccountMovementCard::AccountMovementCard(const Json &movement, bool detailed, QWidget *parent)
    : PanelCard(nullptr, {14, 12, 14, 12}, 16, parent), m_texts(accountMovementCardTexts(movement, detailed))
{
    setObjectName(QStringLiteral("accountMovementCard"));
    const QColor color = directionColor();
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    // Aligned to the top, so the tile stays beside the kind and date when the note or the details
    // make the card taller.
    row->addWidget(iconTile(accountGlyph(m_texts.incoming ? AccountGlyph::ArrowIn : AccountGlyph::ArrowOut, color),
                            color, 38, 20, this),
                   0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(roleLabel(m_texts.kind, "movementKind", this));
    head->addWidget(roleLabel(m_texts.date, "movementDate", this));
    head->addStretch(1);
    middle->addLayout(head);
    // Up to three lines in the full form; the compact form keeps to one.
    auto *note = new ElidedLabel(m_texts.note, detailed ? 3 : 1, this);
    note->setProperty("accountRole", QStringLiteral("movementNote"));
    note->setObjectName(QStringLiteral("accountMovementNote"));
    middle->addWidget(note);
    // The details can be empty in the full form too, when no amount is above zero and there is no
    // reference; the label is then left out so that it adds no gap.
    if (detailed && !m_texts.details.isEmpty()) {
        QLabel *details = roleLabel(m_texts.details.join(QStringLiteral("  •  ")), "movementDetail", this);
        details->setObjectName(QStringLiteral("accountMovementDetails"));
        details->setWordWrap(true);
        middle->addWidget(details);
    }
    // The middle column takes all the spare width, which leaves the effect at the right edge with
    // only the room it needs.
    row->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    QLabel *effect = roleLabel(m_texts.effect, "movementEffect", this);
    effect->setObjectName(QStringLiteral("accountMovementEffect"));
    effect->setAlignment(Qt::AlignRight);
    // Set on the label itself, so the amount has the same colour as the arrow and its tile.
    effect->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    right->addWidget(effect);
    QLabel *caption = roleLabel(QStringLiteral("Cari etkisi"), "movementCaption", this);
    caption->setAlignment(Qt::AlignRight);
    right->addWidget(caption);
    right->addStretch(1);
    row->addLayout(right);
}

// The one place where the direction becomes a colour; the tile, its arrow and the effect all use
// it. The test is the same flag that picks the arrow and the plus sign, so a zero effect is blue
// with "+" and the inward arrow.
QColor AccountMovementCard::directionColor() const
{
    return QColor::fromRgba(m_texts.incoming ? tone::blue500 : tone::emerald500);
}

} // namespace korvane
