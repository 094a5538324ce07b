// The words of a readable level source line, and their numbers.
#include "tools/level/SourceWords.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace tools::level {

// Cuts source text into lines and words and reads words as numbers, taking a word whole or not at
// all. ForEachSourceLine drives the work: it passes each line through SplitWords and hands the
// words to a handler, which may use the number readers. Those only return false, so the handler
// words the message and the line number is added in one place.
bool SplitWords(const std::string& line, std::vector<std::string>* pWords, std::string* pError) {
    pWords->clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quote counts only at the start of a word and has no escape. For "" the closing
            // quote is at i + 1, which gives an empty word.
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                *pError = "unclosed quote";
                return false;
            }
            pWords->push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            pWords->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool ToFloat(const std::string& word, float* pOut) {
    if (word.empty()) return false;
    char* pEnd = nullptr;
    errno = 0;
    const float f = std::strtof(word.c_str(), &pEnd);
    // If nothing could be read, pEnd stays at the start of the word, so this test refuses both
    // "abc" and "1.5x"; 1e50 fails through ERANGE.
    if (*pEnd != '\0' || errno == ERANGE) return false;
    *pOut = f;
    return true;
}

bool ToInteger(const std::string& word, long long lo, long long hi, long long* pOut, int iBase) {
    if (word.empty()) return false;
    char* pEnd = nullptr;
    errno = 0;
    // Base 0 also takes a leading 0 as octal: 010 is 8 there, but 10 in base 10.
    const long long v = std::strtoll(word.c_str(), &pEnd, iBase);
    if (*pEnd != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    *pOut = v;
    return true;
}

bool ToInt32(const std::string& word, int32_t* pOut) {
    long long v = 0;
    if (!ToInteger(word, INT32_MIN, INT32_MAX, &v)) return false;
    *pOut = int32_t(v);
    return true;
}

bool ForEachSourceLine(const std::string& text, const TLineHandler& handler, std::string* pError) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    int iLine = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number matches the one an editor shows.
        ++iLine;
        std::string error;
        if (!SplitWords(line, &words, &error) || (!words.empty() && !handler(words, &error))) {
            *pError = "line " + std::to_string(iLine) + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace tools::level
