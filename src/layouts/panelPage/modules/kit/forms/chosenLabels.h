#pragma once

// A record the user has just created comes back (or waits in the outbox) naming what was chosen
// by id alone: the account, product, warehouse or branch. The screens show the chosen record's
// label from the lists the workspace holds, and never overwrite what the record itself says.

#include "core/json.h"
#include "core/rowStore.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// The record of `list` whose `id` is `id`; nullptr for a blank id or none.
const Json *chosenRecord(const std::vector<Json> &list, const QString &id);

// The same of a list that may be kept packed: the record made for it.
std::optional<Json> chosenRow(JsonRows list, const QString &id);

// The record's `key` as trimmed text; "" when missing or blank.
QString chosenIdOf(const Json &record, const char *key);

// Whether the record holds something under `key`: not missing, not null, not a blank text,
// not an empty map.
bool chosenPresent(const Json &record, const char *key);

// Sets `record[key]` to the first non-blank of `sourceKeys` in the record of `list` that
// `record[idKey]` names, unless the record already holds a value under `key`.
void fillChosenText(Json &record, const char *key, const char *idKey, JsonRows list, const QStringList &sourceKeys);

// One key of a label map and where its value is read in the chosen record.
struct ChosenField
{
    const char *key;
    QStringList sourceKeys;
};

// Sets `record[mapKey]` to a map of `fields` read from the record of `list` that `record[idKey]`
// names, unless the record already holds such a map; nothing when no record is found.
void fillChosenMap(Json &record, const char *mapKey, const char *idKey, JsonRows list,
                   const std::vector<ChosenField> &fields);

// A number of the record, whether the server wrote it as a number or as a text; nullopt otherwise.
std::optional<double> chosenNumber(const Json &record, const char *key);

// What the lines of a record add up to, each line's net from its `quantity`, `unitPrice` and
// `discountRate` and its VAT at `vatRate` (the shared line arithmetic): a record just made brings
// its lines and no totals. Not `complete` without lines or when a line's quantity or price does
// not read.
struct ChosenLineSums
{
    double net = 0;
    double vat = 0;
    bool complete = true;
    double grand() const; // net and VAT, each to the kuruş
};
ChosenLineSums chosenLineSums(const Json &lines);

// The rows as a screen shows them, each completed by `complete`.
template <typename Complete>
std::vector<Json> chosenLabelRows(const std::vector<Json> &rows, Complete complete)
{
    std::vector<Json> shown;
    shown.reserve(rows.size());
    for (const Json &row : rows)
        shown.push_back(complete(row));
    return shown;
}

} // namespace korvane
