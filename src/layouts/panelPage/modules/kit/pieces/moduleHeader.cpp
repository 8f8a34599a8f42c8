/*
 * Makes the widgets at the top of a module screen: the buttons at the header's end and the header
 * itself. The button builders return an unparented box with pointers to the buttons inside it, and
 * moduleHeader passes such a box on to the header it creates. The header's wording is decided by
 * moduleHeaderTexts; here the result is only turned into a glyph and a widget.
 */
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

QToolButton *moduleRefreshButton(const QString &objectName, const char *actionProperty, const QString &toolTip,
                                 const QColor &color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    // The property is a style hook: a sheet rule can select on it, so its name has to match the
    // one used in the screen's sheet.
    button->setProperty(actionProperty, true);
    button->setIcon(panelIcon(PanelIconKind::Refresh, color));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(toolTip);
    // The button carries an icon and no text, so a screen reader needs the name set explicitly.
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

ModuleHeaderActions moduleHeaderActions(const QString &refreshName, const QString &refreshTip,
                                        const QString &primaryText, const QIcon &primaryIcon,
                                        const QString &primaryName, std::function<void()> onPrimary,
                                        const char *refreshProperty)
{
    ModuleHeaderActions actions;
    // The box has no parent yet; until it is placed in a header or another widget, the caller is
    // responsible for it. Both buttons are its children and go with it.
    actions.box = new QWidget;
    auto *row = new QHBoxLayout(actions.box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The click is left unconnected, unlike the primary button's. The caller connects it, as
    // ModuleTabsScreen::startHeaderActions does.
    actions.refresh =
        moduleRefreshButton(refreshName, refreshProperty, refreshTip, QColor::fromRgba(tone::blue500), actions.box);
    row->addWidget(actions.refresh);
    actions.primary = new PanelPrimaryButton(primaryText, std::move(onPrimary), primaryIcon, {}, actions.box);
    actions.primary->setObjectName(primaryName);
    row->addWidget(actions.primary);
    return actions;
}

ModuleHeaderPair moduleHeaderPair(const ModuleHeaderAction &outlined, const ModuleHeaderAction &primary)
{
    ModuleHeaderPair pair;
    pair.box = new QWidget;
    auto *row = new QHBoxLayout(pair.box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    pair.outlined = new QPushButton(outlined.icon, outlined.text, pair.box);
    pair.outlined->setObjectName(outlined.objectName);
    pair.outlined->setProperty("panelButton", QStringLiteral("outlined"));
    // Keeps Enter in a surrounding dialog from pressing this button as its automatic default.
    pair.outlined->setAutoDefault(false);
    pair.outlined->setCursor(Qt::PointingHandCursor);
    // The box is the connection's context, so the handler is dropped when the box is destroyed.
    // The handler is copied from the const action, which the caller may then discard.
    QObject::connect(pair.outlined, &QPushButton::clicked, pair.box, outlined.onClicked);
    pair.primary = new PanelPrimaryButton(primary.text, primary.onClicked, primary.icon, {}, pair.box);
    pair.primary->setObjectName(primary.objectName);
    row->addWidget(pair.outlined);
    row->addWidget(pair.primary);
    return pair;
}

ModuleHeaderSpec moduleHeaderSpec(const QStringList &keys, const QString &title, const QString &text,
                                  WorkspaceGlyph fallbackGlyph, const QString &objectName, bool entryTexts)
{
    // Keys, title, text and the entryTexts flag go into the source, which moduleHeaderTexts reads;
    // the glyph and object name stay outside it because only moduleHeader uses them.
    ModuleHeaderSpec spec;
    spec.source.keys = keys;
    spec.source.title = title;
    spec.source.text = text;
    spec.source.entryTexts = entryTexts;
    spec.fallbackGlyph = fallbackGlyph;
    spec.objectName = objectName;
    return spec;
}

PanelModuleHeader *moduleHeader(const WorkspaceCore &core, const ModuleHeaderSpec &spec, QWidget *actions,
                                QWidget *parent, const Json &entry)
{
    // A null value, an empty object and anything that is not an object all count as no entry, and
    // the core's active module data is used instead.
    const bool given = entry.is_object() && !entry.empty();
    const ModuleHeaderTexts texts = moduleHeaderTexts(given ? entry : core.activeModuleData(), spec.source);
    // The icon name is empty when the entry belongs to another screen or names no icon; both cases
    // lead to the fallback glyph.
    const WorkspaceGlyph glyph = texts.icon.isEmpty() ? spec.fallbackGlyph : workspaceGlyphForName(texts.icon);
    auto *header = new PanelModuleHeader(workspaceGlyph(glyph, QColor::fromRgba(tone::blue500)), texts.title,
                                         texts.text, texts.note, actions, parent);
    header->setObjectName(spec.objectName);
    return header;
}

} // namespace korvane
