#include "cli/registry/controllerRegistry.h"

namespace korvane {

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

ControllerRegistry::~ControllerRegistry()
{
    // Owned controllers die with the process; run no hooks this late.
    for (auto &[type, entry] : m_entries)
        QObject::disconnect(entry.pageWatch);
}

void ControllerRegistry::insert(std::type_index type, Entry entry)
{
    removeType(type);
    m_entries.emplace(type, std::move(entry));
}

void ControllerRegistry::watchPage(std::type_index type, QObject *page)
{
    const void *object = m_entries.at(type).object;
    m_entries.at(type).pageWatch = QObject::connect(page, &QObject::destroyed, [this, type, object] {
        // Only the registration that this page made; a newer one of the same type stays.
        const auto it = m_entries.find(type);
        if (it != m_entries.end() && it->second.object == object)
            removeType(type);
    });
}

void ControllerRegistry::removeType(std::type_index type)
{
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    finish(entry);
}

void ControllerRegistry::finish(Entry &entry)
{
    QObject::disconnect(entry.pageWatch);
    if (entry.close)
        entry.close();
    if (entry.destroy)
        entry.destroy();
}

void ControllerRegistry::clear()
{
    while (!m_entries.empty())
        removeType(m_entries.begin()->first);
}

} // namespace korvane
