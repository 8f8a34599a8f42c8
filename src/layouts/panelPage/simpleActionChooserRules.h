#pragma once

// The answers of the one-question chooser, step by step, from the user's rights.

#include "core/json.h"
#include "core/rowStore.h"

#include <QString>

#include <functional>
#include <vector>

namespace korvane {

enum class ChooserStep { first, doSomething, lookAtSomething };

struct ChooserChoice
{
    QString id; // "new_invoice", "new_account", "new_product", "stock_movement" or "open:" + module key
    QString title;
    QString subtitle;
    QString icon; // Material icon name
};

struct ChooserHeading
{
    QString title;
    QString text;
    bool backButton = false; // a back arrow ("Geri") instead of the close button ("Kapat")
};

// Whether a module is among those the user may open; whether the user holds a right.
using ChooserModuleCheck = std::function<bool(const QString &moduleKey)>;
using ChooserRightCheck = std::function<bool(const QString &permission)>;

// Without a company: the tools that work without one, always all of them.
std::vector<ChooserChoice> chooserToolChoices();
ChooserHeading chooserToolHeading();

ChooserHeading chooserHeading(ChooserStep step);
// The two large answers of the first step.
std::vector<ChooserChoice> chooserFirstChoices();
std::vector<ChooserChoice> chooserDoChoices(const ChooserModuleCheck &available, const ChooserRightCheck &hasRight);
std::vector<ChooserChoice> chooserLookChoices(const ChooserModuleCheck &available);

// An account counts as active with the status "ACTIVE", or with none.
bool chooserHasActiveAccount(JsonRows accounts);

} // namespace korvane
