#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the audit log screen, apart from the widgets: who did it, what the details
// read, the table's columns and which of loading, table or empty the screen shows.

#include "components/panelComponent/rules/smartTableModel.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <vector>

namespace korvane {

// "Ad • e-posta" from the `user` map (either alone when the other is blank); without a usable
// map "Sistem işlemi" when no `userId` is there, else "Kullanıcı: " and the identifier.
QString auditUserText(const Json &event);

// The `metadata` map as "name: value" entries joined with " • " in the map's order (an empty map
// gives an empty cell), names and codes as words and amounts as money ("Tutar: ₺4.887,71",
// "Çalışma Türü: Gerçek Yedek"); anything else trimmed, "-" when missing or blank.
QString auditMetadataText(const Json &event);

// İşlem, Kayıt Türü, Kullanıcı, Tarih, Detay: each sorts by the text it shows.
std::vector<SmartTableColumn> auditLogColumns();

enum class AuditLogContent { Loading, Table, Empty };
// A reload over rows already shown keeps the table; only a first load shows the loading state.
AuditLogContent auditLogContent(bool loading, bool hasEvents);
// The list screen's state as this screen names it (it has no error state of its own).
AuditLogContent auditLogContentOf(ModuleListState state);

// The five filter fields as typed; the controller trims them and leaves out the blank ones.
struct AuditLogFilters
{
    QString q;
    QString action;
    QString entityType;
    QString from;
    QString to;
};

} // namespace korvane
