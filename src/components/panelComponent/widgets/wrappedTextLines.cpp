/*
 * Lets QTextLayout break a text line by line and hands the remainder to the caller's cutter at the
 * line limit.
 */
#include "components/panelComponent/widgets/wrappedTextLines.h"

#include <QTextLayout>

namespace korvane {

QStringList wrappedTextLines(const QString &text, const QFont &font, qreal width, int maxLines,
                             const std::function<QString(const QString &rest)> &cutRest)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 2, the line at index 1 takes everything from its start on. With 0 the
        // comparison is against -1, which no size equals, so nothing is cut.
        if (lines.size() == maxLines - 1) {
            lines.append(cutRest(text.mid(line.textStart())));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace korvane
