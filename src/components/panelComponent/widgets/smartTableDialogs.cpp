/*
 * Provides two table dialogs, one choosing a value per filterable column, the other ordering,
 * showing and hiding columns, plus the list and delegate the second one needs. Both read the model
 * while being built, hold the user's changes in their own widgets and hand over a result only on
 * confirmation. The filter dialog passes a map to its callback; the layout dialog awaits a write
 * to the preference store and then notifies its owner. Each line's key, lock and check state live
 * in item data, which the delegate paints and toggles and saving reads back. Painting, clicking
 * and dragging share the delegate's rectangles.
 */
#include "components/panelComponent/widgets/smartTableDialogs.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/chevronComboBox.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "components/panelComponent/rules/tablePreferenceStore.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace korvane {

namespace {

// Line heights in pixels, used by sizeHint and again for the dialog's minimum list height. A
// locked line is 12 px taller to fit its note; its check box and handle are still centred in the
// upper 48 px.
constexpr int kLineHeight = 48;
constexpr int kLockedLineHeight = 60;
constexpr int kHandleSize = 28;

// Returns the dialog's own layout with the title already in it; callers append their content
// below. Only the width is fixed, so the height follows the content.
QVBoxLayout *dialogFrame(QDialog *dialog, const QString &title, int width)
{
    dialog->setObjectName(QStringLiteral("smartTableDialog"));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setFixedWidth(width);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(14);
    column->addWidget(panelLabel(title, "dialogTitle"));
    return column;
}

QPushButton *dialogButton(const QString &text, const char *look, const QIcon &icon = {})
{
    auto *button = new QPushButton(text);
    button->setProperty("panelButton", look);
    button->setIcon(icon);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The foot of both dialogs, put under `column`: a text button with its glyph on the left, the
// filled default button on the right.
std::pair<QPushButton *, QPushButton *> footButtons(QVBoxLayout *column, const QString &left, WorkspaceGlyph glyph,
                                                    const QString &right)
{
    auto *buttons = new QHBoxLayout;
    QPushButton *leftButton = dialogButton(left, "text", workspaceGlyph(glyph, QColor::fromRgba(panelTone::accent)));
    QPushButton *rightButton = dialogButton(right, "filled");
    // A push button inside a dialog is auto-default unless told otherwise, and with the focus on
    // it would take Enter away from the right button.
    leftButton->setAutoDefault(false);
    rightButton->setDefault(true);
    buttons->addWidget(leftButton);
    buttons->addStretch(1);
    buttons->addWidget(rightButton);
    column->addLayout(buttons);
    return {leftButton, rightButton};
}

} // namespace

// ---- Quick filters ----

SmartQuickFilterDialog::SmartQuickFilterDialog(const SmartTableModel &model, Apply onApply, QWidget *parent)
    : QDialog(parent), m_onApply(std::move(onApply))
{
    QVBoxLayout *column = dialogFrame(this, QStringLiteral("Hızlı Filtreler"), 480);

    auto *fields = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(1, 1, 2, 1); // the drop-downs' borders stay inside the view
    fieldColumn->setSpacing(10);
    // Each filterable column gets one chooser, stored in m_choosers under the column's key; the
    // map is what clearing and workingFilters go through later.
    for (const SmartTableColumn &descriptor : model.columns()) {
        if (!descriptor.filterable)
            continue;
        fieldColumn->addWidget(panelLabel(descriptor.label, "fieldLabel"));
        auto *chooser = new ChevronComboBox;
        chooser->setProperty("smartTable", "filterChoice");
        chooser->setAccessibleName(descriptor.label);
        // The first entry carries an empty QString as its data, which stands for no filter:
        // workingFilters skips it, and clearing returns to index 0.
        chooser->addItem(QStringLiteral("Tümü"), QString());
        const QStringList choices = model.quickFilterChoices(descriptor.key);
        for (const QString &choice : choices)
            chooser->addItem(choice, choice);
        // A filter value that is no longer among the choices, for example after new rows came in,
        // leaves the chooser on its first entry. Applying the dialog then drops that filter.
        const auto current = model.quickFilters().find(descriptor.key);
        if (current != model.quickFilters().end() && choices.contains(current->second))
            chooser->setCurrentIndex(chooser->findData(current->second));
        fieldColumn->addWidget(chooser);
        m_choosers.emplace(descriptor.key, chooser);
    }
    // Takes up spare height, so a few choosers stay together at the top.
    fieldColumn->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(430);
    // Shows all choosers without scrolling as long as they fit: a size hint of 200 gives a minimum
    // of 200, while 600 is held at 430 and scrolls.
    scroll->setMinimumHeight(std::min(430, fields->sizeHint().height()));
    column->addWidget(scroll);

    std::tie(m_clear, m_apply) =
        footButtons(column, QStringLiteral("Temizle"), WorkspaceGlyph::FilterOff, QStringLiteral("Uygula"));

    // Resets the choosers only; the table keeps its filters until they are applied.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        for (auto &[key, chooser] : m_choosers)
            chooser->setCurrentIndex(0);
    });
    // The callback runs before accept(), because closing may set off the dialog's deletion. With
    // every chooser on its first entry it receives an empty map.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (m_onApply)
            m_onApply(workingFilters());
        accept();
    });
}

// Reads the choosers as they stand now. A column without a choice is left out of the map, not
// entered with an empty value.
std::map<QString, QString> SmartQuickFilterDialog::workingFilters() const
{
    std::map<QString, QString> filters;
    for (const auto &[key, chooser] : m_choosers) {
        const QString value = chooser->currentData().toString();
        if (!value.isEmpty())
            filters.emplace(key, value);
    }
    return filters;
}

// ---- Column list ----

SmartColumnList::SmartColumnList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("smartColumnList"));
    setItemDelegate(new SmartColumnDelegate(this));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // setDragDropMode above switches dragging on, so this has to follow it. From here
    // mousePressEvent decides press by press.
    setDragEnabled(false);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setMaximumHeight(390);
}

// Forwards to the delegate, so the area that starts a drag is the one where the handle is painted.
QRect SmartColumnList::handleRect(const QRect &itemRect) const { return SmartColumnDelegate::handleRect(itemRect); }

void SmartColumnList::mousePressEvent(QMouseEvent *event)
{
    // Lines are dragged by their handle only; a press elsewhere ticks or selects.
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Has to be settled before the base class handles the press, since the view starts a drag only
    // while this flag is on. It is set anew each time, so a press beside the handle also switches
    // off what an earlier press left on.
    setDragEnabled(index.isValid() && handleRect(visualRect(index)).contains(at));
    QListWidget::mousePressEvent(event);
}

// A 20 px box, 8 px in from the left and (48 - 20) / 2 = 14 px down. The short line height is used
// for locked lines too, which keeps the box level with the title and not with the middle of the
// line.
QRect SmartColumnDelegate::checkRect(const QRect &itemRect)
{
    return QRect(itemRect.left() + 8, itemRect.top() + (kLineHeight - 20) / 2, 20, 20);
}

// QRect::right() is the last pixel inside, left + width - 1. On a line from 0 with width 400 the
// handle starts at 399 - 28 - 6 = 365 and ends at 392, 10 px below the top.
QRect SmartColumnDelegate::handleRect(const QRect &itemRect)
{
    return QRect(itemRect.right() - kHandleSize - 6, itemRect.top() + (kLineHeight - kHandleSize) / 2, kHandleSize,
                 kHandleSize);
}

QSize SmartColumnDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // No width of its own: a line is as wide as the list.
    const bool locked = index.data(SmartColumnList::LockedRole).toBool();
    return QSize(0, locked ? kLockedLineHeight : kLineHeight);
}

// Draws the whole line without calling the base class, so the usual check box, selection and focus
// marks do not appear; only hovering changes the fill. The painter is shared with the other lines,
// so whatever is set here has to lie between save and restore.
void SmartColumnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The list itself is see-through (the sheet clears its background): its window tells the theme.
    const QWidget *context = option.widget ? option.widget->window() : nullptr;
    const QRect rect = option.rect;
    const bool locked = index.data(SmartColumnList::LockedRole).toBool();
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QColor accentColor = QColor::fromRgba(panelTone::accent);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = ThemaColor::background(context);
    if (option.state & QStyle::State_MouseOver) {
        fill = accentColor;
        fill.setAlphaF(0.06f);
    }
    painter->setPen(QPen(ThemaColor::border(context), 1));
    painter->setBrush(fill);
    // The half pixels centre the 1 px border on whole pixels and keep it sharp. With 2.5 px taken
    // off above and below, two neighbouring cards have 4 clear pixels between their borders.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 2.5, -0.5, -2.5), 10, 10);

    // The check box, drawn here so it reads the same in both themes; the locked one is faded.
    const QRectF box = QRectF(checkRect(rect)).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor tick = accentColor;
    if (locked)
        tick.setAlphaF(0.45f);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tick);
        painter->drawRoundedRect(box, 4, 4);
        QPainterPath mark;
        // The corners are fractions of the box, so the mark scales with it. In the 17 px box (20
        // less 1.5 on each side) it runs from about (4, 9) down to (7, 12) and up to (13, 5).
        mark.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        mark.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
    } else {
        painter->setPen(QPen(ThemaColor::textSecondary(context), 1.6));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 4, 4);
    }

    const QRect check = checkRect(rect);
    // Starts 12 px after the box's last pixel and stops 8 px short of the handle. On the 400 px
    // line the box ends at 27, so the text begins at 39 with a width of 365 - 27 - 20 = 318, and
    // longer titles are elided to that.
    const QRect textRect(check.right() + 12, rect.top() + 4, handleRect(rect).left() - check.right() - 20,
                         kLineHeight - 8);
    QFont font = option.font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(ThemaColor::textPrimary(context));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    textRect.width()));
    if (locked) {
        QFont note = option.font;
        note.setPixelSize(12);
        painter->setFont(note);
        painter->setPen(ThemaColor::textSecondary(context));
        // The note covers 32 to 52 px below the top of a 60 px line. That overlaps the title's
        // rectangle, 4 to 44, but the 14 px title is centred at 24 and stays clear of it.
        painter->drawText(QRect(textRect.left(), rect.top() + kLineHeight - 16, textRect.width(), 20),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Bu kolon her zaman görünür."));
    }
    const QRect handle = handleRect(rect);
    workspaceGlyph(WorkspaceGlyph::DragHandle, ThemaColor::textSecondary(context))
        .paint(painter, handle.adjusted(3, 3, -3, -3));
    painter->restore();
}

// Replaces the base class's handling, where a click toggles only on the check box itself.
// Returning false leaves the event to the view, which is how selecting and dragging go on working.
bool SmartColumnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // Locked columns are created without this flag, so neither mouse nor keyboard can untick them.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The whole line but the handle ticks the box.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())
                 && !handleRect(option.rect).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Any state other than Checked becomes Checked. The result of setData is passed on, so the
    // event counts as handled only if the model took the change.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool SmartColumnDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Both the event position and option.rect are in viewport coordinates, so they can be compared
    // directly. Everywhere but on the handle the base class answers.
    if (event->type() == QEvent::ToolTip && handleRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Sürükleyerek sırala"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- Column layout ----

SmartColumnLayoutDialog::SmartColumnLayoutDialog(const SmartTableModel &model, TablePreferenceStore *store,
                                                 QString tableKey, std::function<void()> onStored, QWidget *parent)
    : QDialog(parent), m_store(store), m_tableKey(std::move(tableKey)), m_onStored(std::move(onStored))
{
    QVBoxLayout *column = dialogFrame(this, QStringLiteral("Tablo Düzeni"), 500);
    QLabel *text =
        panelLabel(QStringLiteral("Kolonları göster/gizle ve sıralayın. Düzen yalnızca sizin cihazınızda saklanır."),
                   "dialogMessage");
    text->setWordWrap(true);
    column->addWidget(text);

    // The working layout starts as the table shows it: stored order and hidden keys, cleaned.
    const SmartTableLayout &layout = model.layout();
    m_list = new SmartColumnList;
    for (const QString &key : layout.order) {
        auto *item = new QListWidgetItem(model.columnLabel(key));
        // An empty locked key means that no column is locked; without the first test a column
        // whose key is empty would count as locked.
        const bool locked = !model.lockedColumnKey().isEmpty() && key == model.lockedColumnKey();
        item->setData(SmartColumnList::KeyRole, key);
        item->setData(SmartColumnList::IdentifierRole, QStringLiteral("smart-table-column-") + key);
        item->setData(SmartColumnList::LockedRole, locked);
        // ItemIsDropEnabled is left out on purpose of the reordering: a line can then be dropped
        // between others but not onto one, where it would replace that line's data.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        if (!locked)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(layout.hidden.contains(key) ? Qt::Unchecked : Qt::Checked);
        m_list->addItem(item);
    }
    int listHeight = 0;
    for (int row = 0; row < m_list->count(); ++row)
        listHeight += m_list->item(row)->data(SmartColumnList::LockedRole).toBool() ? kLockedLineHeight : kLineHeight;
    // Five lines with one locked give 4 * 48 + 60 = 252, so the minimum is 256 and nothing
    // scrolls. Eight lines with one locked come to 396 and are held at 390, the list's own maximum
    // height.
    m_list->setMinimumHeight(std::min(390, listHeight + 4));
    column->addWidget(m_list);

    std::tie(m_reset, m_save) =
        footButtons(column, QStringLiteral("Varsayılana Dön"), WorkspaceGlyph::Reset, QStringLiteral("Kaydet"));

    // Neither button closes the dialog directly; storeLayout does that at its end. The returned
    // task is not awaited, so after its first suspension it goes on from the event loop.
    connect(m_save, &QPushButton::clicked, this, [this] { storeLayout(false); });
    connect(m_reset, &QPushButton::clicked, this, [this] { storeLayout(true); });
}

// Reads the lines from top to bottom, which is where the user's dragging shows. Hidden columns are
// included, so a column keeps its place for when it is shown again.
QStringList SmartColumnLayoutDialog::workingOrder() const
{
    QStringList order;
    for (int row = 0; row < m_list->count(); ++row)
        order.append(m_list->item(row)->data(SmartColumnList::KeyRole).toString());
    return order;
}

// Returns the keys of the unticked lines in their present order; anything other than Checked
// counts as hidden.
QStringList SmartColumnLayoutDialog::workingHidden() const
{
    QStringList hidden;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        if (item->checkState() != Qt::Checked)
            hidden.append(item->data(SmartColumnList::KeyRole).toString());
    }
    return hidden;
}

void SmartColumnLayoutDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setEnabled(!busy);
    m_reset->setEnabled(!busy);
}

QCoro::Task<void> SmartColumnLayoutDialog::storeLayout(bool toDefault)
{
    // A second call during a pending write ends here. The buttons are disabled then too, but the
    // flag also stops a call that does not come from them.
    if (m_busy)
        co_return;
    setBusy(true);
    // Taken before the first co_await, because the dialog can be destroyed while the write is
    // running. After the wait this local has to be tested before any member is touched.
    const QPointer<SmartColumnLayoutDialog> self(this);
    const QPointer<TablePreferenceStore> store = m_store;
    // The hidden keys and the order are read from the list before the coroutine suspends, so the
    // write carries the state at the moment of the click. Without a store nothing is awaited and
    // the method goes straight on to the callback.
    if (store && toDefault)
        co_await store->resetTablePreference(m_tableKey);
    else if (store)
        co_await store->saveTablePreference(m_tableKey, workingHidden(), workingOrder());
    if (!self)
        co_return;
    // The owner is told before accept(), since closing may set off the dialog's deletion and
    // m_onStored is a member of it.
    if (m_onStored)
        m_onStored();
    accept();
}

} // namespace korvane
