/*
 * Draws the small parts that module screens share: a strip of tabs shown as wrapping text chips or
 * as equal-width icon tabs, a tinted icon tile, and a notice box. The tab strip keeps one selected
 * key and derives the look of its chips from it in restyle(). A click only reports the clicked
 * key, and the owner answers with setSelectedKey() if the choice is to stand. The notice box
 * paints its own frame in a fixed kind colour and takes only its text colour from the theme. Strip
 * and box both recolour themselves when the palette changes.
 */
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelIcons.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "components/panelComponent/flowLayout.h"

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

QColor tinted(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// ---- Tabs ----

ModuleTabStrip::ModuleTabStrip(const QString &selectedKey, ModuleTabList tabs,
                             std::function<void(const QString &)> onChosen, QWidget *parent,
                             std::optional<ModuleIconTabs> iconTabs)
    : PanelCard(nullptr, iconTabs ? QMargins(6, 6, 6, 6) : QMargins(12, 12, 12, 12), iconTabs ? 16 : 20, parent),
      m_selectedKey(selectedKey), m_tabs(std::move(tabs)), m_iconTabs(std::move(iconTabs))
{
    // The base card is built before the members, so its margins and radius could still read
    // `iconTabs`; by now it has been moved from, and the body must use m_iconTabs.
    setObjectName(m_iconTabs ? m_iconTabs->barName : QStringLiteral("systemOpsTabs"));
    // Just one of these two gets set, and the loop below picks the kind of chip by which one it
    // is.
    QHBoxLayout *row = nullptr;
    FlowLayout *flow = nullptr;
    if (m_iconTabs) {
        row = new QHBoxLayout;
        row->setSpacing(6);
        cardColumn(this)->addLayout(row);
    } else {
        auto *host = new QWidget(this);
        cardColumn(this)->addWidget(host);
        flow = new FlowLayout(host, 8);
        flow->setContentsMargins(0, 0, 0, 0);
    }
    for (const auto &[key, label] : m_tabs) {
        QPushButton *chip = row ? iconTab(key, label, row) : textChip(key, label, flow);
        // selectedChip(), setSelectedKey() and the text branch of restyle() find a chip's key
        // through this property, so it must be set before restyle() runs.
        chip->setProperty("tabKey", key);
        chip->setCursor(Qt::PointingHandCursor);
        // Inside a dialog an auto-default button would be pressed by Enter; a tab must not be.
        chip->setAutoDefault(false);
        // The chip's look follows the screen's key, not the click.
        connect(chip, &QPushButton::clicked, this, [this, chip, key = key, onChosen] {
            // A checkable button has already flipped itself when `clicked` arrives. With "a"
            // selected, a click on "b" checks "b" and this line unchecks it again, until
            // setSelectedKey("b") is called.
            chip->setChecked(key == m_selectedKey);
            if (onChosen)
                onChosen(key);
        });
        // Kept in the order of m_tabs, because the icon branch of restyle() uses one index for
        // both.
        m_chips.push_back(chip);
    }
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

QPushButton *ModuleTabStrip::iconTab(const QString &key, const QString &label, QHBoxLayout *row)
{
    auto *tab = new QPushButton(label, this);
    tab->setObjectName(m_iconTabs->buttonPrefix + key);
    tab->setMinimumWidth(60);
    // Ignoring the size hint, together with the stretch of 1, gives the tabs equal shares of the
    // row whatever their labels' lengths; the minimum of 60 is the floor.
    tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    tab->setFixedHeight(42);
    tab->setIconSize(QSize(kIconTabGlyph, kIconTabGlyph));
    row->addWidget(tab, 1);
    return tab;
}

// Null when no tab has the selected key, so callers must check.
QPushButton *ModuleTabStrip::selectedChip() const
{
    for (QPushButton *chip : m_chips) {
        if (chip->property("tabKey").toString() == m_selectedKey)
            return chip;
    }
    return nullptr;
}

// Runs no callback, since setChecked() does not emit `clicked`; the owner can therefore call it
// from inside `onChosen` without a loop. A key that no tab has leaves them all unselected.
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
    // The flag stops a palette change that arrives while restyle() is setting style sheets from
    // starting it over.
    if (event->type() == QEvent::PaletteChange && !m_restyling)
        restyle();
}

void ModuleTabStrip::restyle()
{
    // Both ways out of this function must clear the flag, or later theme changes would be ignored.
    m_restyling = true;
    if (m_iconTabs) {
        // Chips, tabs and icons are parallel lists here: there must be an icon for each tab, in
        // the same order.
        for (std::size_t i = 0; i < m_chips.size(); ++i) {
            QPushButton *tab = m_chips[i];
            const bool selected = m_tabs[i].first == m_selectedKey;
            const QColor ink = selected ? QColor(Qt::white) : ThemaColor::textSecondary(tab);
            // The ink is painted into the pixmap, so a new selection or theme needs a new pixmap
            // and not just a new style sheet.
            tab->setIcon(panelTintedPixmap(m_iconTabs->icons.at(i), ink, kIconTabGlyph, tab->devicePixelRatioF()));
            tab->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                                              "border-radius: 12px; font-weight: 700; font-size: 12pt; "
                                              "padding: 0 8px; }")
                                   .arg(selected ? QColor::fromRgba(kIconTabBlue).name()
                                                 : QStringLiteral("transparent"),
                                        ink.name()));
        }
        m_restyling = false;
        return;
    }
    // Tall enough for the radius: Qt draws square corners when it exceeds half the height.
    const QString selected = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; "
                                            "border-radius: 15px; padding: 6px 14px; min-height: 18px; "
                                            "font-weight: 700; }")
                                 .arg(tinted(accent(), 0.14).name(QColor::HexArgb), accent().name());
    // Same box as the selected sheet: 18 of height, 12 of padding and 2 of border make 32, whose
    // half, 16, still exceeds the radius of 15. Change both sheets together, or a chip changes
    // size when selected.
    const QString plain = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                         "border-radius: 15px; padding: 6px 14px; min-height: 18px; "
                                         "font-weight: 600; }"
                                         "QPushButton:hover { border-color: %3; }")
                              .arg(ThemaColor::textPrimary(this).name(), ThemaColor::border(this).name(),
                                   accent().name());
    for (QPushButton *chip : m_chips)
        chip->setStyleSheet(chip->property("tabKey").toString() == m_selectedKey ? selected : plain);
    m_restyling = false;
}

// ---- Icon tile ----

ModuleIconTile::ModuleIconTile(const QIcon &icon, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("systemOpsModuleIcon"));
    constexpr int kTile = 40;
    constexpr int kGlyph = 22;
    setFixedSize(kTile, kTile);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background-color: %1; border-radius: 12px;")
                      .arg(tinted(accent(), 0.12).name(QColor::HexArgb)));
    // Drawn at the parent's pixel ratio to stay sharp on dense screens, or at 1.0 without a
    // parent.
    setPixmap(panelTintedPixmap(icon, accent(), kGlyph, parent ? parent->devicePixelRatioF() : 1.0));
}

// ---- Notice box ----

NoticeBox::NoticeBox(const QString &text, bool warning, QWidget *parent)
    : QWidget(parent), m_warning(warning)
{
    setObjectName(QStringLiteral("systemOpsNotice"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    const QColor kind = kindColor();
    // The colour is captured by value and the widget ignored, so the icon keeps its kind colour in
    // either theme.
    auto *icon = new PanelIconLabel(panelIcon(warning ? PanelIconKind::Warning : PanelIconKind::InfoOutline, kind), 20,
                                    [kind](const QWidget *) { return kind; }, this);
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("systemOpsNoticeText"));
    // Shown literally, so that markup characters in a message are not read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    restyleText();
}

QString NoticeBox::text() const { return m_text->text(); }

QColor NoticeBox::kindColor() const
{
    return QColor::fromRgba(m_warning ? panelTone::orange : panelTone::accent);
}

void NoticeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tinted(kindColor(), 0.35), 1));
    painter.setBrush(tinted(kindColor(), 0.08));
    // A 1 px pen straddles its path, so the half-pixel inset keeps the stroke inside: at a width
    // of 100 the path runs from 0.5 to 99.5 and the line covers 0 to 100.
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
    // Setting a style sheet makes Qt polish the label again, so an unchanged one is skipped.
    if (m_text->styleSheet() != sheet)
        m_text->setStyleSheet(sheet);
}

} // namespace korvane
