// Writing plain field-run level files from their sources.
#include "tools/level/RecordSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/common/LittleEndian.h"
#include "tools/level/SourceWords.h"

namespace tools::level {

namespace {

constexpr size_t kMaxText = 127;

bool ToLong(const std::string& word, long long iMin, long long iMax, long long* pOut) {
    if (word.empty()) return false;
    char* pEnd = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &pEnd, 10);
    if (*pEnd != '\0' || errno == ERANGE || v < iMin || v > iMax) return false;
    *pOut = v;
    return true;
}

bool IsLetters(const std::string& word) {
    return !word.empty() && word.find_first_not_of("sifb") == std::string::npos;
}

bool WriteField(char cLetter, const std::string& word, std::vector<uint8_t>* pOut, std::string* pError) {
    long long iValue = 0;
    float fValue = 0.0f;
    switch (cLetter) {
        case 'i':
            if (!ToLong(word, INT32_MIN, INT32_MAX, &iValue)) break;
            AppendWord(pOut, uint32_t(int32_t(iValue)));
            return true;
        case 'b':
            if (!ToLong(word, 0, 255, &iValue)) break;
            pOut->push_back(uint8_t(iValue));
            return true;
        case 'f': {
            if (!ToFloat(word, &fValue)) break;
            uint32_t u = 0;
            std::memcpy(&u, &fValue, 4);
            AppendWord(pOut, u);
            return true;
        }
        default:  // 's'
            if (word.size() > kMaxText || word.find('\0') != std::string::npos) {
                *pError = "a text longer than 127 characters";
                return false;
            }
            pOut->insert(pOut->end(), word.begin(), word.end());
            pOut->push_back(0);
            return true;
    }
    *pError = std::string("'") + word + "' is not a value of letter " + cLetter;
    return false;
}

bool WriteLine(const std::vector<std::string>& words, std::vector<uint8_t>* pOut, std::string* pError) {
    const std::string& keyword = words[0];
    if (keyword == "header") {
        if (words.size() != 2 || words[1].size() != 8) {
            *pError = "header takes one word of 8 characters";
            return false;
        }
        pOut->insert(pOut->end(), words[1].begin(), words[1].end());
        return true;
    }
    if (!IsLetters(keyword)) {
        *pError = "unknown keyword '" + keyword + "'";
        return false;
    }
    if (words.size() != keyword.size() + 1) {
        *pError = "'" + keyword + "' takes " + std::to_string(keyword.size()) + " values";
        return false;
    }
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (!WriteField(keyword[i], words[i + 1], pOut, pError)) return false;
    }
    return true;
}

}  // namespace

bool WriteRecordFile(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    pOut->clear();
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    int iLine = 0;
    while (std::getline(lines, line)) {
        ++iLine;
        std::string error;
        if (!SplitWords(line, &words, &error) || (!words.empty() && !WriteLine(words, pOut, &error))) {
            *pError = "line " + std::to_string(iLine) + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace tools::level
