#pragma once

// Small pieces the entry forms share: a number field with its hint, and the value of the entry a
// dropdown's `activated` names.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

#include <optional>

namespace korvane {

// A captioned field that takes digits and separators only, named `objectName`.
inline PanelTextField *formNumberField(const QString &label, const QString &hint, const char *objectName,
                                       QWidget *parent)
{
    return formTextField(label, hint, objectName, parent, 1, PanelKeyboardType::number);
}

// The value of entry `index`; none for an entry without one (the placeholder).
inline std::optional<QString> formComboValueAt(const QComboBox *combo, int index)
{
    const QVariant value = combo->itemData(index);
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace korvane
