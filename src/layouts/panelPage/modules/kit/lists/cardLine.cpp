/*
 * Makes a card's text label through moduleText and turns on wrapping, so long text can grow
 * downwards instead of demanding more width.
 */
#include "layouts/panelPage/modules/kit/lists/cardLine.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QFont>
#include <QLabel>

namespace korvane {

QLabel *cardLine(const QString &text, const char *name, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, 13, QFont::Normal, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace korvane
