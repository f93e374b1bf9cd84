#include "window_system.h"

namespace orlenza {

// Qt's Windows platform is linked into the program, so only a desktop that refuses a window
// (a service's session, say) leaves the program without one.
const char *missingWindowSystemHint()
{
    return "orlenza: Windows did not let the program open a window: start it from the desktop";
}

int afterEventLoop(int status)
{
    return status;
}

} // namespace orlenza
