// The feed window's language, for the panels that take it: the window's own declaration where it
// is there, this one until then.
#pragma once

#if __has_include("feed_texts.h")
#include "feed_texts.h"
#else
namespace orlenza::feed {
enum class Language { Italian, English };
} // namespace orlenza::feed
#endif
