/*
 * Builds a table card and keeps the controls around the table in step with one row model. Input
 * from the search field, header clicks, filter chips and filter dialog goes to the model, and its
 * rebuilt signal runs updateAfterRebuild, which refreshes the count, visibility, height and chips.
 * Density and column layout take another path: they are written to the preference store, and
 * refreshFromPreferences reads them back into view and model. Rows are opened or acted on through
 * callbacks kept in the options. The constructor has to create toolbar, view and empty state
 * before the first rows arrive, because the rebuild handler touches them all.
 */
#include "components/panelComponent/widgets/smartDataTable.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/flowLayout.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/smartTableDialogs.h"
#include "components/panelComponent/widgets/smartTableView.h"
#include "components/panelComponent/rules/tablePreferenceStore.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "components/snackBarComponent/snackBar.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// Inner width in pixels, card padding excluded, from which the search field and the buttons share
// one line. With 16 px of padding on either side, a card 682 px wide gives 682 - 32 = 650 and is
// wide; at 681 it is narrow.
constexpr int kWideToolbar = 650;
constexpr int kButtonHeight = 42;

// Both keys share one string space with the action labels, so no action may use either of them as
// its label.
const QString kOpenEntry = QStringLiteral("__open");
const QString kCopyEntry = QStringLiteral("__copy");

// Takes no widget, unlike the muted colour, so icons drawn in it are set once and stay out of
// updateThemedIcons.
QColor accent() { return QColor::fromRgba(panelTone::accent); }

// The action keeps its own copy of the callback: the table may go while the action runs.
QCoro::Task<void> runAction(std::function<QCoro::Task<void>(Json)> onSelected, Json row)
{
    // If `onSelected` holds a lambda coroutine, its captures live inside the std::function object,
    // so that object has to stay in this frame until the awaited task has ended.
    co_await onSelected(std::move(row));
}

} // namespace

SmartDataTable::SmartDataTable(SmartDataTableOptions options, QWidget *parent)
    : PanelCard(new QWidget, QMargins(16, 16, 16, 16), 20, parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("smartDataTable"));
    // A store given in the options wins over the default one. The member is a QPointer and turns
    // null if the store is destroyed first, so the methods that call it test it before use.
    m_preferences = m_options.preferences ? m_options.preferences : &TablePreferenceStore::defaultStore();

    m_model = new SmartTableModel(this);
    m_model->setColumns(m_options.columns);
    m_model->setLockedColumnKey(m_options.lockedColumnKey);

    // The plain widget handed to the base constructor. Widgets created below without a parent
    // become its children once its layout takes them.
    QWidget *content = child();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildToolbar();
    column->addWidget(m_toolbar);

    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("smartTableChips"));
    // No pointer to this layout is kept: updateChips finds it again through m_chips->layout().
    new FlowLayout(m_chips, 8);
    m_chips->setContentsMargins(0, 10, 0, 0);
    m_chips->hide();
    column->addWidget(m_chips);
    column->addSpacing(10);

    m_view = new SmartTableView(m_model, content);
    m_view->setOpenable(bool(m_options.onOpen));
    // Fixed vertically because updateAfterRebuild computes the height from the shown rows; the
    // layout must not stretch it.
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_view);

    m_empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::TableRows, accent()), m_options.emptyTitle,
                             m_options.emptyMessage);
    column->addWidget(m_empty);

    column->addSpacing(7);
    m_hint =
        new QLabel(QStringLiteral("İpucu: Başlığa tıklayarak sırala • Hızlı filtre kullan • Satıra Tab ile odaklanıp "
                                  "Enter/Space ile aç • Sağ tık ile satır işlemleri."));
    m_hint->setProperty("smartTable", "hint");
    m_hint->setWordWrap(true);
    QFont hintFont = m_hint->font();
    // 13.5 px given in points at 96 dpi, where a pixel is 0.75 pt: 10.125 pt.
    hintFont.setPointSizeF(13.5 * 0.75);
    m_hint->setFont(hintFont);
    column->addWidget(m_hint);

    // The section counts visible columns only, so it is turned into a column key before sorting.
    // With a hidden or moved column it would not match the index in m_options.columns.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < m_model->columnCount())
            m_model->sortByHeader(m_model->visibleColumn(section).key);
    });
    // The position counts the rows left after search and filters, not the rows handed in. One
    // outside that range is ignored.
    connect(m_view, &SmartTableView::openRequested, this, [this](int position) {
        if (m_options.onOpen && position >= 0 && position < m_model->shownCount())
            m_options.onOpen(m_model->shownRow(position));
    });
    // A scroll area reports this point in viewport coordinates, so indexAt takes it unchanged and
    // the global position is mapped through the viewport. A click below the last row gives an
    // invalid index and opens no menu.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_view->indexAt(at);
        if (index.isValid())
            openRowMenu(index.row(), m_view->viewport()->mapToGlobal(at));
    });
    // Connected before setRows below, so that a rebuild caused by the first rows is not missed.
    connect(m_model, &SmartTableModel::rebuilt, this, &SmartDataTable::updateAfterRebuild);
    if (m_preferences)
        connect(m_preferences, &TablePreferenceStore::changed, this, &SmartDataTable::refreshFromPreferences);

    // Comes before the rows, so their first height calculation already uses the stored density.
    refreshFromPreferences();
    m_model->setRows(std::move(m_options.rows));
    // The model holds the rows from here on; resetting the moved-from member makes sure the
    // options keep no share of them.
    m_options.rows = SharedRows();
}

SmartDataTable::~SmartDataTable() = default;

// Runs once, from the constructor, after m_model and m_preferences are set but before m_view
// exists. The aboutToShow emitted below already calls density(), which needs the store pointer and
// not the view.
void SmartDataTable::buildToolbar()
{
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("smartTableToolbar"));
    m_toolbarGrid = new QGridLayout(m_toolbar);
    m_toolbarGrid->setContentsMargins(0, 0, 0, 0);
    m_toolbarGrid->setHorizontalSpacing(10);
    m_toolbarGrid->setVerticalSpacing(8);

    m_search = new QLineEdit;
    m_search->setProperty("smartTable", "search");
    m_search->setPlaceholderText(m_options.searchHint);
    m_search->setAccessibleName(m_options.searchHint);
    m_search->setMinimumHeight(kButtonHeight);
    // Both actions start with an empty icon; updateThemedIcons fills them in at the end of this
    // method.
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clearSearch = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clearSearch->setToolTip(QStringLiteral("Aramayı temizle"));
    m_clearSearch->setVisible(false);
    // Clearing the field emits textChanged, so the handler below hides this action and empties the
    // model's search; nothing else needs a reset.
    connect(m_clearSearch, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clearSearch->setVisible(!text.isEmpty());
        m_model->setSearchText(text);
    });

    m_actionsBox = new QWidget;
    auto *actions = new QHBoxLayout(m_actionsBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(6);

    auto *chip = new QFrame;
    chip->setProperty("smartTable", "countChip");
    chip->setMinimumHeight(kButtonHeight);
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(12, 0, 14, 0);
    chipRow->setSpacing(6);
    chipRow->addWidget(new PanelIconLabel(workspaceGlyph(WorkspaceGlyph::List, accent()), 17,
                                          [](const QWidget *) { return accent(); }));
    m_count = new QLabel;
    m_count->setProperty("smartTable", "count");
    chipRow->addWidget(m_count);
    actions->addWidget(chip);

    // Without a filterable column, m_filter and m_filterDot stay null, so code that uses them has
    // to test for that first.
    const bool filterable = std::any_of(m_options.columns.cbegin(), m_options.columns.cend(),
                                        [](const SmartTableColumn &c) { return c.filterable; });
    if (filterable) {
        m_filter = new QPushButton(QStringLiteral("Filtre"));
        m_filter->setProperty("panelButton", "outlined");
        m_filter->setIcon(workspaceGlyph(WorkspaceGlyph::Filter, accent()));
        m_filter->setMinimumHeight(kButtonHeight);
        m_filter->setCursor(Qt::PointingHandCursor);
        // A child of the button but in no layout, which is why updateAfterRebuild places it by
        // hand.
        m_filterDot = new QWidget(m_filter);
        m_filterDot->setProperty("smartTable", "filterDot");
        m_filterDot->setAttribute(Qt::WA_StyledBackground);
        // A click on the dot has to reach the button beneath it.
        m_filterDot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_filterDot->setFixedSize(8, 8);
        m_filterDot->hide();
        connect(m_filter, &QPushButton::clicked, this, &SmartDataTable::openQuickFilterDialog);
        actions->addWidget(m_filter);
    }

    m_viewButton = new QPushButton(QStringLiteral("Diğer"));
    m_viewButton->setProperty("smartTable", "viewButton");
    m_viewButton->setToolTip(QStringLiteral("Görünüm ayarları"));
    m_viewButton->setMinimumHeight(kButtonHeight);
    m_viewButton->setCursor(Qt::PointingHandCursor);
    m_viewMenu = new QMenu(m_viewButton);
    m_viewMenu->setObjectName(QStringLiteral("smartTableMenu"));
    m_densityAction = m_viewMenu->addAction(QString());
    m_densityAction->setData(QStringLiteral("density"));
    QAction *columnsAction = m_viewMenu->addAction(QStringLiteral("Sütunları seç"));
    columnsAction->setData(QStringLiteral("columns"));
    // The entry names the density it switches to, not the current one: while "compact" is stored
    // it reads "Rahat görünüm", and choosing it stores "comfortable".
    connect(m_viewMenu, &QMenu::aboutToShow, this, [this] {
        m_densityAction->setText(density() == QLatin1String("compact") ? QStringLiteral("Rahat görünüm")
                                                                       : QStringLiteral("Kompakt görünüm"));
    });
    // Writes to the store only; the view follows through the store's changed signal and
    // refreshFromPreferences. Without a store the entry does nothing.
    connect(m_densityAction, &QAction::triggered, this, [this] {
        if (m_preferences)
            m_preferences->setWorkspaceDensity(density() == QLatin1String("compact") ? QStringLiteral("comfortable")
                                                                                     : QStringLiteral("compact"));
    });
    connect(columnsAction, &QAction::triggered, this, &SmartDataTable::openColumnLayoutDialog);
    m_viewButton->setMenu(m_viewMenu);
    Q_EMIT m_viewMenu->aboutToShow(); // the entry reads right before the first opening too
    actions->addWidget(m_viewButton);

    // Search field and actions box have no parent until this call puts them into the grid.
    arrangeToolbar(true);
    // Has to come last: it sets icons on the two search actions and the view button without
    // testing the pointers.
    updateThemedIcons();
}

// Icons in the theme's secondary text colour follow a theme switch.
void SmartDataTable::updateThemedIcons()
{
    const QColor muted = ThemaColor::textSecondary(this);
    m_searchIcon->setIcon(workspaceGlyph(WorkspaceGlyph::Search, muted));
    m_clearSearch->setIcon(panelIcon(PanelIconKind::Close, muted));
    m_viewButton->setIcon(workspaceGlyph(WorkspaceGlyph::More, muted));
}

void SmartDataTable::changeEvent(QEvent *event)
{
    PanelCard::changeEvent(event);
    // m_searchIcon is still null when such an event arrives before buildToolbar has created it.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && m_searchIcon)
        updateThemedIcons();
}

// Moves the same two widgets between two grid shapes. Wide puts the search in cell (0, 0) and the
// buttons in (0, 1); narrow lets each span both columns, with the buttons right-aligned on the
// second row. On the first call neither is in the grid yet, and removing them does nothing.
void SmartDataTable::arrangeToolbar(bool wide)
{
    m_wide = wide;
    m_toolbarGrid->removeWidget(m_search);
    m_toolbarGrid->removeWidget(m_actionsBox);
    if (wide) {
        m_toolbarGrid->addWidget(m_search, 0, 0);
        m_toolbarGrid->addWidget(m_actionsBox, 0, 1);
        m_toolbarGrid->setColumnStretch(0, 1);
    } else {
        m_toolbarGrid->addWidget(m_search, 0, 0, 1, 2);
        m_toolbarGrid->addWidget(m_actionsBox, 1, 0, 1, 2, Qt::AlignRight);
        m_toolbarGrid->setColumnStretch(0, 1);
    }
}

void SmartDataTable::resizeEvent(QResizeEvent *event)
{
    PanelCard::resizeEvent(event);
    const QMargins pad = padding();
    const bool wide = width() - pad.left() - pad.right() >= kWideToolbar;
    // Rearranges only when the width crosses the threshold, not on every resize step.
    if (wide != m_wide)
        arrangeToolbar(wide);
}

void SmartDataTable::setRows(SharedRows rows) { m_model->setRows(std::move(rows)); }

// The empty state is replaced, not edited, so a pointer taken earlier from emptyState() must not
// be kept across this call. Unchanged texts return early and keep the widget.
void SmartDataTable::setEmptyTexts(const QString &title, const QString &message)
{
    if (title == m_options.emptyTitle && message == m_options.emptyMessage)
        return;
    m_options.emptyTitle = title;
    m_options.emptyMessage = message;
    auto *replacement =
        new PanelEmpty(workspaceGlyph(WorkspaceGlyph::TableRows, accent()), title, message, {}, {}, child());
    // replaceWidget hands back the layout item of the old widget, which the caller owns. Deleting
    // the item leaves the widget itself alive, so that one is released separately below.
    delete child()->layout()->replaceWidget(m_empty, replacement);
    // No rebuild follows from here, so the visibility rule of updateAfterRebuild is applied by
    // hand.
    replacement->setVisible(m_model->shownCount() == 0);
    m_empty->deleteLater();
    m_empty = replacement;
}

// Asks isHidden and not isVisible, because isVisible is also false while the table itself is off
// screen.
bool SmartDataTable::filterDotShown() const { return m_filterDot && !m_filterDot->isHidden(); }

// Supplies the fallback for a missing store; the menu text, the toggle and the view's setting all
// come through here.
QString SmartDataTable::density() const
{
    return m_preferences ? m_preferences->workspaceDensity() : QStringLiteral("comfortable");
}

int SmartDataTable::tableAreaHeight() const
{
    return smartTableAreaHeight(m_view->density(), m_model->shownCount(), m_options.maxHeight);
}

void SmartDataTable::refreshFromPreferences()
{
    const Json preference = m_preferences ? m_preferences->tablePreference(m_options.tableKey) : Json::object();
    // Set before the layout, so that a rebuild triggered by the layout computes the height with
    // the new density.
    m_view->setDensity(density());
    m_model->setLayoutPreference(preference);
}

// Exactly one of table view and empty state is left unhidden: zero shown rows pick the empty
// state, one or more pick the view.
void SmartDataTable::updateAfterRebuild()
{
    const int shown = m_model->shownCount();
    m_count->setText(QStringLiteral("%1 kayıt").arg(shown));
    m_count->setAccessibleName(QStringLiteral("%1 kayıt gösteriliyor").arg(shown));
    m_view->setVisible(shown > 0);
    m_empty->setVisible(shown == 0);

    const int area = tableAreaHeight();
    // Room for the horizontal scroll bar is added whether it shows or not, so its appearance takes
    // nothing from the rows. An area of 300 and a bar of 14 give a view of 314.
    const int scrollBar = m_view->horizontalScrollBar()->sizeHint().height();
    m_view->setFixedHeight(area + scrollBar);
    // No maximum width: the table takes the width it is given and its columns share it.

    if (m_filterDot) {
        m_filterDot->setVisible(m_model->hasActiveFilter());
        // The dot is 8 px wide, so this leaves 6 px on its right, equal to the 6 px above it: on a
        // 100 px button it covers x 86 to 93.
        m_filterDot->move(m_filter->width() - 14, 6);
    }
    updateChips();
}

// Makes the chips anew from the model's quick filters, one for each non-empty value, so the chips
// hold no filter state of their own.
void SmartDataTable::updateChips()
{
    QLayout *flow = m_chips->layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bool any = false;
    for (const auto &[key, value] : m_model->quickFilters()) {
        if (value.isEmpty())
            continue;
        any = true;
        auto *chip = new QFrame;
        chip->setProperty("smartTable", "filterChip");
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(12, 4, 6, 4);
        row->setSpacing(4);
        auto *label = new QLabel(m_model->columnLabel(key) + QStringLiteral(": ") + value);
        label->setProperty("smartTable", "filterChipText");
        row->addWidget(label);
        auto *remove = new QToolButton;
        remove->setProperty("panelButton", "close");
        remove->setIcon(panelIcon(PanelIconKind::Close, accent()));
        remove->setIconSize(QSize(14, 14));
        remove->setToolTip(QStringLiteral("Filtreyi kaldır"));
        remove->setCursor(Qt::PointingHandCursor);
        // The handler needs its own copy: `key` refers into the model's map, whose entry may be
        // gone by the time of the click.
        const QString filterKey = key;
        connect(remove, &QToolButton::clicked, this, [this, filterKey] {
            // Starts from the filters in force at the click, not those from when the chip was
            // made, so changes to other columns are kept.
            std::map<QString, QString> filters = m_model->quickFilters();
            filters.erase(filterKey);
            m_model->setQuickFilters(std::move(filters));
        });
        row->addWidget(remove);
        flow->addWidget(chip);
    }
    // Hiding the empty strip also frees its 10 px top margin.
    m_chips->setVisible(any);
}

QStringList SmartDataTable::rowMenuEntries(const Json &row) const
{
    QStringList entries;
    if (m_options.onOpen)
        entries.append(kOpenEntry);
    entries.append(kCopyEntry);
    for (const SmartTableAction &action : m_options.actions) {
        // A missing callback and an empty answer both end up as nullopt, which counts as offered;
        // only an explicit false leaves the label out.
        const std::optional<bool> offered = action.visible ? action.visible(row) : std::nullopt;
        if (offered.value_or(true))
            entries.append(action.label);
    }
    return entries;
}

QMenu *SmartDataTable::openRowMenu(int position, const QPoint &globalPos)
{
    if (position < 0 || position >= m_model->shownCount())
        return nullptr;
    // A copy, captured by the handler below, so the choice applies to the row that was clicked
    // even if new rows arrive while the menu is open.
    const Json row = m_model->shownRow(position);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("smartTableRowMenu"));
    // popup() returns at once, so the menu has to outlive this method. Callers may use the
    // returned pointer only until the menu closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor iconColor = ThemaColor::textSecondary(this);
    for (const QString &entry : rowMenuEntries(row)) {
        QAction *action = nullptr;
        if (entry == kOpenEntry) {
            action = menu->addAction(workspaceGlyph(WorkspaceGlyph::Open, iconColor), QStringLiteral("Aç"));
        } else if (entry == kCopyEntry) {
            action = menu->addAction(workspaceGlyph(WorkspaceGlyph::Copy, iconColor), QStringLiteral("Satırı Kopyala"));
        } else {
            // An entry is just a label, so the action is looked up again for its icon. Labels need
            // to be unique for the icon to belong to the right action.
            const auto it = std::find_if(m_options.actions.cbegin(), m_options.actions.cend(),
                                         [&](const SmartTableAction &a) { return a.label == entry; });
            action = menu->addAction(it != m_options.actions.cend() ? it->icon : QIcon(), entry);
        }
        // The handler gets the entry from here and not from the visible text, since the built-in
        // entries show other words than their keys.
        action->setData(entry);
    }
    const QPointer<SmartDataTable> self(this);
    connect(menu, &QMenu::triggered, this, [self, row](QAction *chosen) {
        if (self)
            self->runRowMenuEntry(row, chosen->data().toString());
    });
    menu->popup(globalPos);
    return menu;
}

void SmartDataTable::runRowMenuEntry(const Json &row, const QString &entry)
{
    if (entry == kOpenEntry) {
        // Tested here as well, because this public method can be called with the open key without
        // any menu.
        if (m_options.onOpen)
            m_options.onOpen(row);
        return;
    }
    if (entry == kCopyEntry) {
        copyRow(row);
        return;
    }
    for (const SmartTableAction &action : m_options.actions) {
        if (action.label != entry)
            continue;
        // Asked again at the moment of choice: the answer may have changed since the menu was
        // opened, and an action withdrawn meanwhile is not run.
        const std::optional<bool> offered = action.visible ? action.visible(row) : std::nullopt;
        if (!offered.value_or(true))
            continue;
        // Started and not awaited. A QCoro task begins at once and runs to its end even though the
        // returned Task object is dropped here.
        if (action.onSelected)
            runAction(action.onSelected, row);
        return;
    }
}

void SmartDataTable::copyRow(const Json &row)
{
    QGuiApplication::clipboard()->setText(m_model->copyTextFor(row));
    // Only the notice depends on the table being visible; the text is on the clipboard either way.
    if (isVisible())
        SnackBar::show(this, QString(), QStringLiteral("Satır panoya kopyalandı."));
}

// Returns null when no column is filterable. Otherwise open() does not block: the result comes
// through the callback, and the returned pointer is valid only until the dialog closes and deletes
// itself.
QDialog *SmartDataTable::openQuickFilterDialog()
{
    if (!m_filter)
        return nullptr;
    const QPointer<SmartDataTable> self(this);
    auto *dialog = new SmartQuickFilterDialog(
        *m_model,
        [self](std::map<QString, QString> filters) {
            if (self)
                self->m_model->setQuickFilters(std::move(filters));
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QDialog *SmartDataTable::openColumnLayoutDialog()
{
    const QPointer<SmartDataTable> self(this);
    // The dialog gets the model as const and writes only to the store. Its callback makes the
    // table read the stored layout back, so the change shows here by the same path as any other
    // preference change.
    auto *dialog = new SmartColumnLayoutDialog(
        *m_model, m_preferences, m_options.tableKey,
        [self] {
            if (self)
                self->refreshFromPreferences();
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace korvane
