// The record search of the quick command: five kinds of record of the selected company asked
// for at once, each behind its permission, the matches turned into uniform record references
// with their statuses in words. Only the latest search (or clearing) may publish.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <QPointer>

#include <exception>
#include <initializer_list>

namespace korvane {

namespace {

const QString kBullet = QStringLiteral(" \u2022 ");

QString trimmedText(const Json &record, std::string_view key)
{
    return toQString(jsonText(jsonMember(record, key))).trimmed();
}

// The first of the keys whose value is not blank, trimmed; the fallback when none is.
QString labelValue(const Json &record, std::initializer_list<std::string_view> keys,
                   const QString &fallback = QStringLiteral("-"))
{
    for (const std::string_view key : keys) {
        const QString value = trimmedText(record, key);
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept.append(part);
    return kept.join(kBullet);
}

struct SearchKind
{
    const char *type;
    const char *moduleKey;
    const char *permission;
    std::initializer_list<const char *> pathSegments;
};

// Asked in this order; later kinds are cut first when there are too many results.
const SearchKind kKinds[] = {
    {"Cari", "cari", "crm.account.read", {"accounts"}},
    {"Ürün", "stok", "inventory.product.read", {"products"}},
    {"Fatura", "fatura", "edoc.invoice.read", {"invoices"}},
    {"Personel", "pdks", "hr.employee.read", {"hr", "employees"}},
    {"İş Emri", "isemri", "production.workorder.read", {"work-orders"}},
};

// Title and subtitle of a record of the kind that the module shows.
std::pair<QString, QString> labels(std::string_view moduleKey, const Json &record)
{
    if (moduleKey == "cari")
        return {labelValue(record, {"accountName", "name", "shortName"}),
                joined({labelValue(record, {"accountCode", "code"}, {}),
                        labelValue(record, {"identifierNumber", "taxNumber"}, {})})};
    if (moduleKey == "stok")
        return {labelValue(record, {"productName", "name"}),
                joined({labelValue(record, {"productCode", "code"}, {}), labelValue(record, {"barcode"}, {})})};
    if (moduleKey == "fatura") {
        const Json &snapshot = jsonMember(record, "accountSnapshot");
        const QString account = snapshot.is_object() ? labelValue(snapshot, {"accountName", "name", "shortName"}, {})
                                                     : QString();
        const QString status = labelValue(record, {"status"}, {});
        return {labelValue(record, {"documentNo", "invoiceNo"}, QStringLiteral("Taslak Fatura")),
                joined({account, status.isEmpty() ? status : panelStatusText(Json(toStd(status)))})};
    }
    if (moduleKey == "pdks") {
        QStringList names;
        for (const QString &name :
             {labelValue(record, {"firstName", "name"}, {}), labelValue(record, {"lastName", "surname"}, {})})
            if (!name.isEmpty())
                names.append(name);
        QString title = names.join(u' ');
        if (title.isEmpty())
            title = labelValue(record, {"personnelNo"});
        return {title, joined({labelValue(record, {"personnelNo"}, {}), labelValue(record, {"department"}, {})})};
    }
    const QString status = labelValue(record, {"status"}, {});
    return {labelValue(record, {"workOrderNo", "orderNo", "code"}, QStringLiteral("İş Emri")),
            joined({status.isEmpty() ? status : productionStatusText(Json(toStd(status))),
                    labelValue(record, {"description", "note"}, {})})};
}

} // namespace

QCoro::Task<std::vector<Json>> WorkspaceCore::searchWorkspace(QString text)
{
    constexpr std::size_t kMaxResults = 30;
    const QString query = text.trimmed();
    const int sequence = ++searchSequence;
    const QString companyId = currentCompanyId();
    if (query.size() < 2 || companyId.isEmpty()) {
        searchResults.clear();
        searchError.set(QString());
        searching.set(false);
        co_return std::vector<Json>{};
    }
    // Refused before any address is made of it: a pasted page held the window while it was encoded.
    if (const std::optional<QString> refused = searchTextRefusal(query)) {
        searchResults.clear();
        searchError.set(*refused);
        searching.set(false);
        co_return std::vector<Json>{};
    }
    const QPointer<WorkspaceCore> self(this);
    searching.set(true);
    searchError.set(QString());

    struct Request
    {
        const SearchKind *kind;
        QCoro::Task<ApiResult> answer;
    };
    std::vector<Request> requests;
    for (const SearchKind &kind : kKinds) {
        if (!hasPermission(QString::fromUtf8(kind.permission)))
            continue;
        QString path = QStringLiteral("/companies/") + pathSegment(companyId);
        for (const char *segment : kind.pathSegments)
            path += u'/' + pathSegment(QString::fromUtf8(segment));
        QueryMap params{{QStringLiteral("q"), query},
                        {QStringLiteral("limit"), QStringLiteral("8")},
                        {QStringLiteral("offset"), QStringLiteral("0")}};
        Request request{&kind, api.get(std::move(path), std::move(params))}; // all run together
        requests.push_back(std::move(request));
    }
    std::vector<std::pair<const SearchKind *, ApiResult>> answers;
    for (Request &request : requests) {
        ApiResult answer = co_await std::move(request.answer);
        answers.emplace_back(request.kind, std::move(answer));
    }
    if (!self || searchSequence != sequence)
        co_return std::vector<Json>{}; // a newer search or a clearing owns the fields now

    std::vector<Json> found;
    try {
        for (const auto &[kind, answer] : answers) {
            if (!answer.success())
                continue; // a refused or failed kind simply contributes nothing
            for (const Json &record : ApiController::dataList(answer.data(), {"items"})) {
                // The server filters what it answers; an answer from this computer's cache may
                // carry records nobody matched (a change still waiting is listed under every
                // search), so they must hold the text as the server would have found it.
                if (answer.offline() && !recordHoldsSearchText(record, query))
                    continue;
                const QString id = labelValue(record, {"id", "employeeId", "workOrderId"});
                if (id == QLatin1String("-"))
                    continue;
                const auto [title, subtitle] = labels(kind->moduleKey, record);
                Json ref = Json::object();
                ref["id"] = toStd(id);
                ref["type"] = kind->type;
                ref["moduleKey"] = kind->moduleKey;
                ref["title"] = toStd(title);
                ref["subtitle"] = toStd(subtitle);
                found.push_back(std::move(ref));
            }
        }
    } catch (const std::exception &) {
        searchResults.clear();
        searchError.set(
            QStringLiteral("Kayıt araması şu anda tamamlanamadı. Modül araması kullanılmaya devam edebilir."));
        searching.set(false);
        co_return std::vector<Json>{};
    }
    if (found.size() > kMaxResults)
        found.resize(kMaxResults);
    searchResults.assign(found);
    searching.set(false);
    co_return found;
}

void WorkspaceCore::clearWorkspaceSearch()
{
    ++searchSequence; // a search still under way is dropped when it ends
    searchResults.clear();
    searchError.set(QString());
    searching.set(false);
}

QCoro::Task<void> WorkspaceCore::openSearchResult(Json ref)
{
    const QPointer<WorkspaceCore> self(this);
    const QString moduleKey = toQString(jsonText(jsonMember(ref, "moduleKey")));
    co_await rememberRecentEntity(std::move(ref));
    if (!self || moduleKey.isEmpty())
        co_return;
    co_await openModuleByKey(moduleKey);
}

} // namespace korvane
