#pragma once

#include <QString>

#include <initializer_list>

namespace korvane {

// Identifiers come from the server and from typed input; each one must stay exactly one path
// segment, so "/", "?", "#", "%" and blanks are percent-encoded and a segment of dots alone
// cannot climb out of its parent.
QString pathSegment(const QString &value);

// "/" followed by the segments, each encoded as one segment: apiPath({"auth", "me"}).
QString apiPath(std::initializer_list<QString> segments);

// "/companies/<company>" followed by the segments, each encoded as one segment:
// companyPath(id, {"accounts", accountId, "statement"}).
QString companyPath(const QString &companyId, std::initializer_list<QString> segments = {});

} // namespace korvane
