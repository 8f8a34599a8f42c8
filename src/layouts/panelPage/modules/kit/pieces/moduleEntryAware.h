#pragma once

#include "core/json.h"

namespace korvane {

// A screen that stays on screen while the key moves to another key of the same screen, and
// wants to know the new catalogue entry (the digital tool screen).
class PanelModuleEntryAware
{
public:
    virtual ~PanelModuleEntryAware() = default;
    virtual void setModuleEntry(const Json &entry) = 0;
};

} // namespace korvane
