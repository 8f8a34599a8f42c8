/*
 * Makes the framed box of a line; `column` must not be null, and the layout handed back through it
 * belongs to the box and goes with it.
 */
#include "layouts/panelPage/modules/kit/lines/lineRows.h"

#include <QFrame>
#include <QVBoxLayout>

namespace korvane {

QFrame *lineBox(const QString &objectName, const QMargins &margins, QVBoxLayout **column, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(objectName);
    box->setProperty("accountingBox", QStringLiteral("line"));
    box->setAttribute(Qt::WA_StyledBackground);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(margins);
    (*column)->setSpacing(8);
    return box;
}

} // namespace korvane
