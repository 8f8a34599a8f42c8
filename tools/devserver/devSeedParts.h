#pragma once

// A seed may name further files beside it under "parts": each one holds more data of the
// seed's companies, so a module's demo records live apart from the core of the demo.
// A part is {"companies": [{"id": <company id>, "company": {...}, "collections": {...},
// "documents": {...}}]}: its company fields are added to the company's, its records after the
// company's own, its documents beside them (the fields of a document the company holds beside
// its own).

#include "core/json.h"

#include <QString>

namespace korvane::devserver {

// False with `error` set when a named part cannot be read or names a company the seed lacks.
bool mergeSeedParts(Json &seed, const QString &folder, QString *error);

} // namespace korvane::devserver
