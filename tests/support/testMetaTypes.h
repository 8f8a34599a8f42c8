#pragma once

// Value types that several tests carry in QTest data tables, declared once: test files compiled
// together in one translation unit may not declare one twice.

#include "core/json.h"

#include <QDate>
#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

Q_DECLARE_METATYPE(korvane::Json)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QDate>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::vector<double>)
