/*
 * Builds the two parts of the professional frame and arranges the content area by width: either a
 * module bar above the body or a sidebar beside it. The bar's list is refilled from the workspace
 * core whenever one of the watched fields changes, and a choice made in it goes back to the core
 * as a module selection. Open rows and the closed field share one painting routine, which reads
 * title, icon and clock from the list's item data. Content children have no layout, so their
 * geometry comes from the width rules on each resize.
 */
#include "layouts/panelPage/professional/professionalFrame.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolButton>

namespace korvane {

namespace {

constexpr QRgb kAccent = 0xFF3B82F6;

QString textOf(const Json &entry, const char *name) { return professional::moduleEntryText(entry, name); }
bool isLive(const Json &entry) { return professional::moduleEntryLive(entry); }

// One module of the bar: its icon (17 px), 9 px, the title on one line cut with an ellipsis and,
// for a module that is not live yet, a clock (13 px) at the end.
void paintModuleItem(QPainter &painter, const QRect &rect, const QModelIndex &index, const QColor &ink,
                     const QFont &font)
{
    // Works inward from both ends, and what remains is the title's. With left 10 and right 209,
    // the icon moves left to 36, the clock covers 197 to 209 and moves right to 190, so the title
    // gets 155 px.
    constexpr int kIcon = 17;
    constexpr int kClock = 13;
    int left = rect.left();
    int right = rect.right();
    const int middle = rect.center().y();
    const auto icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(left, middle - kIcon / 2, kIcon, kIcon));
        left += kIcon + 9;
    }
    const auto clock = index.data(professional::PanelMobileModuleBar::kClockRole).value<QIcon>();
    if (!clock.isNull()) {
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 here and in the
        // title's width.
        clock.paint(&painter, QRect(right - kClock + 1, middle - kClock / 2, kClock, kClock));
        right -= kClock + 6;
    }
    // In a very narrow row the icon and clock can use up more than the width; the clamp keeps the
    // title's width from going negative.
    const QRect textRect(left, rect.top(), std::max(0, right - left + 1), rect.height());
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                   textRect.width()));
}

class ModuleItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row's background and selection as the style draws them; the content is ours.
        QStyleOptionViewItem row(option);
        // This fills in the text and icon from the index, so they have to be cleared after it, not
        // before; otherwise the style would draw them under our own.
        initStyleOption(&row, index);
        row.text.clear();
        row.icon = QIcon();
        row.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        const QColor ink =
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        // The shared routine changes font and pen, and the view goes on using this painter for
        // other rows.
        painter->save();
        paintModuleItem(*painter, option.rect.adjusted(10, 0, -10, 0), index, ink, option.font);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Rows are at least 34 px high, and a taller hint from the style or font is kept.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 34));
        return size;
    }
};

// The closed list shows the chosen module the way its row in the open list does.
class ModuleChoice : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox frame;
        initStyleOption(&frame);
        frame.currentText.clear();
        frame.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, frame);
        // With no current item, as when the list is empty or the active module is not in it, only
        // the empty frame is drawn.
        if (currentIndex() < 0)
            return;
        // The style reports the field without the arrow's area, so a long title is cut before it
        // reaches the arrow.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &frame, QStyle::SC_ComboBoxEditField, this);
        const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
        paintModuleItem(painter, field, model()->index(currentIndex(), modelColumn(), rootModelIndex()), ink, font());
    }
};

} // namespace

namespace professional {

PanelMobileModuleBar::PanelMobileModuleBar(WorkspaceCore &core, std::function<void()> openQuickCommand, QWidget *parent)
    : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("professionalModuleBar"));
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(7);
    auto *card = new QFrame(this);
    card->setProperty("panelCard", true);
    card->setProperty("proCard", QStringLiteral("moduleBar"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 5, 12, 5);
    m_choice = new ModuleChoice(card);
    // The combo box does not take ownership of a delegate, so the parent given here is what
    // deletes it.
    m_choice->setItemDelegate(new ModuleItemDelegate(m_choice));
    m_choice->setObjectName(QStringLiteral("professionalModuleChoice"));
    m_choice->setProperty("proField", QStringLiteral("plainChoice"));
    m_choice->setIconSize(QSize(17, 17));
    // The width hint follows the minimum length of ten characters plus the icon, so a long module
    // title is cut instead of widening the bar.
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_choice->setMinimumContentsLength(10);
    cardRow->addWidget(m_choice);
    bar->addWidget(card, 1);
    auto *quick = new QToolButton(this);
    quick->setObjectName(QStringLiteral("professionalModuleBarQuick"));
    quick->setProperty("proButton", QStringLiteral("tonal"));
    quick->setToolTip(QStringLiteral("Hızlı İşlem"));
    quick->setIcon(workspaceGlyph(WorkspaceGlyph::Bolt, QColor::fromRgba(kAccent)));
    quick->setIconSize(QSize(18, 18));
    quick->setCursor(Qt::PointingHandCursor);
    // The callback may be empty, in which case a click does nothing.
    connect(quick, &QToolButton::clicked, this, [open = std::move(openQuickCommand)] {
        if (open)
            open();
    });
    bar->addWidget(quick);
    // activated fires only for a choice by the user. currentIndexChanged would also fire while
    // rebuild() clears and refills the list, and would select modules by itself.
    connect(m_choice, &QComboBox::activated, this, [this](int index) {
        const QString key = m_choice->itemData(index).toString();
        // The entry is looked up again by key, so a key that has left the menu since selects
        // nothing.
        for (const Json &entry : m_core.mobileMenuModules())
            if (textOf(entry, "key") == key) {
                m_core.selectModule(entry);
                return;
            }
    });
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&m_core.activeModuleKey, &m_core.moduleLoading, &m_core.currentCompany,
                                                 &m_core.sidebarOrder, &m_core.sidebarHidden, &m_core.permissions})
        connect(field, &ObservableBase::changed, this, [this] { rebuild(); });
    // The connections report later changes only, so the first fill is done here.
    rebuild();
}

// Refills the whole list instead of patching it, so order, titles, clocks and selection are all
// taken from the core's present state.
void PanelMobileModuleBar::rebuild()
{
    m_choice->clear();
    m_ink = shellTextSecondary(this);
    for (const Json &entry : m_core.mobileMenuModules()) {
        m_choice->addItem(workspaceGlyph(workspaceGlyphForName(textOf(entry, "icon")), m_ink), textOf(entry, "title"),
                          textOf(entry, "key"));
        // Live modules get no data under this role; the painter then reads a null icon and leaves
        // the room to the title.
        if (!isLive(entry))
            m_choice->setItemData(m_choice->count() - 1, workspaceGlyph(WorkspaceGlyph::Clock, m_ink), kClockRole);
    }
    // findData gives -1 when the active key is not in the menu, which leaves the list with no
    // selection.
    m_choice->setCurrentIndex(m_choice->findData(m_core.activeModuleKey.get()));
    // Locked while a module loads; the change of moduleLoading runs this again and unlocks it.
    m_choice->setEnabled(!m_core.moduleLoading.get());
}

void PanelMobileModuleBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icons are rendered in a fixed colour, so a new ink needs new icons; m_ink holds the
    // colour they were last made with.
    shellRedrawOnInkChange(this, event, m_ink, m_rebuildQueued, [this] { rebuild(); });
}

} // namespace professional

ProfessionalContent::ProfessionalContent(const PanelFrameContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("professionalPanelContent"));
    m_sidebar = new professional::PanelSidebar(context.core, context.openQuickCommand, this);
    m_moduleBar = new professional::PanelMobileModuleBar(context.core, context.openQuickCommand, this);
    m_body = new professional::PanelBody(context.workspace, context.shell, this);

    arrange();
}

void ProfessionalContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width is never -1, so arrange() cannot return early. Without this, going from 800x600 to
    // 800x700 would leave the children at their old height.
    m_lastWidth = -1; // the height changed too
    arrange();
}

void ProfessionalContent::arrange()
{
    if (width() == m_lastWidth)
        return;
    m_lastWidth = width();
    const professional::ContentLook look = professional::contentLook(width());
    const int p = look.padding;
    if (look.arrangement == professional::ContentArrangement::moduleBar) {
        m_sidebar->hide();
        m_moduleBar->show();
        const int barHeight = m_moduleBar->sizeHint().height();
        m_moduleBar->setGeometry(p, p, width() - 2 * p, barHeight);
        // The three paddings lie above the bar, between bar and body, and below the body. With
        // padding 10, bar height 44 and height 700, the body starts at 64 and is 626 high, ending
        // at 690.
        m_body->setGeometry(p, p + barHeight + p, width() - 2 * p, height() - barHeight - 3 * p);
        return;
    }
    m_moduleBar->hide();
    m_sidebar->show();
    m_sidebar->setGeometry(p, p, look.sidebarWidth, height() - 2 * p);
    // With padding 10, sidebar 240 and gap 12, the body starts at 262; in a width of 1200 it is
    // 928 wide and ends 10 px before the edge.
    const int left = p + look.sidebarWidth + look.gap;
    m_body->setGeometry(left, p, width() - left - p, height() - 2 * p);
}

PanelFrameParts makeProfessionalFrame(const PanelFrameContext &context, QWidget *parent)
{
    // Both widgets belong to the given parent; with a null parent the caller has to delete them.
    return {new professional::PanelHeader(context, parent), new ProfessionalContent(context, parent)};
}

} // namespace korvane
