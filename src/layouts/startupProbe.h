#pragma once

class QApplication;

namespace korvane {

// Start-up measurement for bench/: with KORVANE_STARTUP_PROBE set (non-empty) the program
// prints one line "korvane-startup first-paint-ms=<ms since this call> rss-kb=<VmRSS>" on
// stdout once its first window has been painted, and quits. Without the variable nothing is
// installed and nothing changes.
void installStartupProbe(QApplication &app);

} // namespace korvane
