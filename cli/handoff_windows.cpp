// What orlenza-cli does not answer itself needs the field solver and the plot, openEMS and
// PLplot, which have no Windows build yet: it says so, and no more.
#include "failure.h"
#include "simulation.h"

#include <algorithm>
#include <string>

namespace cli {

int handOverToSimulator(const Request &request, std::FILE *, std::FILE *)
{
    // The option that names the task, from the table of options.
    const auto naming = std::find_if(kOptionTasks.begin(),
                                     kOptionTasks.end(),
                                     [&](const OptionTasks &row) {
                                         return row.names == request.task;
                                     });
    const std::string option = naming != kOptionTasks.end() ? std::string(naming->name)
                                                            : "--simulate";
    throw Failure{kEngineMissing,
                  option
                          + " needs openEMS and PLplot, which orlenza for Windows does not have "
                            "yet: simulations, tunings, trims and their plots run on Linux"};
}

} // namespace cli
