#pragma once

// A widget of a dialog or screen found by its object name, the way a test reaches what the user
// acts on without an accessor kept for tests only.

#include <QDebug>
#include <QObject>
#include <QString>

namespace korvane::test {

template <typename T> T *namedPart(const QObject *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        qWarning() << "no part named" << name << "under" << root;
    return found;
}

} // namespace korvane::test
