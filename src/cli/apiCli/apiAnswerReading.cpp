#include "cli/apiCli/apiAnswerReading.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/sessionCodes.h"
#include "core/json.h"
#include "core/utf8Text.h"

#include <QList>
#include <QStringDecoder>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

namespace {

const char *const kServerErrorMessage = "Korvane servisinde geçici bir sorun oluştu. Lütfen tekrar deneyin.";
const char *const kUnreadableAnswerMessage =
    "Korvane sunucusu yanıt verdi ancak yanıtı okunamadı (sunucu hatası): yanıt çok büyük ya da bozuk. Bir "
    "değişiklik gönderdiyseniz sonucunu listeyi yenileyerek kontrol edin.";

// Reads the charset parameter of a Content-Type value ("" when none).
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The body as text by the answer's character set: JSON without one is UTF-8, an unnamed or
// unknown set is Latin-1. None when the bytes are not valid in that set.
std::optional<std::string> decodeBody(const QByteArray &contentType, const QByteArray &body)
{
    QByteArray charset = charsetOf(contentType);
    const QByteArray mime = contentType.split(';').value(0).trimmed().toLower();
    if (charset.isEmpty() && mime == "application/json")
        charset = "utf-8";
    // UTF-8 is kept as it is once checked (a long list's answer is tens of megabytes: decoding it
    // to UTF-16 and back cost more than parsing it); a leading byte-order mark goes, as the
    // decoder drops it.
    if (charset.toLower() == "utf-8") {
        std::string_view text(body.constData(), size_t(body.size()));
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        if (!isWellFormedUtf8(text))
            return std::nullopt;
        return std::string(text);
    }
    QStringDecoder decoder(charset.isEmpty() ? "ISO-8859-1" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text.toStdString();
}

} // namespace

ApiResult resultFrom(int status, Json value, bool serverFault)
{
    if (!value.is_object()) {
        Json wrapped = Json::object();
        wrapped["data"] = std::move(value);
        value = std::move(wrapped);
    }

    const Json &successValue = jsonMember(value, "success");
    const bool success = !serverFault && status >= 200 && status <= 299
                         && !(successValue.is_boolean() && !successValue.get<bool>());
    Json code = jsonMember(value, "code").is_null() ? Json(nullptr) : Json(jsonText(value["code"]));
    Json message = jsonMember(value, "message").is_null() ? Json(success ? "İşlem başarılı." : "İşlem tamamlanamadı.")
                                                          : Json(jsonText(value["message"]));
    if (serverFault && status >= 200 && status <= 299) {
        code = kServerAnswerUnreadable;
        message = kUnreadableAnswerMessage;
    } else if (serverFault || (!success && status >= 500 && jsonText(code).empty())) {
        code = "SERVER_ERROR";
        message = kServerErrorMessage;
    }
    // Moved, not copied: `data` may be a large list.
    const auto member = [&value](const char *key) {
        const auto it = value.find(key);
        return it == value.end() ? Json(nullptr) : std::move(*it);
    };

    Json map = Json::object();
    map["success"] = success;
    map["statusCode"] = status;
    map["message"] = std::move(message);
    map["code"] = std::move(code);
    map["requestId"] = jsonTextOrNone(jsonMember(value, "requestId")) ? Json(jsonText(value["requestId"]))
                                                                      : Json(nullptr);
    map["details"] = member("details");
    map["data"] = member("data");
    ApiResult result(std::move(map));
    result.set("requiresLogin", requiresLogin(result));
    return result;
}

ReadAnswer readAnswer(int status, const QByteArray &contentType, const QByteArray &body)
{
    if (body.size() > ApiController::kMaxAnswerBytes)
        return ReadAnswer{resultFrom(status, Json::object(), true), true};
    Json value = Json::object();
    bool unreadable = false;
    if (const auto text = decodeBody(contentType, body)) {
        if (!text->empty()) {
            // Refused before a tree is built: copying one thousands of levels deep overflows the stack.
            if (!jsonNestingWithin(*text))
                return ReadAnswer{resultFrom(status, Json::object(), true), true};
            // The one reader; the text is not copied again.
            if (std::optional<Json> parsed = parseJson(QByteArray::fromRawData(text->data(), qsizetype(text->size()))))
                value = std::move(*parsed);
            else
                unreadable = true;
        }
    } else {
        unreadable = true;
    }
    return ReadAnswer{resultFrom(status, std::move(value), false), unreadable};
}

bool answerCutShort(int status, const QByteArray &contentLength, const QByteArray &contentEncoding,
                    qint64 receivedBytes)
{
    // These answers carry no body whatever their head says.
    if ((status >= 100 && status <= 199) || status == 204 || status == 304)
        return false;
    const QByteArray coding = contentEncoding.trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return false;
    bool stated = false;
    const qint64 length = contentLength.trimmed().toLongLong(&stated);
    return stated && receivedBytes < length;
}

} // namespace korvane
