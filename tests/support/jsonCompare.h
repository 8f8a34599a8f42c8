#pragma once

// QCOMPARE cannot take Json itself (its implicit conversions confuse the overloads); the texts
// compare just as strictly, key order included, and print readably.

#include "core/json.h"

#include <QString>
#include <QTest>

#define QCOMPARE_JSON(actual, expected)                              \
    QCOMPARE(QString::fromStdString(::korvane::Json(actual).dump()), \
             QString::fromStdString(::korvane::Json(expected).dump()))
