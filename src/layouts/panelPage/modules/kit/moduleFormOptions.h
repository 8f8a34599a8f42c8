#pragma once

// The frame of a module's small forms: its parts named after one prefix ("<prefix>Dialog",
// "<prefix>Title", "<prefix>Save", "<prefix>Cancel"), the module's colours, a glyph on the filled
// save button and a click beside the card closing it only while nothing is on its way. The caller
// sets what else differs on the options it gets back.

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QString>

namespace korvane {

struct ModuleFormSpec
{
    QString prefix;
    QString title;
    int width = 0;     // the card's greatest width
    int maxHeight = 0; // and height
    QString saveText;
    QString busyText;
    ModuleGlyph saveGlyph = ModuleGlyph::Save;
};
FormDialogOptions moduleFormOptions(const ModuleFormSpec &spec);

} // namespace korvane
