/*
 * Fills in the options of a module form in two steps: a shared frame sets the texts, save glyph,
 * button names and module sheet, then each public overload adds what only its forms need. The
 * options come back by value, so a caller can change them freely.
 */
#include "layouts/panelPage/modules/kit/moduleFormOptions.h"

namespace korvane {

namespace {

FormDialogOptions moduleFrame(const QString &prefix, const QString &title, const QString &saveText,
                              const QString &busyText, ModuleGlyph saveGlyph)
{
    FormDialogOptions options;
    options.title = title;
    options.saveText = saveText;
    options.busyText = busyText;
    options.saveIcon = moduleGlyph(saveGlyph, Qt::white);
    options.saveName = prefix + QStringLiteral("Save");
    options.cancelName = prefix + QStringLiteral("Cancel");
    options.styleSheet = moduleStyleSheet;
    return options;
}

} // namespace

FormDialogOptions moduleFormOptions(const ModuleFormSpec &spec)
{
    FormDialogOptions options = moduleFrame(spec.prefix, spec.title, spec.saveText, spec.busyText, spec.saveGlyph);
    options.objectName = spec.prefix + QStringLiteral("Dialog");
    options.titleName = spec.prefix + QStringLiteral("Title");
    options.shape = formDialogShape(spec.width, spec.maxHeight);
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    return options;
}

FormDialogOptions moduleFormOptions(const QString &objectName, const QString &title, const QString &saveText,
                                    const QString &namePrefix)
{
    // The save text doubles as the busy text, so the button's wording stays the same while saving.
    // Card shape, title name and outside click keep the defaults of FormDialogOptions here.
    FormDialogOptions options = moduleFrame(namePrefix, title, saveText, saveText, ModuleGlyph::Save);
    options.objectName = objectName;
    options.cancelAsks = false;
    return options;
}

} // namespace korvane
