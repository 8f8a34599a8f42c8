#include "cli/apiCli/serverBusy.h"

#include "cli/apiCli/apiErrorTexts.h"

#include <QLocale>

#include <algorithm>

namespace korvane {

namespace {

constexpr qint64 kLongestWaitMs = 10 * 60 * 1000;

const char *const kUnavailableText =
    "Korvane sunucusu şu anda yoğun ve isteği alamıyor. Birkaç saniye bekleyip tekrar deneyin.";
const char *const kKeptText = "İşlem bu bilgisayarda saklandı ve sunucu hazır olduğunda otomatik olarak gönderilecek.";

} // namespace

std::optional<qint64> retryAfterMsFromHeader(const QByteArray &header, const QDateTime &nowUtc)
{
    const QByteArray text = header.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool numeric = false;
    const qint64 seconds = text.toLongLong(&numeric);
    if (numeric)
        return seconds < 0 ? std::nullopt : std::optional<qint64>(std::min(seconds * 1000, kLongestWaitMs));
    // IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT"), the form HTTP servers send.
    const QDateTime read =
        QLocale::c().toDateTime(QString::fromLatin1(text), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!read.isValid())
        return std::nullopt;
    const QDateTime at(read.date(), read.time(), Qt::UTC);
    return std::clamp<qint64>(nowUtc.msecsTo(at), 0, kLongestWaitMs);
}

bool isServerBusy(const ApiResult &answer) { return answer.statusCode() == 429 || answer.statusCode() == 503; }

qint64 serverBusyWaitMs(const ApiResult &answer)
{
    const Json &asked = answer.value(kRetryAfterMsKey);
    // Without one the next pass may try again: the 429 sentence asks the user for no more.
    return asked.is_number_integer() ? std::clamp<qint64>(asked.get<qint64>(), 0, kLongestWaitMs) : 0;
}

QString serverBusyText(const ApiResult &answer)
{
    if (answer.statusCode() == 429)
        return toQString(userMessage(answer));
    return QString::fromUtf8(kUnavailableText);
}

std::optional<qint64> transientPauseMs(const ApiResult &answer, int inARow)
{
    // A lossy link loses one request now and then; a server that is away refuses every one.
    constexpr int kFailuresInARow = 3;
    constexpr qint64 kPauseMs = 250;
    constexpr qint64 kLongestPauseMs = 4000;
    if (isServerBusy(answer)) {
        const qint64 asked = serverBusyWaitMs(answer);
        if (asked > kLongestPauseMs || inARow >= kFailuresInARow)
            return std::nullopt;
        return std::max(asked, kPauseMs);
    }
    const bool refused = answer.codeText() == "NETWORK_ERROR" && !answer.mayHaveReachedServer();
    if (refused || inARow >= kFailuresInARow)
        return std::nullopt;
    // One loss now and then costs no wait: with one request in seven lost, a pause after each
    // would cost more than the changes themselves. Failures in a row pause, growing.
    if (inARow <= 1)
        return 0;
    return kPauseMs << std::clamp(inARow - 2, 0, 4);
}

QString serverBusyQueuedText(const ApiResult &answer)
{
    return serverBusyText(answer) + u' ' + QString::fromUtf8(kKeptText);
}

} // namespace korvane
