/*
 * Fills closed standard descriptors with /dev/null, so that a file opened later cannot take the
 * number of one.
 */
#include "run.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace cli {

void prepareStandardStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held != stream && held >= 0)
                close(held);
        }
    }
}

} // namespace cli
