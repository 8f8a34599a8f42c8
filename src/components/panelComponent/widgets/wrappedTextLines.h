#pragma once

#include <QStringList>

#include <functional>

class QFont;

namespace korvane {

// `text` broken into lines of `width` in `font` at word boundaries (anywhere in a word too long
// for one line), each trimmed. With `maxLines` above zero the last line allowed takes whatever
// is left, cut to the width by `cutRest`; zero or below: every line.
QStringList wrappedTextLines(const QString &text, const QFont &font, qreal width, int maxLines,
                             const std::function<QString(const QString &rest)> &cutRest);

} // namespace korvane
