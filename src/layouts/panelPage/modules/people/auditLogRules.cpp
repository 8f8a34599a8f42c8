#include "layouts/panelPage/modules/people/auditLogRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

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
    if (metadata.is_object())
        return joinedValues(metadata, QStringLiteral(" • "), true);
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
    return {
        column("action", "İşlem", 235, true,
               [](const Json &row) { return systemOpsCodeText(systemOpsAuditActions(), jsonMember(row, "action")); }),
        column("entity", "Kayıt Türü", 175, true,
               [](const Json &row) { return systemOpsCodeText(systemOpsEntities(), jsonMember(row, "entityType")); }),
        column("user", "Kullanıcı", 245, false, &auditUserText),
        column("date", "Tarih", 175, false, [](const Json &row) { return panelDate(jsonMember(row, "createdAt")); }),
        column("metadata", "Detay", 360, false, &auditMetadataText),
    };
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
