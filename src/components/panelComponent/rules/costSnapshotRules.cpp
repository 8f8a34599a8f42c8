/*
 * Builds the snapshot's body from typed text; the date is trimmed but not checked, so "abc" is
 * sent as it is.
 */
#include "components/panelComponent/rules/costSnapshotRules.h"

namespace korvane {

Json costSnapshotBody(const QString &dateText)
{
    Json body = Json::object();
    const QString asOf = dateText.trimmed();
    if (!asOf.isEmpty())
        body["asOf"] = toStd(asOf);
    return body;
}

} // namespace korvane
