// State records: writing, reading and comparing.
#include "platform/replay/StateRecord.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace replay {

namespace {

// Keeps a state record as an ordered list of text fields, writes it as 'key = value' lines, reads
// it back and compares two records. Set trims both parts, and Parse stores through Set, so fields
// made in the program and fields read from a file have the same form and can be compared as text.
// FirstDifference walks both lists in step, so the order in which fields are added matters;
// SameValue loosens the comparison for positions only.
std::string Trim(const std::string& s) {
    const size_t uFirst = s.find_first_not_of(" \t\r");
    if (uFirst == std::string::npos) return "";
    const size_t uLast = s.find_last_not_of(" \t\r");
    return s.substr(uFirst, uLast - uFirst + 1);
}

// Goes by the end of the key, so 'position' and 'camera.position' both count. The size test comes
// first because the subtraction would wrap round for a shorter key.
bool IsPositionKey(const std::string& sKey) {
    static constexpr const char kSuffix[] = "position";
    constexpr size_t uLength = sizeof(kSuffix) - 1;
    return sKey.size() >= uLength && sKey.compare(sKey.size() - uLength, uLength, kSuffix) == 0;
}

// Three numbers, nothing else.
bool ReadPosition(const std::string& sValue, float afOut[3]) {
    std::istringstream in(sValue);
    for (int i = 0; i < 3; ++i) {
        if (!(in >> afOut[i]) || !std::isfinite(afOut[i])) return false;
    }
    std::string sRest;
    return !(in >> sRest);
}

bool SameValue(const std::string& sKey, const std::string& sA, const std::string& sB, float fTolerance) {
    if (sA == sB) return true;
    float afA[3];
    float afB[3];
    if (!IsPositionKey(sKey) || !ReadPosition(sA, afA) || !ReadPosition(sB, afB)) return false;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(afA[i] - afB[i]) <= fTolerance)) return false;
    return true;
}

}  // namespace

// Appends without looking for the key, so setting one twice keeps both and Find returns the first.
void CStateRecord::Set(const std::string& sKey, const std::string& sValue) {
    m_Fields.emplace_back(Trim(sKey), Trim(sValue));
}

void CStateRecord::SetPosition(const std::string& sKey, float fX, float fY, float fZ) {
    char acText[96];
    std::snprintf(acText, sizeof(acText), "%.2f %.2f %.2f", static_cast<double>(fX), static_cast<double>(fY),
                  static_cast<double>(fZ));
    Set(sKey, acText);
}

const std::string* CStateRecord::Find(const std::string& sKey) const {
    for (const auto& [key, value] : m_Fields)
        if (key == sKey) return &value;
    return nullptr;
}

std::string CStateRecord::ToText() const {
    std::string text = "# duskmere state record\n";
    for (const auto& [key, value] : m_Fields) text += key + (value.empty() ? " =\n" : " = " + value + "\n");
    return text;
}

bool CStateRecord::Parse(const std::string& text, std::string& sError) {
    m_Fields.clear();
    std::istringstream in(text);
    std::string sLine;
    int iLine = 0;
    while (std::getline(in, sLine)) {
        ++iLine;
        const std::string sTrimmed = Trim(sLine);
        if (sTrimmed.empty() || sTrimmed[0] == '#') continue;
        // Splits at the first '=', so 'a = b=c' gives key 'a' and value 'b=c', while '= 5' has an
        // empty key and is refused.
        const size_t uEquals = sTrimmed.find('=');
        if (uEquals == std::string::npos || Trim(sTrimmed.substr(0, uEquals)).empty()) {
            sError = "line " + std::to_string(iLine) + ": no 'key = value'";
            m_Fields.clear();
            return false;
        }
        Set(sTrimmed.substr(0, uEquals), sTrimmed.substr(uEquals + 1));
    }
    return true;
}

bool CStateRecord::Read(const std::string& sPath, std::string& sError) {
    std::ifstream in(sPath, std::ios::binary);
    if (!in) {
        sError = sPath + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (Parse(text, sError)) return true;
    sError = sPath + ": " + sError;
    return false;
}

bool CStateRecord::Write(const std::string& sPath, std::string& sError) const {
    // Written beside the target and renamed at the end, so a failed write doesn't leave a
    // half-written record under the real name.
    const std::string sTemporary = sPath + ".tmp";
    std::FILE* pFile = std::fopen(sTemporary.c_str(), "wb");
    if (pFile == nullptr) {
        sError = sPath + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    const std::string text = ToText();
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), pFile) == text.size();
    // Closed in a statement of its own so it happens even after a short write; its result counts
    // because buffered bytes may fail only here.
    const bool bClosed = std::fclose(pFile) == 0;
    if (!bWritten || !bClosed || std::rename(sTemporary.c_str(), sPath.c_str()) != 0) {
        sError = sPath + ": cannot be written (" + std::strerror(errno) + ")";
        std::remove(sTemporary.c_str());
        return false;
    }
    return true;
}

std::string CStateRecord::FirstDifference(const CStateRecord& reference, const CStateRecord& run, float fTolerance) {
    const size_t uCommon = std::min(reference.m_Fields.size(), run.m_Fields.size());
    for (size_t i = 0; i < uCommon; ++i) {
        const auto& [refKey, refValue] = reference.m_Fields[i];
        const auto& [runKey, runValue] = run.m_Fields[i];
        // Reference a, b, c against run a, c stops at index 1: the run has no b, so b is reported
        // missing. Reference a, c against run a, b, c stops there too, but the run does have c, so
        // the added b is reported.
        if (refKey != runKey) {
            // A field one side lacks: name the one that comes first.
            if (run.Find(refKey) == nullptr)
                return "'" + refKey + "': reference '" + refValue + "', missing in this run";
            return "'" + runKey + "': missing in the reference, this run '" + runValue + "'";
        }
        if (!SameValue(refKey, refValue, runValue, fTolerance))
            return "'" + refKey + "': reference '" + refValue + "', this run '" + runValue + "'";
    }
    // All shared places matched, so the longer list's first extra field is the difference.
    if (reference.m_Fields.size() > uCommon) {
        const auto& [key, value] = reference.m_Fields[uCommon];
        return "'" + key + "': reference '" + value + "', missing in this run";
    }
    if (run.m_Fields.size() > uCommon) {
        const auto& [key, value] = run.m_Fields[uCommon];
        return "'" + key + "': missing in the reference, this run '" + value + "'";
    }
    return "";
}

}  // namespace replay
