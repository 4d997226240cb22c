#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Where each object and array of a json document ends, in the order they open: what lets a
// reader step over a value whole, to read an object's members in an order of its own.
struct JsonContainer {
    // The offset just past the closing bracket.
    std::uint32_t end;
    // How many containers open before that bracket, this one and those inside it included:
    // the index of the next one.
    std::uint32_t after;
};

// Checks that `text` (under 4 GB) is one json object or array, after an optional UTF-8
// byte-order mark, with only blanks after it. The rules are those of the import's earlier
// reader, so that exactly the same documents pass: strings of valid UTF-8 with no overlong
// forms or encoded surrogates, control characters allowed in them; an unknown escape stands
// for its byte; at most 1024 levels. Throws ToolError "line N: not valid json: reason".
std::vector<JsonContainer> JsonLayout(std::string_view text);
