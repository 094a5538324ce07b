// The words of a readable level source line, and their numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools::level {

// Splits a line into words: blanks separate, "..." quotes; a word starting with "#" ends the line.
bool SplitWords(const std::string& line, std::vector<std::string>* pWords, std::string* pError);
// The whole word as a float; false for anything else or out of range.
bool ToFloat(const std::string& word, float* pOut);
// The whole word as an integer within [lo, hi], read in the base (0: decimal, or hex with "0x").
bool ToInteger(const std::string& word, long long lo, long long hi, long long* pOut, int iBase = 10);
// A decimal 32-bit integer; false for anything else or out of range.
bool ToInt32(const std::string& word, int32_t* pOut);
// Hands the words of each non-empty line to the handler; the first failure stops with
// "line N: <error>".
using TLineHandler = std::function<bool(const std::vector<std::string>& words, std::string* pError)>;
bool ForEachSourceLine(const std::string& text, const TLineHandler& handler, std::string* pError);

}  // namespace tools::level
