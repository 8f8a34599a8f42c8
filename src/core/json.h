#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace korvane {

// Records, bodies and server answers keep the server's key order and number forms.
using Json = nlohmann::ordered_json;

// The text form of a value as the server's readers expect it: a string as it is,
// null/absent as "", anything else as its JSON text (5, 5.0, true).
std::string jsonText(const Json &value);

// The text form, or none when the value is null.
std::optional<std::string> jsonTextOrNone(const Json &value);

// Member lookup that never throws: null when `object` is not an object or lacks the key.
const Json &jsonMember(const Json &object, std::string_view key);

// Arrays and objects nested deeper than this are refused before a tree is built: copying or
// comparing a tree recurses once per level, and a deep enough answer overflows the stack.
inline constexpr int kMaxJsonDepth = 512;

// Whether no array or object in the JSON text lies more than `limit` levels deep. A scan of the
// text alone (brackets inside strings do not count); text that is not JSON may pass and is then
// refused by the parser.
bool jsonNestingWithin(std::string_view text, int limit = kMaxJsonDepth);

// Parses JSON text; none when it is not valid JSON or nests deeper than kMaxJsonDepth.
std::optional<Json> parseJson(const QByteArray &text);

// A UTF-8 text as a QString, every character kept. Qt's own readers (QString::fromUtf8,
// fromStdString) take a leading U+FEFF for a byte order mark and drop it; a name or a value that
// begins with one goes on as it was given, the same online and offline.
QString textOfUtf8(QByteArrayView utf8);
inline QString toQString(const std::string &text)
{
    return textOfUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}
inline std::string toStd(const QString &text) { return text.toStdString(); }

// A whole number written as one (401) or as text ("401"); none otherwise, also for 401.0: the
// release record and the preference counts read strictly.
std::optional<long long> jsonWholeNumber(const Json &value);

} // namespace korvane
