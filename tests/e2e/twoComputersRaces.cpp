#include "twoComputersRun.h"

#include <algorithm>

// What the judgement of a run tells apart from a fault with both passes at once: the races no
// client can see, which only the server could close.

namespace korvane::test {

int TwoComputersRun::computerOf(const ProxyPassage &passage) const
{
    for (const Computer *c : {&m_a, &m_b})
        if (c->api->accessToken() && passage.authorization == "Bearer " + c->api->accessToken()->toUtf8())
            return c->index;
    return -1;
}

// A draft's check before its replay is a read before a send that carries no version: with both
// passes at once, the other computer's edit may reach the server between the two, and no client
// can see it. That, and only that, is told apart: the value went over was set by the other
// computer's draft edit, itself checked, which the server applied after this computer's last
// read of the draft while coming back, and before this send.
bool TwoComputersRun::checkThenSendRace(const Change &change, const std::string &field) const
{
    if (!m_options.passesAtOnce || !m_options.rules.checkVersionBeforeReplay || change.kind != Change::DraftEdit
        || !change.checkReadServed)
        return false;
    const auto setter = m_setBy.find({change.path, field});
    if (setter == m_setBy.end())
        return false;
    const Change &other = m_changes.at(setter->second);
    return other.kind == Change::DraftEdit && other.computer != change.computer && other.checkReadServed
           && other.appliedServed > change.checkReadServed;
}

// The rule for an edit refused for a changed record: sent once more on the new version,
// a second refusal is a conflict. With both passes at once, the other computer may change the
// record between the first refusal and that retry. That, and only that, is told apart: the edit's
// first send and its retry (its key derived from the first) were both refused, and the server
// carried out a change of the other computer to that account between the two.
bool TwoComputersRun::retryRefusedInARace(const Change &change) const
{
    if (!m_options.passesAtOnce || !m_options.rules.retryUntouchedFields || change.kind != Change::AccountEdit
        || change.key.isEmpty())
        return false;
    int refused = 0;      // served order of the first refusal
    int refusedAgain = 0; // and of the retry's
    for (const ProxyPassage &p : m_proxy.passages()) {
        const auto served = m_servedOrder.find(p.order);
        if (p.status != 409 || served == m_servedOrder.end())
            continue;
        const QString key = QString::fromUtf8(p.idempotencyKey);
        if (key == change.key && !refused)
            refused = served->second;
        else if (key.startsWith(change.key + QStringLiteral("-v")) && refused && served->second > refused)
            refusedAgain = served->second;
    }
    if (!refusedAgain)
        return false;
    const auto changes = m_accountChanges.find(change.path.section(u'/', -1));
    if (changes == m_accountChanges.end())
        return false;
    return std::any_of(changes->second.begin(), changes->second.end(), [&](const std::pair<int, int> &other) {
        return other.second != change.computer && other.first > refused && other.first < refusedAgain;
    });
}

} // namespace korvane::test
