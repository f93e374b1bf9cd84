// The files a simulation reads and writes, kept apart before the run: an output that is an input
// would replace what the run reads, and two outputs that are one file would leave only one.
#pragma once

#include "request.h"

namespace cli {

// A usage error where an output of the request is the same file as its measurement, as another
// output or as a standard stream written to a file, or lies in the folder of --keep: by device
// and inode where the file is there, by the path with its links resolved where it is not.
void requireFilesApart(const Request &request);

} // namespace cli
