#include "layouts/panelPage/modules/people/auditLogRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

#include <QHash>
#include <QStringList>

namespace korvane {

namespace {

QString trimmedText(const Json &value) { return toQString(jsonText(value)).trimmed(); }

QString plainValue(const Json &value);

QString joinedValues(const Json &container, const QString &separator, bool named)
{
    QStringList parts;
    for (auto it = container.begin(); it != container.end(); ++it) {
        const QString shown = plainValue(*it);
        parts.append(named ? toQString(it.key()) + QStringLiteral(": ") + shown : shown);
    }
    return parts.join(separator);
}

// A detail value in its plain form: text as is, numbers as written, null for nothing, maps
// as "{a: 1, b: 2}" and lists as "[1, 2]".
QString plainValue(const Json &value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_object())
        return u'{' + joinedValues(value, QStringLiteral(", "), true) + u'}';
    if (value.is_array())
        return u'[' + joinedValues(value, QStringLiteral(", "), false) + u']';
    return toQString(value.dump());
}

// The names the server gives the details, as words; a name outside the table is shown as it came.
const QHash<QString, QString> &metadataNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("amount"), QStringLiteral("Tutar")},
        {QStringLiteral("totalAmount"), QStringLiteral("Toplam Tutar")},
        {QStringLiteral("refundAmount"), QStringLiteral("İade Tutarı")},
        {QStringLiteral("currencyCode"), QStringLiteral("Para Birimi")},
        {QStringLiteral("accountName"), QStringLiteral("Cari")},
        {QStringLiteral("bankName"), QStringLiteral("Banka")},
        {QStringLiteral("code"), QStringLiteral("Kod")},
        {QStringLiteral("name"), QStringLiteral("Ad")},
        {QStringLiteral("title"), QStringLiteral("Başlık")},
        {QStringLiteral("recipient"), QStringLiteral("Alıcı")},
        {QStringLiteral("mode"), QStringLiteral("Çalışma Türü")},
        {QStringLiteral("status"), QStringLiteral("Durum")},
        {QStringLiteral("provider"), QStringLiteral("Sağlayıcı")},
        {QStringLiteral("reason"), QStringLiteral("Neden")},
        {QStringLiteral("result"), QStringLiteral("Sonuç")},
        {QStringLiteral("destination"), QStringLiteral("Hedef")},
        {QStringLiteral("accountId"), QStringLiteral("Cari No")},
        {QStringLiteral("runId"), QStringLiteral("Çalışma No")},
        {QStringLiteral("policyId"), QStringLiteral("Plan No")},
        {QStringLiteral("destinationId"), QStringLiteral("Hedef No")},
    };
    return names;
}

// Amounts are money in the details' own currency (TRY when they name none).
bool isAmountKey(const QString &key) { return key == u"amount" || key.endsWith(QStringLiteral("Amount")); }

// One detail as the reader should see it: money as money, a yes/no as "Evet"/"Hayır", a code of
// a known kind (a mode, a status) by its name, the rest in its plain form.
QString detailValue(const QString &key, const Json &value, const Json &metadata)
{
    if (isAmountKey(key) && panelReadNumber(value))
        return panelMoney(value, panelMapValue(metadata, {QStringLiteral("currencyCode")}, QStringLiteral("TRY")));
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    if (value.is_null())
        return QStringLiteral("-");
    if ((key == u"mode" || key == u"status" || key == u"destination") && value.is_string())
        return systemOpsStatusText(value);
    return plainValue(value);
}

} // namespace

QString auditUserText(const Json &event)
{
    const Json &user = jsonMember(event, "user");
    if (user.is_object()) {
        const QString name = trimmedText(jsonMember(user, "displayName"));
        const QString email = trimmedText(jsonMember(user, "email"));
        if (!name.isEmpty() && !email.isEmpty())
            return name + QStringLiteral(" • ") + email;
        if (!name.isEmpty() || !email.isEmpty())
            return name.isEmpty() ? email : name;
    }
    const Json &userId = jsonMember(event, "userId");
    // Events of the system itself carry no acting user at all.
    if (userId.is_null())
        return QStringLiteral("Sistem işlemi");
    const QString id = trimmedText(userId);
    return QStringLiteral("Kullanıcı: ") + (id.isEmpty() ? QStringLiteral("-") : id);
}

QString auditMetadataText(const Json &event)
{
    const Json &metadata = jsonMember(event, "metadata");
    if (metadata.is_object()) {
        QStringList parts;
        for (auto it = metadata.begin(); it != metadata.end(); ++it) {
            const QString key = toQString(it.key());
            parts.append(metadataNames().value(key, key) + QStringLiteral(": ") + detailValue(key, *it, metadata));
        }
        return parts.join(QStringLiteral(" • "));
    }
    const QString text = trimmedText(metadata);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

std::vector<SmartTableColumn> auditLogColumns()
{
    const auto column = [](const char *key, const char *label, qreal width, bool filterable,
                           std::function<QString(const Json &)> value) {
        SmartTableColumn c;
        c.key = QString::fromLatin1(key);
        c.label = QString::fromUtf8(label);
        c.value = std::move(value);
        c.width = width;
        c.sortable = true;
        c.filterable = filterable;
        return c;
    };
    std::vector<SmartTableColumn> columns{
        column("action", "İşlem", 205, true,
               [](const Json &row) { return systemOpsCodeText(systemOpsAuditActions(), jsonMember(row, "action")); }),
        column("entity", "Kayıt Türü", 175, true,
               [](const Json &row) { return systemOpsCodeText(systemOpsEntities(), jsonMember(row, "entityType")); }),
        column("user", "Kullanıcı", 265, false, &auditUserText),
        column("date", "Tarih", 145, false, [](const Json &row) { return panelDate(jsonMember(row, "createdAt")); }),
        column("metadata", "Detay", 360, false, &auditMetadataText),
    };
    // The date is never cut ("31.01.2025 0…"); the details give way first on a narrow screen, so
    // the action, the record type and the user stay whole.
    columns[3].kind = SmartColumnKind::Date;
    columns[4].foldRank = 1;
    return columns;
}

AuditLogContent auditLogContent(bool loading, bool hasEvents)
{
    ModuleListRead read;
    read.loading = loading;
    return auditLogContentOf(moduleListState(read, hasEvents, ModuleListPolicy()));
}

AuditLogContent auditLogContentOf(ModuleListState state)
{
    switch (state) {
    case ModuleListState::Loading:
        return AuditLogContent::Loading;
    case ModuleListState::Rows:
        return AuditLogContent::Table;
    case ModuleListState::Error:
    case ModuleListState::Empty:
        break;
    }
    return AuditLogContent::Empty;
}

} // namespace korvane
