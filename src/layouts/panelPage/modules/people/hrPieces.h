#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// What the human-resources screens build the same way: their form dialogs' frame, a labelled text
// field, and their lists, which give way to the loading state while any HR list is read.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QString>

#include <vector>

namespace korvane {

class PanelResponsiveFields;
enum class WorkspaceGlyph;

// "Kaydet", no discard question, Ctrl+S saves, a click beside closes only when idle.
FormDialogOptions hrFormOptions(const QString &objectName, const QString &title, int width, const QString &saveName,
                                const QString &cancelName);

PanelTextField *hrTextField(const char *name, const QString &label, QWidget *parent, const QString &hint = {},
                            bool required = false, bool enabled = true, int lines = 1);

// Two or three fields side by side from 520 pixels of the form's width, else one under the other.
PanelResponsiveFields *hrFieldRow(std::vector<QWidget *> fields, QWidget *parent);

// A card's line of plain text, wrapped: bold in the primary colour, else in the secondary one.
QLabel *hrCardLine(const QString &text, const char *name, bool bold, QWidget *parent);

// The one HR flag cannot tell whose read runs: every HR list shows the loading state meanwhile.
ModuleListOptions hrListOptions(const QString &objectName, WorkspaceGlyph glyph, const QString &emptyTitle,
                                const QString &emptyMessage, const QString &loadingTitle,
                                const QString &loadingMessage);

} // namespace korvane
