#include "run.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace cli {
namespace {

UINT consoleCodePage = 0;

void restoreConsoleCodePage()
{
    SetConsoleOutputCP(consoleCodePage);
}

} // namespace

void prepareStandardStreams()
{
    // A stream that Windows started without a handle; NUL opened for reading refuses writes.
    for (const int stream : {0, 1, 2}) {
        if (_get_osfhandle(stream) < 0) {
            const int held = _open("NUL", _O_RDONLY | _O_NOINHERIT);
            if (held >= 0 && held != stream) {
                _dup2(held, stream);
                _close(held);
            }
        }
    }
    // Text mode would end the data's lines with CR LF: CSV, JSON and the table are the bytes
    // they are on Linux. Messages keep Windows' line ends.
    _setmode(_fileno(stdout), _O_BINARY);
    // File names and separators are UTF-8 (the program's manifest makes it the code page): a
    // console shows them so while the program runs, and gets its own code page back after.
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0)
        std::atexit(restoreConsoleCodePage);
}

} // namespace cli
