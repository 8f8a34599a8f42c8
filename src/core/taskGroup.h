#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace korvane {

// Tasks start running when they are made, so a list of them is already under way: this waits
// until every one has finished. Reads that one operation needs together go out together.
inline QCoro::Task<void> awaitTogether(std::vector<QCoro::Task<void>> started)
{
    for (QCoro::Task<void> &task : started)
        co_await task;
}

// Runs the steps one after the other, each started only when the one before it has finished.
// Stops when the owner is gone, since the steps act on it.
inline QCoro::Task<void> awaitInTurn(QPointer<QObject> owner, std::vector<std::function<QCoro::Task<void>()>> steps)
{
    for (const auto &step : steps) {
        if (!owner)
            co_return;
        co_await step();
    }
}

} // namespace korvane
