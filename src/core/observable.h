#pragma once

#include <QObject>

#include <utility>
#include <vector>

namespace korvane {

// The one signal that views bind to: emitted after the value changed.
class ObservableBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

// A reactive field: set() emits `changed` only when the value really changes.
template <typename T>
class Observable : public ObservableBase
{
public:
    explicit Observable(T initial = T{}, QObject *parent = nullptr)
        : ObservableBase(parent), m_value(std::move(initial)) {}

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

private:
    T m_value;
};

// A reactive list: every mutation emits one `changed`.
template <typename T>
class ObservableList : public ObservableBase
{
public:
    explicit ObservableList(QObject *parent = nullptr) : ObservableBase(parent) {}

    const std::vector<T> &get() const { return m_items; }
    const std::vector<T> &operator()() const { return m_items; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    void assign(std::vector<T> items)
    {
        m_items = std::move(items);
        Q_EMIT changed();
    }
    void append(T item)
    {
        m_items.push_back(std::move(item));
        Q_EMIT changed();
    }
    void clear()
    {
        if (m_items.empty())
            return;
        m_items.clear();
        Q_EMIT changed();
    }

private:
    std::vector<T> m_items;
};

} // namespace korvane
