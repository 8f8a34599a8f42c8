#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The options the e-document provider's forms share (the self-service company, the provider
// onboarding): the module's look, a ticked save button, a click beside the card does nothing, and
// "Kapat" or Escape close at once, never while a request runs; no keyboard save.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

namespace korvane {

inline FormDialogOptions providerFormOptions(const QString &objectName, const QString &title, int contentWidth,
                                             int maxHeight, int fitHeight)
{
    FormDialogOptions options;
    options.objectName = objectName;
    options.title = title;
    options.shape = formDialogShape(contentWidth, maxHeight);
    options.columnSpacing = 14;
    options.formRightMargin = 8;
    options.fitHeight = fitHeight;
    options.saveIcon = moduleGlyph(ModuleGlyph::CheckCircle, Qt::white);
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::Ignored;
    options.cancelAsks = false;
    options.keyboardShortcuts = false;
    return options;
}

} // namespace korvane
