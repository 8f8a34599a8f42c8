/*
 * Fills the dialog options for three kinds of module form. Both `moduleFormOptions` overloads
 * start from `moduleFrame` and then set what differs, while `recordFormOptions` starts from the
 * bare defaults and shares none of that frame. Whatever is not set here keeps its
 * `FormDialogOptions` default.
 */
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"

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
    // The save text doubles as the busy text, so the button's wording does not change during a
    // request. `outsideClick` keeps its default, so unlike the other overload a click beside the
    // card closes the form even while it sends.
    FormDialogOptions options = moduleFrame(namePrefix, title, saveText, saveText, ModuleGlyph::Save);
    options.objectName = objectName;
    options.cancelAsks = false;
    return options;
}

FormDialogOptions recordFormOptions(const RecordFormSpec &spec)
{
    FormDialogOptions options;
    // The mode changes the dialog's name but not the buttons': prefix "x" gives "xCreateDialog" or
    // "xEditDialog", with "xFormSave" and "xFormCancel" in both.
    options.objectName = spec.prefix + (spec.create ? QStringLiteral("CreateDialog") : QStringLiteral("EditDialog"));
    options.title = spec.create ? spec.createTitle : spec.editTitle;
    options.shape = formDialogShape(spec.contentWidth, 720);
    options.columnSpacing = 16;
    options.fitHeight = spec.fitHeight;
    // The primary look has its own waiting text, so `busyText` is left alone.
    options.saveLook = FormDialogOptions::SaveLook::Primary;
    options.saveText = spec.create ? spec.createSaveText : QStringLiteral("Kaydet");
    options.saveIcon = spec.saveIcon;
    options.saveToolTip = spec.create ? spec.createSaveToolTip : QStringLiteral("Değişiklikleri kaydet (Ctrl/⌘ + S)");
    options.saveName = spec.prefix + QStringLiteral("FormSave");
    options.cancelName = spec.prefix + QStringLiteral("FormCancel");
    options.styleSheet = spec.styleSheet;
    return options;
}

} // namespace korvane
