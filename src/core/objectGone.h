#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>

namespace korvane {

// `co_await untilDestroyed(dialog)` resumes once the object is gone. QCoro's signal awaiter
// cannot be used for `destroyed`: it delivers through a queued call whose context is the sender
// itself, so the call is dropped together with the object and the waiting coroutine never
// resumes (a dialog awaited that way could be opened only once).
class ObjectGone
{
public:
    explicit ObjectGone(QObject *object) : m_object(object) {}

    bool await_ready() const noexcept { return m_object.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        QObject::connect(m_object.data(), &QObject::destroyed, [waiting] {
            // Resumed from the event loop, once the object's destructor has finished.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }

    void await_resume() const noexcept {}

private:
    QPointer<QObject> m_object;
};

inline ObjectGone untilDestroyed(QObject *object) { return ObjectGone(object); }

} // namespace korvane
