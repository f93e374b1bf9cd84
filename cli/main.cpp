// orlenza-cli: the window's calculation on the command line, with the mode check, bands, the can
// finder and sweeps. It reads no file: everything comes from its arguments.
#include "run.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // A standard stream that was closed keeps its number, held by a descriptor that refuses to
    // be written: writing the data fails as it should, and no file opened later takes its place.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held != stream && held >= 0)
                close(held);
        }
    }
    return cli::run(argc, argv, stdout, stderr);
}
