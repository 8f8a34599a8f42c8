/*
 * Makes a styled frame around one wrapping label and hands the label back through `label`, which
 * must not be null.
 */
#include "layouts/panelPage/modules/kit/forms/formNote.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace korvane {

QFrame *formNote(const QString &text, const FormNoteLook &look, QLabel **label, QWidget *parent)
{
    auto *box = new QFrame(parent);
    // Set as a dynamic property so that a style sheet's attribute selector can pick the look.
    box->setProperty(look.property, look.kind);
    box->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    *label = moduleText(text, look.pointSize, look.weight, look.secondary, box);
    (*label)->setWordWrap(true);
    row->addWidget(*label);
    return box;
}

} // namespace korvane
