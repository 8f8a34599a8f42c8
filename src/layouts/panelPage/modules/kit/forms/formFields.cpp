/*
 * Builds the parts that plain forms share: dialog options from a spec, the problem shown when a
 * choice or a figure is missing, and named text fields, length counters and dropdowns. The
 * functions keep no state of their own and hand the caller's parent to the widgets they make. A
 * length counter takes its name and its count from its field, so the field has to be made and
 * named first.
 */
#include "layouts/panelPage/modules/kit/forms/formFields.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

FormDialogOptions plainFormOptions(const PlainFormSpec &spec)
{
    FormDialogOptions options;
    options.objectName = spec.objectName;
    options.title = spec.title;
    options.shape = formDialogShape(spec.width, 760);
    options.contentMinWidth = 280;
    options.formRightMargin = 8;
    options.fitHeight = 600;
    options.saveText = spec.saveText;
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    // Without a busy text the primary look is used, which brings its own waiting text; otherwise
    // the default filled look stays and shows the given one.
    if (spec.busyText.isEmpty())
        options.saveLook = FormDialogOptions::SaveLook::Primary;
    else
        options.busyText = spec.busyText;
    options.saveName = spec.saveName;
    options.cancelName = spec.cancelName;
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    // Only "Vazgeç" skips the discard question; `escapeAsks` keeps its default, so Escape still
    // asks on a changed form.
    options.cancelAsks = false;
    return options;
}

// Tests only `chosen`, not whether the figure is valid, and returns a problem in either case, so
// call it only once the form is known not to be ready.
FormProblem choiceThenFigureProblem(bool chosen, QWidget *choice, QWidget *figure, const QString &typed,
                                    const QString &usual)
{
    if (!chosen)
        return FormProblem{QStringLiteral("Eksik Bilgi"), usual, choice};
    return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(typed, usual), figure};
}

PanelTextField *formTextField(const FormFieldSpec &spec, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = spec.label;
    options.hint = spec.hint;
    options.required = spec.required;
    options.obscureText = spec.masked;
    options.suffixText = spec.suffix;
    options.maxLines = spec.lines;
    options.enabled = spec.enabled;
    options.helperText = spec.helper;
    options.keyboardType = spec.keyboard;
    // A number field replaces `spec.keyboard` and skips the length limit: with `number` set, a
    // `maxLength` of 5 has no effect.
    if (spec.number)
        options.keyboardType = PanelKeyboardType::number;
    else if (spec.maxLength > 0)
        options.inputFormatters = PanelInputFilters{panelLengthLimit(spec.maxLength)};
    return namedTextField(QString::fromLatin1(spec.name), options, parent);
}

QString formLengthCounterText(int length, int maxLength) { return QStringLiteral("%1/%2").arg(length).arg(maxLength); }

QLabel *formLengthCounter(PanelTextField *field, int maxLength, QWidget *parent)
{
    QLabel *counter = moduleText(QString(), 11, QFont::Normal, true, parent);
    counter->setObjectName(field->objectName() + QStringLiteral("Counter"));
    counter->setAlignment(Qt::AlignRight);
    const auto count = [field, counter, maxLength] {
        counter->setText(formLengthCounterText(int(field->text().size()), maxLength));
    };
    // The label is the connection's context, so the link ends with it and the lambda cannot run on
    // a deleted counter.
    QObject::connect(field, &PanelTextField::textChanged, counter, count);
    // The signal tells only of later changes, so the text already in the field is counted here.
    count();
    return counter;
}

QComboBox *formDropdown(const QString &label, const std::vector<FormChoice> &choices, const char *name,
                        QVBoxLayout *form, QWidget *parent, QWidget **box)
{
    QComboBox *combo = nullptr;
    QWidget *field = formDropdown(label, choices, &combo, parent);
    combo->setObjectName(QString::fromLatin1(name));
    form->addWidget(field);
    if (box)
        *box = field;
    return combo;
}

} // namespace korvane
