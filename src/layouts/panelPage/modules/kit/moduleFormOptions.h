#pragma once

#include "layouts/panelPage/modules/kit/formDialog.h"

#include <QString>

namespace korvane {

// Where a module form's options start: named `objectName`, titled `title`, in the module's
// colours, with the save glyph on a filled save button that keeps its text while it waits, the
// buttons named `<namePrefix>Save` and `<namePrefix>Cancel`, and "Vazgeç" closing at once. The
// caller sets the card's shape and whatever else is its own.
FormDialogOptions moduleFormOptions(const QString &objectName, const QString &title, const QString &saveText,
                                    const QString &namePrefix);

} // namespace korvane
