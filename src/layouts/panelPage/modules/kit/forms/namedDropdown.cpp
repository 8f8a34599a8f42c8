/*
 * Wraps the captioned dropdown builder, naming the combo it returns through `combo` and optionally
 * bounding its width.
 */
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>

namespace korvane {

QWidget *namedFormDropdown(const QString &label, const char *objectName, QComboBox **combo, QWidget *parent,
                           const std::vector<FormChoice> &choices, int cutAt)
{
    QWidget *box = formDropdown(label, choices, combo, parent);
    (*combo)->setObjectName(QString::fromLatin1(objectName));
    // With `cutAt` 20 the size hint follows 20 characters plus an icon, not the longest choice; 0
    // leaves the sizing untouched.
    if (cutAt > 0) {
        (*combo)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        (*combo)->setMinimumContentsLength(cutAt);
    }
    return box;
}

} // namespace korvane
