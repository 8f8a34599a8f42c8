#pragma once

// The top of every module screen: the header built from the module's catalogue entry and the
// buttons beside it (refresh, and one filled action).

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

namespace korvane {

enum class WorkspaceGlyph;

// A header's refresh button: the refresh glyph in `color`, read out as its tool tip, styled by
// the screen's `actionProperty` rule.
QToolButton *moduleRefreshButton(const QString &objectName, const char *actionProperty, const QString &toolTip,
                                 const QColor &color, QWidget *parent);

// The right end of a screen's header: the refresh icon button (`refreshName`, read out as
// `refreshTip`) and, after it, one filled button that runs `onPrimary`.
struct ModuleHeaderActions
{
    QWidget *box = nullptr;
    QToolButton *refresh = nullptr;
    PanelPrimaryButton *primary = nullptr;
};
ModuleHeaderActions moduleHeaderActions(const QString &refreshName, const QString &refreshTip,
                                        const QString &primaryText, const QIcon &primaryIcon,
                                        const QString &primaryName, std::function<void()> onPrimary,
                                        const char *refreshProperty = "accountingAction");

// The right end of a header with two actions and no refresh: an outlined button, then a filled
// one (a secondary record and the main one, as "Yeni Terminal" and "Yeni Satış").
struct ModuleHeaderAction
{
    QString text;
    QIcon icon;
    QString objectName;
    std::function<void()> onClicked;
};
struct ModuleHeaderPair
{
    QWidget *box = nullptr;
    QPushButton *outlined = nullptr;
    PanelPrimaryButton *primary = nullptr;
};
ModuleHeaderPair moduleHeaderPair(const ModuleHeaderAction &outlined, const ModuleHeaderAction &primary);

// What a screen's header shows and what it is called.
struct ModuleHeaderSpec
{
    ModuleHeaderSource source;
    WorkspaceGlyph fallbackGlyph{};
    QString objectName;
};
// The header of the screen of `keys` with its own title and text (the entry's first with
// `entryTexts`).
ModuleHeaderSpec moduleHeaderSpec(const QStringList &keys, const QString &title, const QString &text,
                                  WorkspaceGlyph fallbackGlyph, const QString &objectName, bool entryTexts = false);

// The header over `entry` (the catalogue entry of the open module when `entry` is empty): the
// entry's icon when it is the screen's own (else the fallback glyph), the texts as
// `moduleHeaderTexts` gives them, and `actions` at the end.
PanelModuleHeader *moduleHeader(const WorkspaceCore &core, const ModuleHeaderSpec &spec, QWidget *actions,
                                QWidget *parent, const Json &entry = Json());

} // namespace korvane
