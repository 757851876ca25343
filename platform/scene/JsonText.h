#pragma once
// Parsing of the game's JSON files (scenes, scene lists, input scripts) into a document. Every
// problem found while reading the text is returned as "FILE: line L, column C: PATH: what", so a
// designer sees where it is both in the editor and in the document:
//   - syntax errors;
//   - numbers too large for a double ("1e400" would become infinite);
//   - a key given twice in one object (the first value would be lost without a word);
//   - nesting deeper than kMaxJsonDepth arrays and objects. No file of ours comes near it; the
//     bound keeps a hostile file from running every later walk of the document out of stack.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace isles {

inline constexpr int kMaxJsonDepth = 200;

// Returns false, with one message in `errors`, when the text is not a good document.
bool ParseJsonText(const std::string& text, const std::string& sourceName, nlohmann::json& out,
                   std::vector<std::string>& errors);

// "line L, column C" of a byte offset (lines and columns from 1).
std::string LineAndColumn(const std::string& text, size_t offset);

}  // namespace isles
