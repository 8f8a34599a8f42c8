#pragma once

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "components/panelComponent/rules/tablePreferenceStore.h"

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

namespace korvane {

class PanelEmpty;
class SmartTableView;

// A row action of the context menu.
struct SmartTableAction
{
    QString label; // also what identifies the action in the menu
    QIcon icon;
    std::function<QCoro::Task<void>(Json row)> onSelected;
    // Whether the row offers it; offered when absent or when it answers nothing.
    std::function<std::optional<bool>(const Json &row)> visible;
};

struct SmartDataTableOptions
{
    QString tableKey; // the layout is stored under it
    SharedRows rows;  // a vector, or the screen's own list shared (ObservableList::shared())
    std::vector<SmartTableColumn> columns;
    QString searchHint;
    QString emptyTitle;
    QString emptyMessage;
    QString lockedColumnKey; // never hidden
    qreal maxHeight = 560;
    std::function<void(const Json &row)> onOpen; // without it rows neither open nor take focus
    std::vector<SmartTableAction> actions;
    // Where layout and density live; by default TablePreferenceStore::defaultStore(): in the
    // workspace its controller's preferences (kept in memory when there is no workspace).
    TablePreferenceStore *preferences = nullptr;
};

// The one table view of the system: search, record count, quick filters, density and column
// layout, header sort, rows opened by click or keyboard, a context menu per row, empty state.
// The screen hands over rows and columns; the table keeps only the user's momentary search,
// sort and filters, and those survive new rows.
class SmartDataTable : public PanelCard
{
    Q_OBJECT
public:
    explicit SmartDataTable(SmartDataTableOptions options, QWidget *parent = nullptr);
    ~SmartDataTable() override;

    // New data from the owner; search, sort and filters stay.
    void setRows(SharedRows rows);
    // New texts for the empty state (an owner whose filters change what "nothing" means).
    void setEmptyTexts(const QString &title, const QString &message);

    const QString &tableKey() const { return m_options.tableKey; }
    SmartTableModel *model() const { return m_model; }
    SmartTableView *view() const { return m_view; }
    QLineEdit *searchField() const { return m_search; }
    QAction *clearSearchAction() const { return m_clearSearch; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *filterButton() const { return m_filter; } // null without filterable columns
    bool filterDotShown() const;
    QPushButton *viewButton() const { return m_viewButton; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QWidget *filterChips() const { return m_chips; }
    PanelEmpty *emptyState() const { return m_empty; }
    QLabel *hintLabel() const { return m_hint; }
    TablePreferenceStore *preferences() const { return m_preferences; }

    QString density() const;
    // The height of the header and rows together, clamped to 150 … maxHeight.
    int tableAreaHeight() const;
    // The search field shares its line with the buttons from 650 px on.
    bool toolbarIsWide() const { return m_wide; }

    // The entries of a row's context menu: "__open", "__copy", then the labels of the actions
    // the row offers.
    QStringList rowMenuEntries(const Json &row) const;
    // Opens the context menu of a shown row (non-blocking; the menu deletes itself).
    QMenu *openRowMenu(int position, const QPoint &globalPos);
    // What choosing a menu entry does.
    void runRowMenuEntry(const Json &row, const QString &entry);

    QDialog *openQuickFilterDialog();
    QDialog *openColumnLayoutDialog();

    // Reads layout and density again (the store's change signal does it as well).
    void refreshFromPreferences();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolbar();
    void updateThemedIcons();
    void arrangeToolbar(bool wide);
    void updateAfterRebuild();
    void updateChips();
    void copyRow(const Json &row);

    SmartDataTableOptions m_options;
    SmartTableModel *m_model = nullptr;
    SmartTableView *m_view = nullptr;
    QPointer<TablePreferenceStore> m_preferences;
    QWidget *m_toolbar = nullptr;
    QGridLayout *m_toolbarGrid = nullptr;
    QWidget *m_actionsBox = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_searchIcon = nullptr;
    QAction *m_clearSearch = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_filter = nullptr;
    QWidget *m_filterDot = nullptr;
    QPushButton *m_viewButton = nullptr;
    QMenu *m_viewMenu = nullptr;
    QAction *m_densityAction = nullptr;
    QWidget *m_chips = nullptr;
    PanelEmpty *m_empty = nullptr;
    QLabel *m_hint = nullptr;
    bool m_wide = true;
};

} // namespace korvane
