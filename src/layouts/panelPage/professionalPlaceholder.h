#pragma once

#include "layouts/panelPage/panelShell.h"

namespace korvane {

// The professional frame as it stands until its own header and sidebar are in: a header with
// the synchronisation badge, the mode switch and a short menu, and the module switch below.
PanelFrameParts makeProfessionalPlaceholder(const PanelFrameContext &context, QWidget *parent);

} // namespace korvane
