#pragma once

#include "core/datePicker.h"

#include <QDate>
#include <QString>

namespace korvane {

// A day asked of the picker as the workspace's forms ask it: any day from 2000 to 2100, starting
// at `initial`, with "Vazgeç" and "Seç".
inline DatePickRequest dayPickRequest(const QDate &initial, const QString &helpText)
{
    DatePickRequest request;
    request.initial = initial;
    request.first = QDate(2000, 1, 1);
    request.last = QDate(2100, 1, 1);
    request.helpText = helpText;
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    return request;
}

} // namespace korvane
