#pragma once

// Tests reach a form's widgets by their stable object names, as the dialogs name them, instead
// of accessors written only for tests.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace korvane::test {

// The child of `root` named `name` of type T; null (and a warning naming it) when there is none.
template <typename T>
T *namedChild(const QObject *root, const char *name)
{
    T *child = root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!child)
        qWarning("no %s named \"%s\"", T::staticMetaObject.className(), name);
    return child;
}

} // namespace korvane::test
