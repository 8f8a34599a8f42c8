/*
 * Builds the options for two kinds of entry card by starting from plainFormOptions and overwriting
 * what differs, so a setting made there carries over unless a line here replaces it.
 */
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"

#include "layouts/panelPage/modules/kit/forms/formFields.h"

namespace korvane {

FormDialogOptions entryFormOptions(const EntryFormSpec &spec)
{
    // The plain form's buttons and colours with its filled save button, in the entry's own card.
    FormDialogOptions options = plainFormOptions({spec.objectName, spec.title, spec.width, spec.saveText,
                                                  FormDialogOptions{}.busyText, spec.saveName, spec.cancelName});
    options.titleName = spec.titleName;
    options.shape = PanelOverlayDialog::Shape{spec.width, spec.maxHeight, 14, 20, true};
    options.contentMinWidth = spec.contentMinWidth;
    options.formRightMargin = 6;
    // Zero makes FormDialog::fitContent return early, so the scroll area gets its height from the
    // layout's stretch and not from its content.
    options.fitHeight = 0;
    options.outsideClick = FormDialogOptions::OutsideClick::Ignored;
    return options;
}

FormDialogOptions recordSheetOptions(const EntryFormSpec &spec)
{
    FormDialogOptions options = entryFormOptions(spec);
    options.formRightMargin = 8;
    options.outsideClick = FormDialogOptions::OutsideClick::Closes;
    return options;
}

} // namespace korvane
