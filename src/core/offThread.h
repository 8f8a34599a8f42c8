#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace korvane {

// Runs blocking work on a pool thread and resumes the awaiting coroutine on its own thread with
// the result. The job owns everything it touches: the caller may stop waiting and go away.
template <typename Job>
QCoro::Task<std::invoke_result_t<Job>> runOffThread(Job job)
{
    using Result = std::invoke_result_t<Job>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = std::move(job)]() mutable {
        promise->addResult(job());
        promise->finish();
    });
    co_return co_await qCoro(future).waitForFinished();
}

} // namespace korvane
