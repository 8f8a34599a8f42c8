// What the store keeps and reads back: an outbox row's body and query, a delivery's answer, and
// the stock and balance readers that lay waiting changes over cached figures.
#include "fuzzCheck.h"

#include "core/json.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineStockRows.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QByteArray>
#include <QString>

using namespace korvane;

namespace {

// Whether every member `picked` holds is in `whole` with the same value (lists element by
// element, objects by the members picked from them).
bool heldIn(const Json &picked, const Json &whole)
{
    if (picked.is_object()) {
        if (!whole.is_object())
            return false;
        for (const auto &[key, value] : picked.items())
            if (!whole.contains(key) || !heldIn(value, whole.at(key)))
                return false;
        return true;
    }
    if (picked.is_array()) {
        if (!whole.is_array() || whole.size() != picked.size())
            return false;
        for (std::size_t i = 0; i < picked.size(); ++i)
            if (!heldIn(picked[i], whole[i]))
                return false;
        return true;
    }
    return picked == whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the path the row was kept under; the rest is its stored body.
    static const char *const paths[] = {
        "/companies/c1/stock/movements",
        "/companies/c1/stock/transfers",
        "/companies/c1/invoices",
        "/companies/c1/accounts/a1/collections",
        "/companies/c1/accounts/a1/payments",
        "/companies/c1/pos/sales",
        "/companies/c1/purchases",
        "/companies/c1/cash/movements",
    };
    static const char *const methods[] = {"POST", "PATCH", "PUT", "DELETE"};
    const QString path = QString::fromLatin1(paths[data[0] % std::size(paths)]);
    const QString method = QString::fromLatin1(methods[(data[0] / 8) % std::size(methods)]);
    const std::string_view body = fuzz::bytesOf(data + 1, size - 1);
    const QByteArray bodyBytes(body.data(), qsizetype(body.size()));

    // The stock reader picks its members from the text without the full parser: when it takes a
    // body, the full parser takes it too.
    const std::optional<Json> parsed = parseJson(bodyBytes);
    if (const std::optional<Json> picked = offlineStockBodyPick(body)) {
        fuzz::check(parsed && parsed->is_object(), "a body the stock reader takes is a JSON object");
        fuzz::check(heldIn(*picked, *parsed), "the stock reader's members are the parser's");
    }
    offlineStockBodyMayWait(body);
    if (const std::optional<OfflineStockRow> row = offlineStockRowOf(method, path, body))
        offlineSaleDeltas(*row, Json::object());

    // The same body as the outbox row the balance reader recognises.
    OfflineMutationRecord record;
    record.mutationId = QStringLiteral("m1");
    record.method = method;
    record.path = path;
    if (parsed && parsed->is_object())
        record.body = *parsed;
    if (const std::optional<BalancePosting> posting = recogniseBalancePosting(record))
        balanceDeltaFromDocument(*posting, record.body.value_or(Json::object()), Json::object());
    // A cash movement as the store keeps it: always an object.
    if (parsed && parsed->is_object())
        offlineCompletedCashMovement(*parsed, path, *parsed);

    // The body as a stored query: every member a name and a text.
    offlineQueryFromJson(bodyBytes);
    return 0;
}
