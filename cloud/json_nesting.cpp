/*
 * Counts the brackets open outside strings and stops at the first one past the limit.
 */
#include "cloud/json_nesting.h"

namespace pelorin::cloud {

bool jsonNestingWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    JsonStringScan strings;
    for (const char c : text) {
        if (strings.insideString(c))
            continue;
        switch (c) {
        case '"':
            strings.open();
            break;
        case '[':
        case '{':
            // With maxDepth 2, "[[1]]" passes, while "[[[" fails at its third bracket and the rest
            // is not read.
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // Unbalanced closers are the parser's business; they never deepen anything.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace pelorin::cloud
