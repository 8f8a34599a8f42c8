/*
 * Keeps optional values and dropdowns in step both ways: a user's activation writes the value, and
 * a refill rebuilds the entries and hands the value back for selection.
 */
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"

#include "core/observable.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>

namespace korvane {

RememberedPicks::RememberedPicks(QObject *form) : QObject(form) {}

void RememberedPicks::add(QComboBox *combo, std::optional<QString> &value, Choices choices, Empty empty,
                          std::function<void()> picked)
{
    // `activated` comes only from user action, so refills never overwrite the value. It is
    // captured by reference and must outlive this connection.
    connect(combo, &QComboBox::activated, this, [combo, &value, picked = std::move(picked)] {
        value = formComboValue(combo);
        if (picked)
            picked();
    });
    m_picks.push_back(Pick{combo, &value, std::move(choices), empty});
}

void RememberedPicks::add(QComboBox *combo, Choices choices, Empty empty, std::function<void()> picked)
{
    add(combo, m_kept.emplace_back(), std::move(choices), empty, std::move(picked));
}

void RememberedPicks::follow(std::initializer_list<ObservableBase *> lists)
{
    for (ObservableBase *list : lists)
        connect(list, &ObservableBase::changed, this, &RememberedPicks::refill);
    // Lists that finished loading before this call may not signal again, so the first fill cannot
    // wait for them.
    refill();
}

void RememberedPicks::refill()
{
    for (const Pick &pick : m_picks) {
        if (pick.empty == Empty::Entry)
            formRefillChoices(pick.combo, pick.choices(), *pick.value);
        else
            formRefillUnchosen(pick.combo, pick.choices(), *pick.value);
    }
}

} // namespace korvane
