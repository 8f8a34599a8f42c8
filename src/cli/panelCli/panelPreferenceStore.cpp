#include "cli/panelCli/panelPreferenceStore.h"

#include "core/secureStorage.h"

#include <coroutine>
#include <utility>
#include <vector>

namespace korvane {

struct PanelPreferenceStore::KeyQueue
{
    // The newest change not yet started: a text to write, or none to remove the key.
    std::optional<std::optional<QString>> pending;
    bool running = false;
    quint64 issued = 0;  // tickets handed out
    quint64 settled = 0; // every ticket up to this one has landed (or been overtaken)
    std::vector<std::pair<quint64, std::coroutine_handle<>>> waiters;

    // Resumes, in the order they came, those whose ticket has landed now.
    void wakeSettled()
    {
        std::vector<std::coroutine_handle<>> ready;
        auto it = waiters.begin();
        while (it != waiters.end()) {
            if (it->first <= settled) {
                ready.push_back(it->second);
                it = waiters.erase(it);
            } else {
                ++it;
            }
        }
        for (const std::coroutine_handle<> waiter : ready)
            waiter.resume();
    }
};

// Suspends until the given ticket has landed. A waiter is resumed exactly once, directly by the
// write that settles it (a signal could be emitted twice before a queued resumption).
struct PanelPreferenceStore::Settled
{
    std::shared_ptr<KeyQueue> queue;
    quint64 ticket;
    bool await_ready() const noexcept { return queue->settled >= ticket; }
    void await_suspend(std::coroutine_handle<> waiter) { queue->waiters.emplace_back(ticket, waiter); }
    void await_resume() const noexcept {}
};

struct PanelPreferenceStore::State
{
    explicit State(SecureStorage &s) : storage(s) {}
    SecureStorage &storage;
    std::map<QString, std::shared_ptr<KeyQueue>> queues;

    std::shared_ptr<KeyQueue> queueFor(const QString &key)
    {
        auto &queue = queues[key];
        if (!queue)
            queue = std::make_shared<KeyQueue>();
        return queue;
    }
};

PanelPreferenceStore::PanelPreferenceStore(SecureStorage &storage) : m_state(std::make_shared<State>(storage)) {}

PanelPreferenceStore::~PanelPreferenceStore() = default;

QCoro::Task<PreferenceRead> PanelPreferenceStore::read(QString key)
{
    const auto state = m_state;
    const auto queue = state->queueFor(key);
    Settled earlierWrites{queue, queue->issued};
    co_await earlierWrites;
    PreferenceRead result;
    try {
        result.value = co_await state->storage.read(key);
    } catch (...) {
        result.failed = true;
    }
    co_return result;
}

QCoro::Task<void> PanelPreferenceStore::write(QString key, QString value)
{
    return submit(std::move(key), std::optional<QString>(std::move(value)));
}

QCoro::Task<void> PanelPreferenceStore::remove(QString key) { return submit(std::move(key), std::nullopt); }

QCoro::Task<void> PanelPreferenceStore::submit(QString key, std::optional<QString> value)
{
    const auto state = m_state;
    const auto queue = state->queueFor(key);
    const quint64 ticket = ++queue->issued;
    queue->pending = std::move(value); // an older change still waiting is overtaken
    if (!queue->running)
        drain(state, key, queue); // runs on its own; we wait for our ticket below
    Settled landed{queue, ticket};
    co_await landed;
}

QCoro::Task<void> PanelPreferenceStore::drain(std::shared_ptr<State> state, QString key,
                                              std::shared_ptr<KeyQueue> queue)
{
    queue->running = true;
    while (queue->pending) {
        const std::optional<QString> change = std::move(*queue->pending);
        queue->pending.reset();
        const quint64 ticket = queue->issued;
        try {
            if (change)
                co_await state->storage.write(key, *change);
            else
                co_await state->storage.remove(key);
        } catch (...) {
            // A failed write is forgotten; the next change writes the whole state again.
        }
        queue->settled = ticket;
        queue->wakeSettled();
    }
    queue->running = false;
}

} // namespace korvane
