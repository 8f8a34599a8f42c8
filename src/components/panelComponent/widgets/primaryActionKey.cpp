#include "components/panelComponent/widgets/primaryActionKey.h"

#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"

namespace korvane {

namespace {

constexpr const char *kNamedPrimaryAction = "korvanePrimaryAction";

} // namespace

QString primaryActionToolTip(const QString &toolTip, const QString &label)
{
    const QString base = toolTip.trimmed().isEmpty() ? label.trimmed() : toolTip.trimmed();
    const QString suffix = QStringLiteral(" (") + kPrimaryActionKeys + QStringLiteral(")");
    if (base.endsWith(suffix))
        return base;
    return base + suffix;
}

PanelPrimaryButton *headerPrimaryAction(const PanelModuleHeader *header)
{
    if (!header || !header->actions())
        return nullptr;
    // The first filled one is the screen's own ("Yeni İş Emri" before "Yeni Vardiya"); hidden
    // ones count too, since a screen may show its action only once the rights are read.
    const QList<PanelPrimaryButton *> buttons = header->actions()->findChildren<PanelPrimaryButton *>();
    return buttons.isEmpty() ? nullptr : buttons.first();
}

void markHeaderPrimaryAction(PanelModuleHeader *header)
{
    if (PanelPrimaryButton *button = headerPrimaryAction(header))
        button->setToolTip(primaryActionToolTip(button->toolTip(), button->label()));
}

void namePrimaryAction(PanelPrimaryButton *button)
{
    if (!button)
        return;
    button->setProperty(kNamedPrimaryAction, true);
    button->setToolTip(primaryActionToolTip(button->toolTip(), button->label()));
}

PanelPrimaryButton *shownPrimaryAction(const QWidget *root)
{
    if (!root)
        return nullptr;
    // A tab's own action is pressed only while its tab shows; the others fall back to the header.
    for (PanelPrimaryButton *button : root->findChildren<PanelPrimaryButton *>())
        if (button->property(kNamedPrimaryAction).toBool() && button->isVisible() && button->isEnabled())
            return button;
    for (const PanelModuleHeader *header : root->findChildren<PanelModuleHeader *>())
        if (header->isVisible())
            if (PanelPrimaryButton *button = headerPrimaryAction(header);
                button && button->isVisible() && button->isEnabled())
                return button;
    return nullptr;
}

} // namespace korvane
