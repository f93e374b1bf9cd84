// The writers' toolbox, which the command line shares with the feed window's writers.
#pragma once

#include "text_layout.h"

namespace cli {

using answer::appendTableLine;
using answer::decimals;
using answer::listed;
using answer::megahertz;
using answer::padLeft;
using answer::padRight;
using answer::problemsJoined;
using answer::s11Decibels;
using answer::twoColumns;
using answer::width;

} // namespace cli
