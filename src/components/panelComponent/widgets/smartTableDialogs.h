#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <map>

class QComboBox;
class QPushButton;

namespace korvane {

class SmartTableModel;
class TablePreferenceStore;

// "Hızlı Filtreler": one drop-down per filterable column. Works on a copy of the filters;
// nothing changes in the table until "Uygula".
class SmartQuickFilterDialog : public QDialog
{
    Q_OBJECT
public:
    using Apply = std::function<void(std::map<QString, QString>)>;

    SmartQuickFilterDialog(const SmartTableModel &model, Apply onApply, QWidget *parent = nullptr);

    // Column key → its drop-down (the "Tümü" choice carries the empty value).
    const std::map<QString, QComboBox *> &choosers() const { return m_choosers; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *applyButton() const { return m_apply; }
    std::map<QString, QString> workingFilters() const;

private:
    std::map<QString, QComboBox *> m_choosers;
    QPushButton *m_clear = nullptr;
    QPushButton *m_apply = nullptr;
    Apply m_onApply;
};

// The reorderable column list of the layout dialog; a line moves only by its handle.
class SmartColumnList : public QListWidget
{
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, IdentifierRole, LockedRole };

    explicit SmartColumnList(QWidget *parent = nullptr);

    // The handle at a line's end, in viewport coordinates.
    QRect handleRect(const QRect &itemRect) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// Draws a line of the column list: check box, label (and the locked line's note), handle.
class SmartColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    static QRect checkRect(const QRect &itemRect);
    static QRect handleRect(const QRect &itemRect);
};

// "Tablo Düzeni": show, hide and order the columns; stored per table key through the store.
class SmartColumnLayoutDialog : public QDialog
{
    Q_OBJECT
public:
    SmartColumnLayoutDialog(const SmartTableModel &model, TablePreferenceStore *store, QString tableKey,
                            std::function<void()> onStored, QWidget *parent = nullptr);

    SmartColumnList *list() const { return m_list; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *resetButton() const { return m_reset; }
    // The dialog's working layout.
    QStringList workingOrder() const;
    QStringList workingHidden() const;

private:
    // Saves the working layout (or, `toDefault`, the table's own) and closes; one at a time.
    QCoro::Task<void> storeLayout(bool toDefault);
    void setBusy(bool busy);

    SmartColumnList *m_list = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_reset = nullptr;
    QPointer<TablePreferenceStore> m_store;
    QString m_tableKey;
    std::function<void()> m_onStored;
    bool m_busy = false;
};

} // namespace korvane
