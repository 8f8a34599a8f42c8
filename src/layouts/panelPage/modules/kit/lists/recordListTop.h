#pragma once

// The top of a record list screen whose managers open new records: the header with "Yenile" and
// the create button, shown only while the user may create, and a filter card of dropdowns whose
// choices are only recorded until "Filtrele" reads with them.

#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace korvane {

class ModuleListScreen;
class PanelCard;

struct RecordListHeaderSpec
{
    QString refreshName;
    QString createText;
    QIcon createIcon;
    QString createName;
    ModuleHeaderSpec header;
    QString refreshTip = QStringLiteral("Yenile");
};

struct RecordListHeader
{
    PanelModuleHeader *header = nullptr;
    QToolButton *refresh = nullptr;
    PanelPrimaryButton *create = nullptr;
};

// Sets `screen`'s header: "Yenile" runs `onRefresh`, the create button runs `onCreate` and shows
// only while `canCreate` says so.
RecordListHeader setRecordListHeader(ModuleListScreen &screen, const RecordListHeaderSpec &spec,
                                     std::function<void()> onRefresh, std::function<void()> onCreate,
                                     std::function<bool()> canCreate);

// One dropdown of a filter card, `width` wide; a choice is recorded in `*value`.
struct FilterDropdown
{
    QString label;
    std::vector<FormChoice> choices;
    QString objectName;
    int width = 0;
    std::optional<QString> *value = nullptr;
};

struct DropdownFilter
{
    PanelCard *card = nullptr;
    std::vector<QComboBox *> combos;
    QPushButton *apply = nullptr;
};

// The dropdowns in a row, then "Filtrele" (named `applyName`), which runs `onApply`.
DropdownFilter dropdownFilterCard(const QString &cardName, const std::vector<FilterDropdown> &dropdowns,
                                  const QString &applyName, std::function<void()> onApply, QWidget *parent);

} // namespace korvane
