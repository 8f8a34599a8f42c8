#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace korvane {

// Process-wide single instances found by type. Run-long controllers (theme, REST client) stay
// until the process ends; a page-scoped controller goes with its page, and its close hook runs.
class ControllerRegistry
{
public:
    static ControllerRegistry &instance();

    ControllerRegistry() = default;
    ControllerRegistry(const ControllerRegistry &) = delete;
    ControllerRegistry &operator=(const ControllerRegistry &) = delete;
    ~ControllerRegistry();

    // Registers for the whole run; an instance of the same type already there is replaced.
    template <typename T>
    T &putPermanent(std::unique_ptr<T> controller)
    {
        return put(std::move(controller), nullptr);
    }

    // Registers for as long as `page` lives.
    template <typename T>
    T &putForPage(std::unique_ptr<T> controller, QObject *page)
    {
        return put(std::move(controller), page);
    }

    // Registers an instance owned elsewhere (tests, composition roots); no ownership taken.
    template <typename T>
    T &putUnowned(T &controller)
    {
        Entry entry;
        entry.object = &controller;
        entry.close = closeHookFor(&controller);
        insert(std::type_index(typeid(T)), std::move(entry));
        return controller;
    }

    template <typename T>
    T *find() const
    {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : static_cast<T *>(it->second.object);
    }

    template <typename T>
    bool has() const
    {
        return find<T>() != nullptr;
    }

    // Removes the instance of T, running its close hook.
    template <typename T>
    void remove()
    {
        removeType(std::type_index(typeid(T)));
    }

    // Removes everything (end of the run, or between tests).
    void clear();

private:
    struct Entry
    {
        void *object = nullptr;
        std::function<void()> close;   // the close hook
        std::function<void()> destroy; // deletes an owned instance
        QPointer<QObject> page;        // set for page-scoped registrations
        QMetaObject::Connection pageWatch;
    };

    template <typename T>
    static std::function<void()> closeHookFor(T *controller)
    {
        if constexpr (requires { controller->onClose(); })
            return [controller] { controller->onClose(); };
        else
            return {};
    }

    template <typename T>
    T &put(std::unique_ptr<T> controller, QObject *page)
    {
        T *raw = controller.release();
        Entry entry;
        entry.object = raw;
        entry.close = closeHookFor(raw);
        entry.destroy = [raw] {
            if constexpr (std::is_base_of_v<QObject, T>)
                raw->deleteLater();
            else
                delete raw;
        };
        entry.page = page;
        const std::type_index type(typeid(T));
        insert(type, std::move(entry));
        if (page)
            watchPage(type, page);
        return *raw;
    }

    void insert(std::type_index type, Entry entry);
    void watchPage(std::type_index type, QObject *page);
    void removeType(std::type_index type);
    static void finish(Entry &entry);

    std::map<std::type_index, Entry> m_entries;
};

} // namespace korvane
