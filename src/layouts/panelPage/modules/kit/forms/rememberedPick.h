#pragma once

// A form's dropdowns that remember what the user picked: each pick is kept in the form's value,
// and the dropdowns are filled again, the pick still chosen where it is still offered, whenever a
// list behind them changes (the module's reads may still be arriving while the form is open).

#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace korvane {

class ObservableBase;

class RememberedPicks final : public QObject
{
public:
    // Entry: the dropdown offers a "no value" entry; None: it shows nothing until a value is chosen.
    enum class Empty { Entry, None };
    using Choices = std::function<std::vector<FormChoice>()>;

    explicit RememberedPicks(QObject *form);

    // `value` follows the user's pick in `combo` (then `picked` runs) and stays chosen over each
    // refill with `choices()`; a value no longer offered is dropped as the refill says.
    void add(QComboBox *combo, std::optional<QString> &value, Choices choices, Empty empty = Empty::Entry,
             std::function<void()> picked = {});
    // The same, the value kept here: the form reads the pick from the dropdown (formComboValue).
    void add(QComboBox *combo, Choices choices, Empty empty = Empty::Entry, std::function<void()> picked = {});
    // Fills every dropdown now, and again whenever one of `lists` changes.
    void follow(std::initializer_list<ObservableBase *> lists);
    void refill();

private:
    struct Pick
    {
        QComboBox *combo;
        std::optional<QString> *value;
        Choices choices;
        Empty empty;
    };
    std::vector<Pick> m_picks;
    std::deque<std::optional<QString>> m_kept; // stays where it is as more are added
};

} // namespace korvane
