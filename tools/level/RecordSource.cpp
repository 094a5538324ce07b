// Writing plain field-run level files from their sources.
#include "tools/level/RecordSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/common/LittleEndian.h"
#include "tools/level/SourceWords.h"

namespace tools::level {

namespace {

// Writes record files straight from their source lines, with no structure in between.
// WriteRecordFile hands each line to WriteLine, which splits it into groups of type letters and
// values, and WriteField checks and appends each value. The bytes therefore stand in the file
// exactly in source order.
constexpr size_t kMaxText = 127;

bool ToLong(const std::string& word, long long iMin, long long iMax, long long* pOut) {
    // strtoll finds no digits in an empty word and returns 0 with the end pointer on the
    // terminator, which would pass below as a valid 0.
    if (word.empty()) return false;
    char* pEnd = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &pEnd, 10);
    if (*pEnd != '\0' || errno == ERANGE || v < iMin || v > iMax) return false;
    *pOut = v;
    return true;
}

bool IsLetters(const std::string& word) { return !word.empty() && word.find_first_not_of("sifb") == std::string::npos; }

// A case that succeeds returns at once; a break means the word did not fit its letter and leads to
// the shared message at the end.
bool WriteField(char cLetter, const std::string& word, std::vector<uint8_t>* pOut, std::string* pError) {
    long long iValue = 0;
    float fValue = 0.0f;
    switch (cLetter) {
        case 'i':
            if (!ToLong(word, INT32_MIN, INT32_MAX, &iValue)) break;
            AppendWord(pOut, uint32_t(int32_t(iValue)));
            return true;
        case 'b':
            // Any byte value is accepted, not just 0 and 1.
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
    // Groups of letters and their values, one after another.
    for (size_t k = 0; k < words.size();) {
        const std::string& letters = words[k];
        if (!IsLetters(letters)) {
            *pError = "unknown keyword '" + letters + "'";
            return false;
        }
        // The sum is the index of the group's last value, so it must lie below the word count.
        if (k + letters.size() >= words.size()) {
            *pError = "'" + letters + "' takes " + std::to_string(letters.size()) + " values";
            return false;
        }
        for (size_t i = 0; i < letters.size(); ++i) {
            if (!WriteField(letters[i], words[k + 1 + i], pOut, pError)) return false;
        }
        // Steps over the letters and their values. In "sif a 1 2.5 b 7" the first group starts at
        // 0, the next at 4, and k = 6 ends the loop.
        k += letters.size() + 1;
    }
    return true;
}

}  // namespace

bool WriteRecordFile(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError) {
    // Lines append directly to *pOut, so after a failure it holds the bytes written up to that
    // point.
    pOut->clear();
    const auto handle = [&](const std::vector<std::string>& words, std::string* pLineError) {
        return WriteLine(words, pOut, pLineError);
    };
    return ForEachSourceLine(text, handle, pError);
}

}  // namespace tools::level
