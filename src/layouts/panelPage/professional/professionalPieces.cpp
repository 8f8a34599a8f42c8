/*
 * Makes labels that styling can tell apart by a property, and a button that paints only its frame
 * so that child widgets can supply the content.
 */
#include "layouts/panelPage/professional/professionalPieces.h"

#include <QLabel>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace korvane::professional {

QLabel *roleLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("proRole", QString::fromLatin1(role));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void FrameOnlyToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only this option is emptied; text() and icon() keep their values.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace korvane::professional
