#pragma once

namespace orlenza {

// The one line a program prints when Qt finds no window system that it can use, saying what to
// do instead.
const char *missingWindowSystemHint();

// Takes the status of the program's event loop once it is over and gives it back for main() to
// return, unless the program has to end there and then.
int afterEventLoop(int status);

} // namespace orlenza
