// orlenza-cli's answer to what takes more than the calculation; the hand-over itself is each
// platform's (handoff_posix.cpp, handoff_windows.cpp).
#include "simulation.h"

namespace cli {

int answerOrHandOver(const Request &request, std::FILE *out, std::FILE *err)
{
    if (request.task == Task::Pattern)
        return analysePattern(request, out, err);
    return handOverToSimulator(request, out, err);
}

} // namespace cli
