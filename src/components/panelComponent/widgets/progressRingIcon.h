#pragma once

#include <QIcon>

namespace korvane {

// The white three-quarter ring a filled button shows while its work runs, turned by `angle`
// degrees and `size` px across. The disabled mode keeps it white: such a button is disabled
// while it waits.
QIcon progressRingIcon(int angle, int size);

} // namespace korvane
