#include "core/json.h"

#include <QStringDecoder>

#include <charconv>

namespace korvane {

QString textOfUtf8(QByteArrayView utf8)
{
    // Only a text that begins with the mark needs more than the usual conversion.
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

std::string jsonText(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

std::optional<std::string> jsonTextOrNone(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return jsonText(value);
}

const Json &jsonMember(const Json &object, std::string_view key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

bool jsonNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character never ends the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

std::optional<Json> parseJson(const QByteArray &text)
{
    const std::string_view bytes(text.constData(), size_t(text.size()));
    // The parser stops at a NUL byte and would take the text before it as the whole of it; a NUL
    // is never JSON (raw or in a string), so such a text is refused whole.
    if (bytes.find('\0') != std::string_view::npos || !jsonNestingWithin(bytes))
        return std::nullopt;
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<long long> jsonWholeNumber(const Json &value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    const std::string text = jsonText(value);
    long long out = 0;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || ptr != last || text.empty())
        return std::nullopt;
    return out;
}

} // namespace korvane
