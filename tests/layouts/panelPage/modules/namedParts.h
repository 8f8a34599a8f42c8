#pragma once

// A screen's or dialog's parts found by their object names, as a person finds them by their
// captions: tests need no accessor kept for tests only. Each is null, with a warning, when no
// such child exists.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/lines/fieldLines.h"

#include <QComboBox>
#include <QDebug>
#include <QObject>
#include <QString>

#include <optional>

namespace korvane::test {

template <typename T>
T *namedPart(const QObject *root, const QString &name)
{
    T *found = root ? root->findChild<T *>(name) : nullptr;
    if (!found)
        qWarning() << "no part named" << name << "under" << root;
    return found;
}

// The `index`-th child named `name`, in the order they were made: the rows of a line list share
// their names.
template <typename T>
T *namedRowPart(const QObject *root, const QString &name, int index)
{
    const QList<T *> found = root ? root->findChildren<T *>(name) : QList<T *>();
    return index >= 0 && index < found.size() ? found.at(index) : nullptr;
}

inline PanelTextField *namedField(const QObject *root, const QString &name)
{
    return namedPart<PanelTextField>(root, name);
}

inline QComboBox *namedCombo(const QObject *root, const QString &name) { return namedPart<QComboBox>(root, name); }

// Input `name` of line `line` of the kit line list named `list`: its lines share their names, and
// a line taken out may linger until it is deleted.
template <typename T = PanelTextField>
T *linePart(const QObject *root, const QString &list, int line, const char *name)
{
    const auto *lines = namedPart<FieldLineList>(root, list);
    T *found = lines ? qobject_cast<T *>(lines->input(line, name)) : nullptr;
    if (!found)
        qWarning() << "no line part" << name << "in line" << line << "of" << list;
    return found;
}

// A part of line `line` of the kit line list named `list` that is not one of its inputs (its
// remove button, its total).
template <typename T>
T *lineChild(const QObject *root, const QString &list, int line, const char *name)
{
    const auto *lines = namedPart<LineList>(root, list);
    return lines && line >= 0 && line < lines->count() ? namedPart<T>(lines->line(line), QString::fromLatin1(name))
                                                       : nullptr;
}

// Chooses the entry carrying `value` (none: the entry without a value) as the user does, so the
// form hears of it.
inline void pickValue(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : combo->findData(QVariant());
    if (index < 0)
        qWarning() << "no entry" << value.value_or(QString()) << "in" << combo;
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace korvane::test
