#pragma once

// The typed texts of a form's draft as one table of keys, read from a record and written into
// a request body by one loop each, instead of a line per field twice over.

#include "core/json.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace korvane {

// A typed text trimmed; null when nothing is left.
inline Json trimmedTextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(toStd(trimmed));
}

// A typed text trimmed under `key`; left out when nothing is left (the server keeps its default).
inline void putTrimmedText(Json &body, const char *key, const QString &text)
{
    if (const QString trimmed = text.trimmed(); !trimmed.isEmpty())
        body[key] = toStd(trimmed);
}

// A dropdown's value names a record: there is one and it is not blank.
inline bool idChosen(const std::optional<QString> &id) { return id && !id->trimmed().isEmpty(); }

// The chosen record's id; null when none is chosen.
inline Json chosenIdOrNull(const std::optional<QString> &id) { return idChosen(id) ? Json(toStd(*id)) : Json(nullptr); }

// One text member of a draft and the key the record and the body name it by.
template <typename Draft>
struct DraftTextKey
{
    const char *key;
    QString Draft::*text;
};

template <typename Draft>
using DraftTextKeys = std::initializer_list<DraftTextKey<Draft>>;

// Each text as `read` takes it from the record's member under its key.
template <typename Draft>
void readDraftTexts(Draft &draft, const Json &record, DraftTextKeys<Draft> keys, QString (*read)(const Json &))
{
    for (const DraftTextKey<Draft> &field : keys)
        draft.*field.text = read(jsonMember(record, field.key));
}

// Each text trimmed under its key, null when blank, in the table's order.
template <typename Draft>
void putDraftTexts(Json &body, const Draft &draft, DraftTextKeys<Draft> keys)
{
    for (const DraftTextKey<Draft> &field : keys)
        body[field.key] = trimmedTextOrNull(draft.*field.text);
}

// Each text trimmed under its key, left out when blank (a new record takes the server's default).
template <typename Draft>
void putFilledDraftTexts(Json &body, const Draft &draft, DraftTextKeys<Draft> keys)
{
    for (const DraftTextKey<Draft> &field : keys)
        putTrimmedText(body, field.key, draft.*field.text);
}

// One dropdown of a draft that picks a record, and the key the body names its id by.
template <typename Draft>
struct DraftIdKey
{
    const char *key;
    std::optional<QString> Draft::*id;
};

// Each chosen id under its key, null when none is chosen, in the table's order.
template <typename Draft>
void putDraftIds(Json &body, const Draft &draft, std::initializer_list<DraftIdKey<Draft>> keys)
{
    for (const DraftIdKey<Draft> &field : keys)
        body[field.key] = chosenIdOrNull(draft.*field.id);
}

} // namespace korvane
