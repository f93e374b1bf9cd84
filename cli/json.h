// JSON as the command line writes it, with the feed window: the library's object and its text.
#pragma once

#include "json_text.h"

namespace cli {

using answer::Json;
using answer::jsonText;
using answer::kIndent;

} // namespace cli
