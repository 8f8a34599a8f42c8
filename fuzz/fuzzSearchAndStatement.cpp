// The search text a user types, matched against records as the server's search finds them, and
// a statement's rows as the server sends them.
#include "fuzzCheck.h"

#include "components/panelComponent/rules/workspaceUxHelpers.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountStatementRules.h"

#include <QByteArray>
#include <QString>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString typed = QString::fromUtf8(bytes);

    // Normalising twice changes nothing more, and a record holding the text finds it.
    const QString normal = normalizeSearchText(typed);
    fuzz::check(normalizeSearchText(normal) == normal, "normalising is done once");
    searchTextRefusal(typed);
    const Json record = Json{{"name", typed.toStdString()}};
    fuzz::check(recordHoldsSearchText(record, typed), "a record holding the text is found by it");

    const std::optional<Json> statement = parseJson(bytes);
    if (!statement)
        return 0;
    accountStatementItems(*statement);
    accountStatementCurrency(*statement);
    accountStatementText(*statement, QStringLiteral("Yılmaz Ticaret"));
    accountStatementSummary(*statement);
    accountStatementWarnings(*statement);
    return 0;
}
