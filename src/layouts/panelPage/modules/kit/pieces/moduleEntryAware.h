#pragma once

#include "core/json.h"

#include <QString>

namespace korvane {

// A screen that stays on screen while the key moves to another key of the same screen, and
// wants to know the new catalogue entry (the digital tool screen).
class PanelModuleEntryAware
{
public:
    virtual ~PanelModuleEntryAware() = default;
    virtual void setModuleEntry(const Json &entry) = 0;
};

// A screen that opens one of its records when asked from outside the module (the
// synchronisation centre's "Kaydı Aç"), as the user would from its list: the record's dialog,
// or nothing more than the screen when the record is not listed or offers no dialog to the user.
class PanelRecordOpening
{
public:
    virtual ~PanelRecordOpening() = default;
    virtual void openRecordById(const QString &recordId) = 0;
};

} // namespace korvane
