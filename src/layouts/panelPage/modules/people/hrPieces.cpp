/*
 * Wraps the module kit's makers for form dialogs, text fields, field rows, card lines and record
 * lists, so that screens passing only their own names and texts get the same frame. Each function
 * fills the kit's options or constructor and returns the result, and no state is kept between
 * calls. Widgets are made under the parent the caller passes.
 */
#include "layouts/panelPage/modules/people/hrPieces.h"

#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"

#include <QLabel>

namespace korvane {

FormDialogOptions hrFormOptions(const QString &objectName, const QString &title, int width, const QString &saveName,
                                const QString &cancelName)
{
    // The braces are filled by position, so the slot of the busy text has to hold something: a
    // default-made options object lends its own.
    FormDialogOptions options = plainFormOptions(
        {objectName, title, width, QStringLiteral("Kaydet"), FormDialogOptions{}.busyText, saveName, cancelName});
    options.escapeAsks = false;
    return options;
}

PanelTextField *hrTextField(const char *name, const QString &label, QWidget *parent, const QString &hint, bool required,
                            bool enabled, int lines)
{
    return formTextField(
        {.name = name, .label = label, .hint = hint, .required = required, .lines = lines, .enabled = enabled}, parent);
}

PanelResponsiveFields *hrFieldRow(std::vector<QWidget *> fields, QWidget *parent)
{
    return new PanelResponsiveFields(std::move(fields), 520, 12, parent);
}

QLabel *hrCardLine(const QString &text, const char *name, bool bold, QWidget *parent)
{
    QLabel *label = moduleText(text, 13, bold ? QFont::DemiBold : QFont::Normal, !bold, parent);
    label->setObjectName(QString::fromLatin1(name));
    // A QLabel left to itself guesses the format and would render a note holding HTML tags; plain
    // text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

ModuleListOptions hrListOptions(const QString &objectName, WorkspaceGlyph glyph, const QString &emptyTitle,
                                const QString &emptyMessage, const QString &loadingTitle, const QString &loadingMessage)
{
    return recordListOptions({objectName, workspaceGlyph(glyph, QColor::fromRgba(panelTone::accent)), emptyTitle,
                              emptyMessage, objectName, loadingTitle, loadingMessage});
}

} // namespace korvane
