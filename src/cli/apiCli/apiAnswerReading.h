#pragma once

// How the REST client reads a server's answer: the body decoded by its character set, parsed by
// the one capped JSON reader and laid into the client's result envelope.

#include "core/apiResult.h"

#include <QByteArray>

namespace korvane {

// An answer as the client reads it, and whether its body could not be read.
struct ReadAnswer
{
    ApiResult result;
    bool bodyUnreadable = false;
};

// The API result of an answer's decoded body. `serverFault`: the body is one the client refuses
// to take in (too large, nested too deep). With a success status the server did what it was
// asked and only its answer is lost: SERVER_ANSWER_UNREADABLE, which no one takes for a server
// that cannot be reached. With any other status it is answered as a failed server answer without
// a code is, with SERVER_ERROR and the client's text.
ApiResult resultFrom(int status, Json value, bool serverFault);

// The answer of `status` with `body` of `contentType`, read as above.
ReadAnswer readAnswer(int status, const QByteArray &contentType, const QByteArray &body);

// Whether an answer ended before the length its head stated (`contentLength` and
// `contentEncoding` as the headers give them): its connection broke in the middle of it, so it is
// no answer at all. A coded body states the length of its coded bytes and is not judged here.
bool answerCutShort(int status, const QByteArray &contentLength, const QByteArray &contentEncoding,
                    qint64 receivedBytes);

} // namespace korvane
