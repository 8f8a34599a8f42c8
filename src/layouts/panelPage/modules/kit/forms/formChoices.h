#pragma once

// Dropdown choices built one way on every screen: led by the item that stands for none, from
// status codes by their labels, or from loaded records that have an id.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

namespace korvane {

// `none` first, standing for no value, then `choices` in order.
inline std::vector<FormChoice> choicesLedBy(const QString &none, std::vector<FormChoice> choices)
{
    choices.insert(choices.begin(), FormChoice{none, std::nullopt});
    return choices;
}

// A status filter: `all` (no value) first, then each code by its label.
inline std::vector<FormChoice> codeFilterChoices(const QString &all, std::initializer_list<const char *> codes,
                                                 const std::function<QString(const QString &)> &label)
{
    std::vector<FormChoice> choices{{all, std::nullopt}};
    for (const char *code : codes)
        choices.push_back({label(QString::fromLatin1(code)), QString::fromLatin1(code)});
    return choices;
}

// The same with labels that read the code as a record's value.
inline std::vector<FormChoice> codeFilterChoices(const QString &all, std::initializer_list<const char *> codes,
                                                 QString (*label)(const Json &))
{
    return codeFilterChoices(all, codes, [label](const QString &code) { return label(Json(toStd(code))); });
}

// The record's `id` as text, trimmed; "" when it has none.
inline QString recordIdText(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

// One choice per record that has an id, labelled by `label`, in the loaded order.
inline std::vector<FormChoice> recordIdChoices(JsonRows records, const std::function<QString(const Json &)> &label)
{
    std::vector<FormChoice> choices;
    for (const Json &record : records) {
        const QString id = recordIdText(record);
        if (!id.isEmpty())
            choices.push_back({label(record), id});
    }
    return choices;
}

// The same with one choice per id: a later record whose id is listed takes that choice's place.
inline std::vector<FormChoice> uniqueRecordIdChoices(JsonRows records,
                                                     const std::function<QString(const Json &)> &label)
{
    std::vector<FormChoice> choices;
    for (FormChoice &choice : recordIdChoices(records, label)) {
        const auto same = std::find_if(choices.begin(), choices.end(),
                                       [&choice](const FormChoice &entry) { return entry.value == choice.value; });
        if (same != choices.end())
            *same = std::move(choice);
        else
            choices.push_back(std::move(choice));
    }
    return choices;
}

} // namespace korvane
