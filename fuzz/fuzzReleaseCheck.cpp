// The release check's answer: the release record read from whatever the server sent, and its
// digest and download address checked.
#include "fuzzCheck.h"

#include "core/json.h"
#include "services/release/windowsReleaseService.h"

#include <QByteArray>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<Json> answer = parseJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!answer)
        return 0;
    const Json &latest = jsonMember(jsonMember(*answer, "data"), "latest");
    const WindowsReleaseInfo release = WindowsReleaseInfo::fromJson(latest.is_null() ? *answer : latest);
    if (const std::optional<QString> digest = WindowsReleaseService::_normalizeSha256(release.sha256)) {
        fuzz::check(digest->size() == 64, "a digest is 64 characters");
        fuzz::check(WindowsReleaseService::_normalizeSha256(*digest) == digest, "a digest reads back as itself");
    }
    if (release.downloadUrl
        && WindowsReleaseService::isTrustedDownloadUrl(QStringLiteral("https://api.korvane.com.tr/api/v1/korvane"),
                                                       *release.downloadUrl))
        fuzz::check(release.downloadUrl->trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive),
                    "a trusted download is https");
    WindowsReleaseService::installedVersionFrom(release.version, QString::number(release.build));
    return 0;
}
