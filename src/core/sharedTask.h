#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace korvane {

class SharedTaskSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

// One running task whose result any number of callers can await: the first caller starts it,
// later callers wait for the same run instead of starting another.
template <typename T>
class SharedTask
{
public:
    explicit SharedTask(QCoro::Task<T> task) : m_state(std::make_shared<State>()) { run(std::move(task), m_state); }

    bool done() const { return m_state->done; }

    QCoro::Task<T> wait() const
    {
        auto state = m_state;
        if (!state->done)
            co_await qCoro(state->signal.get(), &SharedTaskSignal::settled);
        co_return state->value;
    }

private:
    struct State
    {
        std::unique_ptr<SharedTaskSignal> signal = std::make_unique<SharedTaskSignal>();
        bool done = false;
        T value{};
    };

    static QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        state->value = co_await std::move(task);
        state->done = true;
        Q_EMIT state->signal->settled();
    }

    std::shared_ptr<State> m_state;
};

} // namespace korvane
