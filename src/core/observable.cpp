#include "core/observable.h"

#include <atomic>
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
        if (at >= begin && at < end)
            found.push_back(field);
    }
    return found; // the set keeps them in address order
}

} // namespace korvane
