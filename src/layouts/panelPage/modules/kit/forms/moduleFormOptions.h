#pragma once

// The frame of a module's small forms: the module's colours, a glyph on the filled save button,
// the save and cancel buttons named after one prefix ("<prefix>Save", "<prefix>Cancel"). The
// caller sets what else differs on the options it gets back.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QString>

namespace korvane {

// A form whose parts are all named after the prefix ("<prefix>Dialog", "<prefix>Title", ...), of
// a fixed greatest size, which a click beside the card closes only while nothing is on its way.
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

// A form named `objectName` whose save button keeps its text while it waits and whose "Vazgeç"
// closes at once; the caller sets the card's shape and whatever else is its own.
FormDialogOptions moduleFormOptions(const QString &objectName, const QString &title, const QString &saveText,
                                    const QString &namePrefix);

// The create and edit forms of one kind of record card: "<prefix>CreateDialog" or
// "<prefix>EditDialog", the panel's primary save button reading `createSaveText` or "Kaydet",
// its tooltip naming Ctrl/⌘ + S, and the buttons "<prefix>FormSave" and "<prefix>FormCancel".
struct RecordFormSpec
{
    bool create = true;
    QString prefix;
    QString createTitle;
    QString editTitle;
    QString createSaveText;    // "Cariyi Oluştur"
    QString createSaveToolTip; // "Cariyi kaydet (Ctrl/⌘ + S)"
    int contentWidth = 0;
    int fitHeight = 0;
    QIcon saveIcon;
    std::function<QString(const QWidget *dialog)> styleSheet;
};
FormDialogOptions recordFormOptions(const RecordFormSpec &spec);

} // namespace korvane
