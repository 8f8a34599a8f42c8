#include "layouts/panelPage/modules/kit/moduleFormOptions.h"

namespace korvane {

FormDialogOptions moduleFormOptions(const ModuleFormSpec &spec)
{
    FormDialogOptions options;
    options.objectName = spec.prefix + QStringLiteral("Dialog");
    options.title = spec.title;
    options.titleName = spec.prefix + QStringLiteral("Title");
    options.shape = formDialogShape(spec.width, spec.maxHeight);
    options.saveText = spec.saveText;
    options.busyText = spec.busyText;
    options.saveIcon = moduleGlyph(spec.saveGlyph, Qt::white);
    options.saveName = spec.prefix + QStringLiteral("Save");
    options.cancelName = spec.prefix + QStringLiteral("Cancel");
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    return options;
}

} // namespace korvane
