#pragma once

#include "core/json.h"

#include <QString>

namespace korvane {

// Who the signed-in user is on this computer: the user's id, else the e-mail folded to
// "a"-"z", "0"-"9" and "_", else "anonymous". Preference keys and offline rows hang off it.
QString uiPreferenceIdentity(const Json &profile);

} // namespace korvane
