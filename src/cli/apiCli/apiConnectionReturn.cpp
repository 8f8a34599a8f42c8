// The connection coming back: an offline period ends when the server answers again, and its end
// is told once, when the pass or the background read that found the server is over. Going online
// by itself is no event: screens read again on the return, not on every change of the state.
#include "cli/apiCli/apiController.h"

namespace korvane {

void ApiController::noteOfflineStateChanged()
{
    if (isOffline.get())
        m_offlinePeriods = m_returnsTold + 1;
}

void ApiController::tellIfConnectionRegained()
{
    if (m_closed || isOffline.get() || m_offlinePeriods == m_returnsTold)
        return;
    m_returnsTold = m_offlinePeriods;
    connectionRegained.set(connectionRegained.get() + 1);
}

} // namespace korvane
