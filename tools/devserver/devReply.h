#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <string>

namespace korvane::devserver {

// What a handler answers before it is wrapped in the server's envelope.
struct Reply
{
    int status = 200;
    Json data;           // the payload of a success
    std::string message; // Turkish, for the user
    std::string code;    // upper-case, failures only
    Json details;        // failures only; left out when null

    bool ok() const { return status < 400; }

    static Reply success(Json data, std::string message = "İşlem başarılı.", int status = 200)
    {
        Reply reply;
        reply.status = status;
        reply.data = std::move(data);
        reply.message = std::move(message);
        return reply;
    }

    static Reply failure(int status, std::string code, std::string message, Json details = nullptr)
    {
        Reply reply;
        reply.status = status;
        reply.code = std::move(code);
        reply.message = std::move(message);
        reply.details = std::move(details);
        return reply;
    }
};

// UTC ISO-8601 times with milliseconds and "Z". Each one is later than the one before, so two
// changes within one millisecond (or under a fixed test clock) still get different versions.
class StampSource
{
public:
    QString next();

private:
    QDateTime m_last;
};

} // namespace korvane::devserver
