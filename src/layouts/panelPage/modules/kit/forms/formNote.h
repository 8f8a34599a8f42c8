#pragma once

// A framed note over a form's fields: what saving it does, or what to look out for. The box is
// styled by a property the dialog's sheet knows (`property` = `kind`); its text wraps.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QFont>
#include <QString>

namespace korvane {

struct FormNoteLook
{
    const char *property = "accountingBox";
    QString kind;
    int pointSize = 13;
    int weight = QFont::DemiBold;
    bool secondary = false;
};

// The box; its label goes into `*label` for the touches of its dialog.
QFrame *formNote(const QString &text, const FormNoteLook &look, QLabel **label, QWidget *parent);

} // namespace korvane
