#pragma once

#include "components/iconComponent/lineIcons.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace korvane {

// Pieces the profile and password dialogs share.

// Icon in the accent blue, 9 px, the title.
QWidget *accountDialogTitle(LineIcon icon, const QString &title, QWidget *parent);

// A label above a single-line field; `edit` receives the field (objectName `name`).
QWidget *accountDialogField(const QString &name, const QString &label, const QString &hint, QLineEdit **edit,
                            QWidget *parent);

} // namespace korvane
