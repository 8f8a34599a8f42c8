#pragma once

// The typed texts of a form's draft as one table of keys, read from a record and written into
// a request body by one loop each, instead of a line per field twice over.

#include "core/json.h"

#include <QString>

#include <initializer_list>

namespace korvane {

// A typed text trimmed; null when nothing is left.
inline Json trimmedTextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(toStd(trimmed));
}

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
    for (const DraftTextKey<Draft> &field : keys) {
        if (const QString trimmed = (draft.*field.text).trimmed(); !trimmed.isEmpty())
            body[field.key] = toStd(trimmed);
    }
}

} // namespace korvane
