#pragma once

#include "core/sharedRows.h"

#include <QObject>

#include <cstddef>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace korvane {

class ObservableCensus;

// The one signal that views bind to: emitted after the value changed.
class ObservableBase : public QObject
{
    Q_OBJECT
public:
    explicit ObservableBase(QObject *parent = nullptr);
    ~ObservableBase() override;

    // Back to the value the field was made with (a list: empty); `changed` as for any change.
    virtual void reset() = 0;

Q_SIGNALS:
    void changed();
};

// Every observable made while it lives and not yet gone: how a test finds each field of an
// object without a list of them. The running program holds none.
class ObservableCensus
{
public:
    ObservableCensus();
    ~ObservableCensus();
    ObservableCensus(const ObservableCensus &) = delete;
    ObservableCensus &operator=(const ObservableCensus &) = delete;

    // The live observables that lie inside the `size` bytes at `object`, in address order.
    std::vector<ObservableBase *> within(const void *object, std::size_t size) const;

private:
    friend class ObservableBase;
    std::set<ObservableBase *> m_live;
    ObservableCensus *m_previous = nullptr;
};

// A reactive field: set() emits `changed` only when the value really changes.
template <typename T>
class Observable : public ObservableBase
{
public:
    explicit Observable(T initial = T{}, QObject *parent = nullptr)
        : ObservableBase(parent), m_initial(initial), m_value(std::move(initial))
    {}

    const T &get() const { return m_value; }
    const T &operator()() const { return m_value; }

    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT changed();
    }

    // For values without a cheap comparison or when a refresh must be signalled anyway.
    void force(T value)
    {
        m_value = std::move(value);
        Q_EMIT changed();
    }

    void reset() override { set(m_initial); }

private:
    T m_initial;
    T m_value;
};
// A reactive list: every mutation emits one `changed`. The items are kept behind a shared
// pointer so that a view can hold the very list it shows (shared()) instead of a copy; a
// mutation while a view holds it makes a new list and leaves the view's one as it was.
template <typename T>
class ObservableList : public ObservableBase
{
public:
    explicit ObservableList(QObject *parent = nullptr)
        : ObservableBase(parent), m_items(std::make_shared<std::vector<T>>())
    {}

    const std::vector<T> &get() const { return *m_items; }
    const std::vector<T> &operator()() const { return *m_items; }
    std::shared_ptr<const std::vector<T>> shared() const { return m_items; }
    std::size_t size() const { return m_items->size(); }
    bool empty() const { return m_items->empty(); }

    void assign(std::vector<T> items)
    {
        m_items = std::make_shared<std::vector<T>>(std::move(items));
        Q_EMIT changed();
    }
    void append(T item)
    {
        if (m_items.use_count() > 1)
            m_items = std::make_shared<std::vector<T>>(*m_items);
        m_items->push_back(std::move(item));
        Q_EMIT changed();
    }
    void clear()
    {
        if (m_items->empty())
            return;
        m_items = std::make_shared<std::vector<T>>();
        Q_EMIT changed();
    }

    void reset() override { clear(); }

private:
    std::shared_ptr<std::vector<T>> m_items;
};

// How a list of records keeps them: as trees, or packed with a row made when it is read (a long
// list: a tenth of the memory, some microseconds a row read).
enum class RowForm { Trees, Packed };

// A list of records. Readers that may meet a long list read rows() (or row(i), at(i),
// findById()); get() of a packed list makes every row, and keeps them until the next change.
template <>
class ObservableList<Json> : public ObservableBase
{
public:
    explicit ObservableList(QObject *parent = nullptr) : ObservableList(RowForm::Trees, parent) {}
    explicit ObservableList(RowForm form, QObject *parent = nullptr);

    RowForm form() const { return m_form; }
    JsonRows rows() const { return m_store ? JsonRows(*m_store) : JsonRows(*m_items); }
    JsonRow row(std::size_t index) const { return rows().row(index); }
    Json at(std::size_t index) const { return rows().at(index); }
    std::optional<Json> findById(const QString &id) const { return rows().findById(id); }
    std::size_t size() const { return rows().size(); }
    bool empty() const { return size() == 0; }
    SharedRows shared() const;
    const std::vector<Json> &get() const;
    const std::vector<Json> &operator()() const { return get(); }

    void assign(std::vector<Json> items);
    // Rows already packed; a list of trees makes them.
    void assignPacked(RowStore rows);
    void append(Json item);
    // Rows [index, index + removed) give way to `inserted`; one `changed`.
    void splice(std::size_t index, std::size_t removed, std::vector<Json> inserted);
    void clear();

    void reset() override { clear(); }

private:
    void changedRows();

    RowForm m_form;
    std::shared_ptr<std::vector<Json>> m_items;              // trees
    std::shared_ptr<RowStore> m_store;                       // packed
    mutable std::shared_ptr<const std::vector<Json>> m_made; // get() of a packed list
};

} // namespace korvane
