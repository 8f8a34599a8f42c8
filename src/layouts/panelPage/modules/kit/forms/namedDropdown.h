#pragma once

// A form's dropdown named for tests, optionally cutting long names rather than widening the form.

#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <vector>

class QString;
class QWidget;

namespace korvane {

// A caption over a dropdown of `choices` named `objectName`; with `cutAt` above 0 its width is
// held to about that many characters and longer names are cut.
QWidget *namedFormDropdown(const QString &label, const char *objectName, QComboBox **combo, QWidget *parent,
                           const std::vector<FormChoice> &choices = {}, int cutAt = 0);

} // namespace korvane
