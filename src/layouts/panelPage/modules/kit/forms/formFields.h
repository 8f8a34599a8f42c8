#pragma once

// The plain forms of the system-operation screens (backups, banking, virtual POS): their frame — a
// titled form of a given width whose "Vazgeç" closes at once and whose outside click closes only
// while nothing is on its way — and their named text fields and captioned dropdowns.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

struct PlainFormSpec
{
    QString objectName;
    QString title;
    int width = 520;
    QString saveText;
    QString busyText; // the filled button's text while busy; empty: the panel's primary button
    QString saveName;
    QString cancelName;
};
FormDialogOptions plainFormOptions(const PlainFormSpec &spec);

// Why a form that needs a choice, then a figure above zero, is not sent: "Eksik Bilgi" with
// `usual` about `choice` until something is chosen, then about `figure`, saying how to write
// `typed` when it does not read as a number.
FormProblem choiceThenFigureProblem(bool chosen, QWidget *choice, QWidget *figure, const QString &typed,
                                    const QString &usual);

struct FormFieldSpec
{
    const char *name;
    QString label;
    QString hint;
    bool required = false;
    bool masked = false;
    bool number = false;
    QString suffix;
    int lines = 1;
    int maxLength = 0; // > 0: longer text, typed or pasted, is cut to this many characters
    bool enabled = true;
    QString helper;                            // the line under the field
    std::optional<PanelKeyboardType> keyboard; // the keyboard a text field shows (`number` wins)
};
PanelTextField *formTextField(const FormFieldSpec &spec, QWidget *parent);

// "12/220": how much of its limit a field's text takes.
QString formLengthCounterText(int length, int maxLength);
// A small right-aligned line under `field`, named after it with "Counter", that follows its text.
QLabel *formLengthCounter(PanelTextField *field, int maxLength, QWidget *parent);

// A captioned dropdown named `name`, added to `form`; its box goes into `*box` when asked for.
QComboBox *formDropdown(const QString &label, const std::vector<FormChoice> &choices, const char *name,
                        QVBoxLayout *form, QWidget *parent, QWidget **box = nullptr);

// A form made and opened the way every screen opens its forms (it deletes itself on close).
template <typename Dialog, typename... Args>
Dialog *openFormDialog(Args &&...args)
{
    auto *dialog = new Dialog(std::forward<Args>(args)...);
    dialog->open();
    return dialog;
}

} // namespace korvane
