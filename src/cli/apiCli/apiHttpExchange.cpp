#include "cli/apiCli/apiHttpExchange.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QTimer>
#include <QVariant>

#include <utility>

namespace korvane {

QNetworkRequest exchangeRequest(const QUrl &address, bool auth, const std::optional<QString> &accessToken,
                                const QString &idempotencyKey, const QString &deviceId)
{
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    if (auth && accessToken && !accessToken->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken->toUtf8());
    if (!idempotencyKey.isEmpty()) {
        const QByteArray key = idempotencyKey.toUtf8();
        request.setRawHeader("Idempotency-Key", key);
        request.setRawHeader("X-Korvane-Client", "WINDOWS_DESKTOP");
        request.setRawHeader("X-Korvane-Offline-Mutation-Id", key);
        if (!deviceId.isEmpty())
            request.setRawHeader("X-Korvane-Device-Id", deviceId.toUtf8());
    }
    return request;
}

ReplyWatch watchReply(QNetworkReply *reply, int timeoutMs, qint64 maxAnswerBytes, qint64 readAheadBytes)
{
    ReplyWatch watch;
    // The limit covers the whole answer, not idle time between bytes.
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [sent = watch.sent] { *sent = true; });
    QTimer::singleShot(timeoutMs, reply, [reply, timedOut = watch.timedOut] {
        *timedOut = true;
        reply->abort();
    });
    // An answer over the size limit is cut off as soon as its length is known or its bytes pass
    // the limit, with or without a stated length, whatever the method: it is never held whole.
    // The bytes are taken as they arrive, in the pieces they come in (a buffer grown by doubling
    // held twice the limit before the cut), and the network reads no more than `readAheadBytes`
    // ahead of them. A request with a body hands its read limit on only once it has started:
    // set before, it is lost, and Qt then reads an endless answer into memory without telling.
    reply->setReadBufferSize(readAheadBytes);
    QMetaObject::invokeMethod(
        reply, [reply, readAheadBytes] { reply->setReadBufferSize(readAheadBytes); }, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxAnswerBytes, tooLarge = watch.tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (*tooLarge || !length.isValid() || length.toLongLong() <= maxAnswerBytes)
            return;
        *tooLarge = true;
        // Queued: nothing is read meanwhile, so the read-ahead limit holds the download back.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, maxAnswerBytes, tooLarge = watch.tooLarge, received = watch.received,
                      receivedBytes = watch.receivedBytes] {
                         if (*tooLarge)
                             return;
                         if (*receivedBytes + reply->bytesAvailable() <= maxAnswerBytes) {
                             received->append(reply->readAll());
                             *receivedBytes += received->back().size();
                             return;
                         }
                         *tooLarge = true;
                         received->clear();
                         reply->abort();
                     });
    return watch;
}

QByteArray takeAnswerBody(QNetworkReply *reply, ReplyWatch &watch)
{
    QByteArray answerBody;
    if (watch.received->size() == 1 && reply->bytesAvailable() == 0) {
        answerBody = std::move(watch.received->front());
    } else {
        answerBody.reserve(*watch.receivedBytes + reply->bytesAvailable());
        for (const QByteArray &piece : std::exchange(*watch.received, {}))
            answerBody.append(piece);
        answerBody.append(reply->readAll());
    }
    return answerBody;
}

} // namespace korvane
