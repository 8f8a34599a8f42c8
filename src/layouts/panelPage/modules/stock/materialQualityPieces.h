#pragma once

// What the material usage and quality screens share: their glyphs, and the question a usage's
// reversal puts through the screen's prompter.

#include "layouts/panelPage/modules/kit/moduleListScreen.h"

#include <QColor>
#include <QIcon>

#include <functional>
#include <optional>

namespace korvane {

struct TextPromptRequest;

// The two-choice filter card of the usage and quality screens, added under the screen's header:
// choosing only records the value into `first` or `second`; "Filtrele" runs `onApply`.
ModuleChoiceFilter addRecordedChoiceFilter(ModuleListScreen *screen, const ModuleChoiceFilterSpec &spec,
                                           std::optional<QString> *first, std::optional<QString> *second,
                                           std::function<void()> onApply);

enum class MaterialQualityGlyph { Recycle, Sweep, Tool, Verified };
QIcon materialQualityGlyph(MaterialQualityGlyph glyph, const QColor &color);

// The orange of scrap.
QColor materialScrapOrange();

// "Fire / Sarf Kaydını Geri Al" with its note, the field "Geri alma nedeni *" and "Geri Al",
// which gives back whatever was written: the length is checked after it.
TextPromptRequest materialUsageReversePrompt();

} // namespace korvane
