#pragma once

#include <string_view>

namespace pelorin::cloud {

// Request bodies whose arrays or objects nest deeper than this are refused before anything
// parses them: far above what Pelorin sends, and low enough that no copy, walk or print of a
// parsed value can run a worker thread out of stack or hold it for long.
inline constexpr int maxJsonNesting = 64;

// Where a one-pass scan of JSON text stands with respect to strings. A scan hands every
// character to insideString first and looks at it itself only when that says false; it calls
// open() at a quote outside a string.
struct JsonStringScan {
    bool inString = false;
    bool escaped = false;

    void open() { inString = true; }
    bool insideString(char c)
    {
        if (!inString)
            return false;
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            inString = false;
        return true;
    }
};

// True when no array or object of text opens more than maxDepth levels deep. Brackets inside
// JSON strings do not count; the text need not be valid JSON. One pass, no allocation.
bool jsonNestingWithin(std::string_view text, int maxDepth = maxJsonNesting);

} // namespace pelorin::cloud
