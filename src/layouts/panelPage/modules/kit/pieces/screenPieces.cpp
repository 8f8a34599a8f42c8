/*
 * Builds a tab strip in one of three forms, a tinted icon tile and a boxed notice. The strip's
 * constructor picks a layout from the form variant, makes one button a tab and ends in restyle(),
 * which setSelectedKey() and palette changes run again. m_tabs and m_chips share one order, so an
 * index into either means the same tab. A click passes its key to the callback and leaves
 * m_selectedKey alone; setSelectedKey() is what moves it. Theme colours are written into style
 * sheets as fixed values, so the strip and the notice write them anew when the palette changes.
 */
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(panelTone::accent); }

// The icon tabs' selected fill and glyph size.
constexpr QRgb kIconTabBlue = 0xFF3B82F6;
constexpr int kIconTabGlyph = 18;

// The strip's card around each form of tabs.
struct StripShape
{
    QMargins margins;
    int radius;
};

// Runs while the base class is being constructed, so it takes the form as an argument and reads no
// member. The last return serves the text chips, the variant's empty state.
StripShape stripShape(const ModuleTabForm &form)
{
    if (std::holds_alternative<ModuleIconTabs>(form))
        return {QMargins(6, 6, 6, 6), 16};
    if (std::holds_alternative<ModuleButtonTabs>(form))
        return {QMargins(12, 12, 12, 12), 18};
    return {QMargins(12, 12, 12, 12), 20};
}

// Works on its own copy of the colour, so the caller's keeps its alpha.
QColor tinted(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// ---- Tabs ----

ModuleTabStrip::ModuleTabStrip(const QString &selectedKey, ModuleTabList tabs,
                               std::function<void(const QString &)> onChosen, QWidget *parent, ModuleTabForm form)
    : PanelCard(nullptr, stripShape(form).margins, stripShape(form).radius, parent), m_selectedKey(selectedKey),
      m_tabs(std::move(tabs)), m_form(std::move(form))
{
    // Read from m_form, because the parameter has been moved from by now. The base class took its
    // margins and radius from the parameter before that move, as bases are initialised ahead of
    // members.
    const auto *icons = std::get_if<ModuleIconTabs>(&m_form);
    const auto *buttons = std::get_if<ModuleButtonTabs>(&m_form);
    if (icons)
        setObjectName(icons->barName);
    else if (buttons)
        setObjectName(buttons->barName);
    else
        setObjectName(QStringLiteral("systemOpsTabs"));
    QHBoxLayout *row = nullptr;
    FlowLayout *flow = nullptr;
    // Exactly one of row and flow is set from here on: row for icon tabs and for buttons that
    // don't wrap, flow for text chips and wrapping buttons. The code below tells the layouts apart
    // by which one is null.
    if (icons || (buttons && !buttons->flow)) {
        row = new QHBoxLayout;
        row->setSpacing(icons ? 6 : 10);
        cardColumn(this)->addLayout(row);
    } else {
        // The flow layout gets a widget of its own inside the card; the chips take that widget as
        // their parent through flow->parentWidget().
        auto *host = new QWidget(this);
        cardColumn(this)->addWidget(host);
        flow = new FlowLayout(host, buttons ? 10 : 8);
    }
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const auto &[key, label] = m_tabs[i];
        // Buttons are tested first because they may have a row as well; once they are ruled out, a
        // row can only mean icon tabs.
        QPushButton *chip = buttons ? buttonTab(i, row, flow)
                            : row   ? iconTab(key, label, row)
                                    : textChip(key, label, flow);
        // This property is how chip(), setSelectedKey() and the text chip styling find a button's
        // tab.
        chip->setProperty("tabKey", key);
        chip->setCursor(Qt::PointingHandCursor);
        // Inside a dialog, Enter could otherwise press a tab instead of the dialog's default
        // button.
        chip->setAutoDefault(false);
        // The chip's look follows the screen's key, not the click.
        connect(chip, &QPushButton::clicked, this, [this, chip, key = key, onChosen] {
            // A checkable chip has already toggled itself when this runs, so the check is put back
            // first. With "A" selected, a click on "B" leaves "B" unchecked and then hands "B" to
            // the callback. The callback comes last, so nothing here touches the chip after the
            // screen has reacted.
            chip->setChecked(key == m_selectedKey);
            if (onChosen)
                onChosen(key);
        });
        m_chips.push_back(chip);
    }
    // Buttons in a row start at the left.
    if (buttons && row)
        row->addStretch(1);
    // Needs m_chips complete, since it walks the chips and the tabs by the same index.
    restyle();
}

QPushButton *ModuleTabStrip::textChip(const QString &key, const QString &label, FlowLayout *flow)
{
    // "&" is a label's own character here ("Prim & Komisyon"), not a shortcut mark.
    auto *chip = new QPushButton(QString(label).replace(u'&', QStringLiteral("&&")), flow->parentWidget());
    chip->setObjectName(QStringLiteral("systemOpsTab"));
    chip->setCheckable(true);
    chip->setChecked(key == m_selectedKey);
    flow->addWidget(chip);
    return chip;
}

// The tab is not made checkable, so setChecked() has no effect on it and restyle() alone shows the
// selection. std::get throws for another form, so this may be called for icon tabs only.
QPushButton *ModuleTabStrip::iconTab(const QString &key, const QString &label, QHBoxLayout *row)
{
    auto *tab = new QPushButton(label, this);
    tab->setObjectName(std::get<ModuleIconTabs>(m_form).buttonPrefix + key);
    tab->setMinimumWidth(60);
    // An ignored width hint with equal stretch gives the tabs equal shares of the card whatever
    // their labels' lengths, down to the minimum of 60.
    tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    tab->setFixedHeight(42);
    tab->setIconSize(QSize(kIconTabGlyph, kIconTabGlyph));
    row->addWidget(tab, 1);
    return tab;
}

// Takes the index rather than the key, since the glyph and the tab are matched by position. A
// glyph list shorter than the tabs makes at() throw.
QPushButton *ModuleTabStrip::buttonTab(std::size_t index, QHBoxLayout *row, FlowLayout *flow)
{
    const auto &buttons = std::get<ModuleButtonTabs>(m_form);
    auto *tab = new ModuleTabButton(buttons.glyphs.at(index), m_tabs[index].second, buttons.paddingX,
                                    row ? static_cast<QWidget *>(this) : flow->parentWidget());
    tab->setObjectName(buttons.buttonPrefix + m_tabs[index].first);
    if (row)
        row->addWidget(tab);
    else
        flow->addWidget(tab);
    return tab;
}

// The first match wins if two tabs have the same key.
QPushButton *ModuleTabStrip::chip(const QString &key) const
{
    for (QPushButton *chip : m_chips) {
        if (chip->property("tabKey").toString() == key)
            return chip;
    }
    return nullptr;
}

QPushButton *ModuleTabStrip::selectedChip() const { return chip(m_selectedKey); }

// The key is not checked against the tabs: an unknown one leaves no tab selected. The callback
// does not run, as setChecked() doesn't emit clicked.
void ModuleTabStrip::setSelectedKey(const QString &key)
{
    m_selectedKey = key;
    for (QPushButton *chip : m_chips)
        chip->setChecked(chip->property("tabKey").toString() == key);
    restyle();
}

void ModuleTabStrip::changeEvent(QEvent *event)
{
    PanelCard::changeEvent(event);
    // The flag keeps a palette change that arrives during restyle() from starting it again inside
    // itself.
    if (event->type() == QEvent::PaletteChange && !m_restyling)
        restyle();
}

// Each form has its own branch, and each branch clears m_restyling before it leaves. A new branch
// must do the same, or later palette changes would be ignored.
void ModuleTabStrip::restyle()
{
    m_restyling = true;
    // The cast below holds because buttonTab() makes each chip of this form.
    if (std::holds_alternative<ModuleButtonTabs>(m_form)) {
        // Each button keeps its own look in the theme; only the selection is the strip's.
        for (std::size_t i = 0; i < m_chips.size(); ++i)
            static_cast<ModuleTabButton *>(m_chips[i])->setSelected(m_tabs[i].first == m_selectedKey);
        m_restyling = false;
        return;
    }
    if (const auto *icons = std::get_if<ModuleIconTabs>(&m_form)) {
        for (std::size_t i = 0; i < m_chips.size(); ++i) {
            QPushButton *tab = m_chips[i];
            const bool selected = m_tabs[i].first == m_selectedKey;
            const QColor ink = selected ? QColor(Qt::white) : ThemaColor::textSecondary(tab);
            // The ink is baked into the pixmap, so a new selection or theme needs a new icon; the
            // label takes the same ink from the sheet.
            tab->setIcon(panelTintedPixmap(icons->icons.at(i), ink, kIconTabGlyph, tab->devicePixelRatioF()));
            tab->setStyleSheet(
                QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                               "border-radius: 12px; font-weight: 700; font-size: 12pt; "
                               "padding: 0 8px; }")
                    .arg(selected ? QColor::fromRgba(kIconTabBlue).name() : QStringLiteral("transparent"), ink.name()));
        }
        m_restyling = false;
        return;
    }
    // Tall enough for the radius: Qt draws square corners when it exceeds half the height.
    const QString selected = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; "
                                            "border-radius: 15px; padding: 6px 14px; min-height: 18px; "
                                            "font-weight: 700; }")
                                 .arg(tinted(accent(), 0.14).name(QColor::HexArgb), accent().name());
    // In both sheets 18 of content, 12 of padding and 2 of border make a height of 32, and half of
    // that, 16, still covers the radius of 15. A change to one of these numbers has to keep that.
    const QString plain =
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                       "border-radius: 15px; padding: 6px 14px; min-height: 18px; "
                       "font-weight: 600; }"
                       "QPushButton:hover { border-color: %3; }")
            .arg(ThemaColor::textPrimary(this).name(), ThemaColor::border(this).name(), accent().name());
    for (QPushButton *chip : m_chips)
        chip->setStyleSheet(chip->property("tabKey").toString() == m_selectedKey ? selected : plain);
    m_restyling = false;
}

// ---- Icon tile ----

ModuleIconTile::ModuleIconTile(const QIcon &icon, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("systemOpsModuleIcon"));
    constexpr int kTile = 40;
    // A glyph of 22 in a tile of 40 leaves 9 on each side.
    constexpr int kGlyph = 22;
    setFixedSize(kTile, kTile);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: 12px;").arg(tinted(accent(), 0.12).name(QColor::HexArgb)));
    // The pixel ratio comes from the parent; without one the glyph is drawn at 1.0.
    setPixmap(panelTintedPixmap(icon, accent(), kGlyph, parent ? parent->devicePixelRatioF() : 1.0));
}

// ---- Notice box ----

NoticeBox::NoticeBox(const QString &text, bool warning, QWidget *parent) : QWidget(parent), m_warning(warning)
{
    setObjectName(QStringLiteral("systemOpsNotice"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    // Copied into the icon's colour function below, which therefore doesn't reach back into the
    // box.
    const QColor kind = kindColor();
    auto *icon = new PanelIconLabel(
        panelIcon(warning ? PanelIconKind::Warning : PanelIconKind::InfoOutline, kind), 20,
        [kind](const QWidget *) { return kind; }, this);
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("systemOpsNoticeText"));
    // Markup characters in the text are shown as they are, not read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    restyleText();
}

QString NoticeBox::text() const { return m_text->text(); }

QColor NoticeBox::kindColor() const { return QColor::fromRgba(m_warning ? panelTone::orange : panelTone::accent); }

void NoticeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tinted(kindColor(), 0.35), 1));
    painter.setBrush(tinted(kindColor(), 0.08));
    // The pen is 1 wide and centred on its path, so the half-unit inset keeps the border inside
    // the widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void NoticeBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyleText();
}

// The text takes the theme's secondary colour; the kind colour stays the same in both themes.
void NoticeBox::restyleText()
{
    const QString sheet = QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                              .arg(ThemaColor::textSecondary(this).name());
    // An unchanged sheet is not set again, which spares the label a needless restyling when the
    // colour stayed the same.
    if (m_text->styleSheet() != sheet)
        m_text->setStyleSheet(sheet);
}

} // namespace korvane
