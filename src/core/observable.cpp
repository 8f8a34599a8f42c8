/*
 * Keeps track of live observables for a census and holds the JSON form of the observable list, as
 * trees or as packed rows. Every change to a list goes through changedRows(), which drops the
 * trees made from packed rows and then signals. Containers sit behind shared pointers, so a change
 * either replaces the container or first checks that nobody else holds it. That is what keeps rows
 * handed out by shared() unchanged.
 */
#include "core/observable.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

namespace korvane {

namespace {

// The census in force, if any; a field made or gone on another thread waits for the lock.
std::atomic<ObservableCensus *> g_census{nullptr};
std::mutex g_censusLock;

} // namespace

ObservableBase::ObservableBase(QObject *parent) : QObject(parent)
{
    if (ObservableCensus *census = g_census.load(std::memory_order_acquire)) {
        const std::lock_guard lock(g_censusLock);
        census->m_live.insert(this);
    }
}

ObservableBase::~ObservableBase()
{
    if (ObservableCensus *census = g_census.load(std::memory_order_acquire)) {
        const std::lock_guard lock(g_censusLock);
        census->m_live.erase(this);
    }
}

// Publishes this census and remembers the one it displaces, so nested censuses must go in the
// reverse order of their making. m_live is declared before m_previous, so the set already exists
// when the exchange makes it reachable.
ObservableCensus::ObservableCensus() : m_previous(g_census.exchange(this)) {}

ObservableCensus::~ObservableCensus() { g_census.store(m_previous); }

std::vector<ObservableBase *> ObservableCensus::within(const void *object, std::size_t size) const
{
    const auto begin = reinterpret_cast<std::uintptr_t>(object);
    const auto end = begin + size;
    std::vector<ObservableBase *> found;
    const std::lock_guard lock(g_censusLock);
    for (ObservableBase *field : m_live) {
        const auto at = reinterpret_cast<std::uintptr_t>(field);
        // Half-open range: a field starting exactly at `end` belongs to whatever follows the
        // object.
        if (at >= begin && at < end)
            found.push_back(field);
    }
    return found; // the set keeps them in address order
}

ObservableList<Json>::ObservableList(RowForm form, QObject *parent) : ObservableBase(parent), m_form(form)
{
    if (form == RowForm::Packed)
        m_store = std::make_shared<RowStore>();
    else
        m_items = std::make_shared<std::vector<Json>>();
}

SharedRows ObservableList<Json>::shared() const
{
    // The returned rows share ownership of the container, which raises the use count that append()
    // tests before writing in place.
    if (m_store)
        return SharedRows(std::shared_ptr<const RowStore>(m_store));
    return SharedRows(std::shared_ptr<const std::vector<Json>>(m_items));
}

const std::vector<Json> &ObservableList<Json>::get() const
{
    if (m_items)
        return *m_items;
    if (!m_made) {
        // The shared rows make the trees once and keep them; the list keeps those shared rows.
        const auto packed = std::make_shared<const SharedRows>(shared());
        // Aliasing pointer: it points at the vector inside `packed` but owns `packed` itself, so
        // the trees live as long as m_made. That also keeps a second hold on m_store, so the next
        // append() copies the store first.
        m_made = std::shared_ptr<const std::vector<Json>>(packed, &packed->get());
    }
    return *m_made;
}

void ObservableList<Json>::changedRows()
{
    // Must come before the signal, or a listener calling get() would be given the rows from before
    // the change.
    m_made.reset();
    Q_EMIT changed();
}

void ObservableList<Json>::assign(std::vector<Json> items)
{
    if (m_form == RowForm::Trees) {
        m_items = std::make_shared<std::vector<Json>>(std::move(items));
    } else {
        auto store = std::make_shared<RowStore>();
        store->reserve(items.size(), 0);
        for (Json &row : items) {
            store->append(row);
            row = Json(); // each tree goes as soon as it is packed
        }
        store->shrinkToFit();
        m_store = std::move(store);
    }
    changedRows();
}

void ObservableList<Json>::assignPacked(RowStore rows)
{
    if (m_form == RowForm::Trees) {
        std::vector<Json> items;
        items.reserve(rows.size());
        for (const Json &row : JsonRows(rows))
            items.push_back(row);
        m_items = std::make_shared<std::vector<Json>>(std::move(items));
    } else {
        m_store = std::make_shared<RowStore>(std::move(rows));
    }
    changedRows();
}

void ObservableList<Json>::append(Json item)
{
    if (m_items) {
        // A count above one means someone else holds this vector, so the new row goes into a copy.
        if (m_items.use_count() > 1)
            m_items = std::make_shared<std::vector<Json>>(*m_items);
        m_items->push_back(std::move(item));
    } else {
        if (m_store.use_count() > 1)
            m_store = std::make_shared<RowStore>(*m_store);
        m_store->append(item);
    }
    changedRows();
}

void ObservableList<Json>::splice(std::size_t index, std::size_t removed, std::vector<Json> inserted)
{
    if (m_items) {
        auto items = std::make_shared<std::vector<Json>>();
        const std::vector<Json> &before = *m_items;
        // Clamping keeps the iterators in range: with 5 rows, index 4 and removed 3, only 1 row is
        // removed; an index of 9 becomes 5 and appends.
        index = std::min(index, before.size());
        removed = std::min(removed, before.size() - index);
        items->reserve(before.size() - removed + inserted.size());
        // Kept rows are copied, not moved, because a view may still hold the old vector.
        items->insert(items->end(), before.begin(), before.begin() + std::ptrdiff_t(index));
        std::move(inserted.begin(), inserted.end(), std::back_inserter(*items));
        items->insert(items->end(), before.begin() + std::ptrdiff_t(index + removed), before.end());
        m_items = std::move(items);
    } else {
        m_store = std::make_shared<RowStore>(m_store->spliced(index, removed, inserted));
    }
    changedRows();
}

void ObservableList<Json>::clear()
{
    // Clearing an empty list emits nothing.
    if (empty())
        return;
    if (m_items)
        m_items = std::make_shared<std::vector<Json>>();
    else
        m_store = std::make_shared<RowStore>();
    changedRows();
}

} // namespace korvane
