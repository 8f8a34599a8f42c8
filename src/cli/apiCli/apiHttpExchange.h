#pragma once

// The pieces of one HTTP exchange of the REST client that need nothing of the client itself:
// the request it sends, the watch kept over its reply while it comes in, and the answer's bytes.

#include <QByteArray>
#include <QByteArrayList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;

namespace korvane {

// What the watch over a reply noted while it came in.
struct ReplyWatch
{
    std::shared_ptr<bool> timedOut = std::make_shared<bool>(false);
    std::shared_ptr<bool> sent = std::make_shared<bool>(false);
    std::shared_ptr<bool> tooLarge = std::make_shared<bool>(false);
    std::shared_ptr<QByteArrayList> received = std::make_shared<QByteArrayList>();
    std::shared_ptr<qint64> receivedBytes = std::make_shared<qint64>(0);
};

// The request to `address` with the client's headers: the bearer token when `auth` and one is
// held, and the idempotency headers (with the device) when a key is given.
QNetworkRequest exchangeRequest(const QUrl &address, bool auth, const std::optional<QString> &accessToken,
                                const QString &idempotencyKey, const QString &deviceId);

// Watches `reply` until it finishes: cut at `timeoutMs`, cut as soon as it passes
// `maxAnswerBytes`, its bytes taken as they arrive with `readAheadBytes` read ahead at most.
ReplyWatch watchReply(QNetworkReply *reply, int timeoutMs, qint64 maxAnswerBytes, qint64 readAheadBytes);

// The whole answer body of a finished reply: the pieces the watch took, then what is left.
QByteArray takeAnswerBody(QNetworkReply *reply, ReplyWatch &watch);

} // namespace korvane
