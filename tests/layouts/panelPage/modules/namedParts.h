#pragma once

// A screen's or dialog's inputs found by their object names, as a person finds them by their
// captions: tests need no accessor for every field. Each is null when no such child exists.

#include "components/panelComponent/panelTextField.h"

#include <QComboBox>
#include <QLatin1String>

namespace korvane::test {

template <typename T>
T *namedPart(const QObject *root, const char *name)
{
    return root->findChild<T *>(QLatin1String(name));
}

// The `index`-th child named `name`, in the order they were made: the rows of a line list share
// their names.
template <typename T>
T *namedRowPart(const QObject *root, const char *name, int index)
{
    const QList<T *> found = root->findChildren<T *>(QLatin1String(name));
    return index >= 0 && index < found.size() ? found.at(index) : nullptr;
}

inline PanelTextField *namedField(const QObject *root, const char *name)
{
    return namedPart<PanelTextField>(root, name);
}

inline QComboBox *namedCombo(const QObject *root, const char *name) { return namedPart<QComboBox>(root, name); }

} // namespace korvane::test
