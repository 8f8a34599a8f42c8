#pragma once

// The frame the module's entry forms share (a journal entry, a purchase draft, a stock movement
// or transfer): a card that fills its height in the module's colours, the save glyph on the filled
// save button, "Vazgeç" closing at once and a click beside the card ignored, so a half-typed entry
// survives a stray click. The caller sets what else differs on the options it gets back.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include <QString>

namespace korvane {

struct EntryFormSpec
{
    QString objectName;
    QString title;
    int width = 0;     // the card's greatest width
    int maxHeight = 0; // and height; it takes all of it
    int contentMinWidth = 0;
    QString saveText;
    QString saveName;
    QString cancelName;
    QString titleName; // the heading's object name; none when empty
};
FormDialogOptions entryFormOptions(const EntryFormSpec &spec);

// The same card for a record's edit form, which a click beside the card closes and whose fields
// keep 8 of room for the scroll bar.
FormDialogOptions recordSheetOptions(const EntryFormSpec &spec);

} // namespace korvane
