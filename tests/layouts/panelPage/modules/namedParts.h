#pragma once

// A screen's or dialog's parts found by their object names, as a person finds them by their
// captions: tests need no accessor kept for tests only. Each is null, with a warning, when no
// such child exists.

#include "components/panelComponent/panelTextField.h"

#include <QComboBox>
#include <QDebug>
#include <QObject>
#include <QString>

namespace korvane::test {

template <typename T> T *namedPart(const QObject *root, const QString &name)
{
    T *found = root ? root->findChild<T *>(name) : nullptr;
    if (!found)
        qWarning() << "no part named" << name << "under" << root;
    return found;
}

// The `index`-th child named `name`, in the order they were made: the rows of a line list share
// their names.
template <typename T> T *namedRowPart(const QObject *root, const QString &name, int index)
{
    const QList<T *> found = root ? root->findChildren<T *>(name) : QList<T *>();
    return index >= 0 && index < found.size() ? found.at(index) : nullptr;
}

inline PanelTextField *namedField(const QObject *root, const QString &name)
{
    return namedPart<PanelTextField>(root, name);
}

inline QComboBox *namedCombo(const QObject *root, const QString &name) { return namedPart<QComboBox>(root, name); }

} // namespace korvane::test
