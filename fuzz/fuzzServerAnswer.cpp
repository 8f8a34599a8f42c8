// The server's answers and their envelope: whatever arrives, one API result comes out, and the
// client reads a JSON body as the one JSON reader does.
#include "fuzzCheck.h"

#include "cli/apiCli/apiController.h"
#include "core/json.h"

#include <QByteArray>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the status and the content type; the rest is the body.
    static const int statuses[] = {200, 201, 204, 400, 401, 409, 422, 429, 500, 503};
    static const char *const types[] = {"application/json", "application/json; charset=utf-8", "text/html",
                                        "application/json; charset=iso-8859-9", ""};
    const int status = statuses[data[0] % std::size(statuses)];
    const QByteArray type(types[(data[0] / 16) % std::size(types)]);
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const ApiResult answer = ApiController::parseResponse(status, type, body);
    fuzz::check(answer.statusCode() == status, "the status is the one answered");
    if (answer.success())
        fuzz::check(status >= 200 && status <= 299, "only a 2xx is a success");

    // A UTF-8 JSON object the one reader takes is read alike by the client: the same data.
    if (type.startsWith("application/json") && !type.contains("iso") && !body.startsWith("\xEF\xBB\xBF")) {
        if (const std::optional<Json> parsed = parseJson(body); parsed && parsed->is_object()) {
            const Json &data = jsonMember(*parsed, "data");
            fuzz::check(answer.data() == data, "the client's data is the reader's");
        }
    }
    return 0;
}
