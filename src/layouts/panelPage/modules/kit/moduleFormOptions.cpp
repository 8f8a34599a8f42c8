#include "layouts/panelPage/modules/kit/moduleFormOptions.h"

#include "layouts/panelPage/modules/kit/moduleWidgets.h"

namespace korvane {

FormDialogOptions moduleFormOptions(const QString &objectName, const QString &title, const QString &saveText,
                                    const QString &namePrefix)
{
    FormDialogOptions options;
    options.objectName = objectName;
    options.title = title;
    options.saveText = saveText;
    options.busyText = saveText;
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveName = namePrefix + QStringLiteral("Save");
    options.cancelName = namePrefix + QStringLiteral("Cancel");
    options.styleSheet = moduleStyleSheet;
    options.cancelAsks = false;
    return options;
}

} // namespace korvane
