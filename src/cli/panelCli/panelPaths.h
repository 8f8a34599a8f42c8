#pragma once

#include <QString>

#include <initializer_list>

namespace korvane {

// Identifiers come from the server and from typed input; each one must stay exactly one path
// segment, so "/", "?", "#", "%" and blanks are percent-encoded and a segment of dots alone
// cannot climb out of its parent.
QString pathSegment(const QString &value);

// A typed text (a scanned barcode) as one path segment, encoded as a URI component: letters,
// digits and - _ . ! ~ * ' ( ) stay, every other character (":", "/" and the blank too) goes as
// %XX of its UTF-8. A segment of dots alone goes as pathSegment sends it, so it cannot climb;
// a text that must reach the server as it is asks pathSegmentIsDots first.
QString uriComponentSegment(const QString &value);

// True for "." and "..", and any other text of dots alone. No encoding carries such a segment
// to the server as its text: the URL layer decodes "%2E" to "." and every HTTP request path is
// normalised, which drops "." and climbs on "..". Sent double-encoded it arrives as "%2E".
bool pathSegmentIsDots(const QString &value);

// "/" followed by the segments, each encoded as one segment: apiPath({"auth", "me"}).
QString apiPath(std::initializer_list<QString> segments);

// `path` followed by the segments, each encoded as one segment: pathBelow(jobs, {jobId, "parts"}).
QString pathBelow(QString path, std::initializer_list<QString> segments);

// "/companies/<company>" followed by the segments, each encoded as one segment:
// companyPath(id, {"accounts", accountId, "statement"}).
QString companyPath(const QString &companyId, std::initializer_list<QString> segments = {});

} // namespace korvane
