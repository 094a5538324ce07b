// Profile-file calls over whole-file reads and writes.
#include "platform/profile/ProfileFile.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win32 {

namespace {

// One line of a profile file. Untouched lines are written back as they were read.
struct SLine {
    enum EKind { E_OTHER, E_SECTION, E_KEY };
    EKind eKind = E_OTHER;
    std::string sRaw;
    std::string sName;   // section or key name, trimmed
    std::string sValue;  // key value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string FilePath(const char* szFileName) {
    std::string s(szFileName);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

SLine ParseLine(const std::string& raw) {
    SLine line;
    line.sRaw = raw;
    const std::string t = Trim(raw);
    if (t.empty() || t[0] == ';') return line;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        line.eKind = SLine::E_SECTION;
        line.sName = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    line.eKind = SLine::E_KEY;
    const size_t eq = t.find('=');
    line.sName = Trim(t.substr(0, eq));
    if (eq != std::string::npos) line.sValue = Trim(t.substr(eq + 1));
    return line;
}

// Reads every line of the file; false when it is not there or cannot be read.
bool ReadLines(const std::string& path, std::vector<SLine>* pLines) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        pLines->push_back(ParseLine(raw));
        start = end + 1;
    }
    return true;
}

bool WriteLines(const std::string& path, const std::vector<SLine>& lines) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const SLine& line : lines) out << line.sRaw << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

// Index of the first section of that name, or -1.
int FindSection(const std::vector<SLine>& lines, const char* szSection) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].eKind == SLine::E_SECTION && SameName(lines[i].sName, szSection)) return static_cast<int>(i);
    return -1;
}

// One past the section's last line (the next section's header, or the end).
size_t SectionEnd(const std::vector<SLine>& lines, int iSection) {
    size_t i = static_cast<size_t>(iSection) + 1;
    while (i < lines.size() && lines[i].eKind != SLine::E_SECTION) ++i;
    return i;
}

// Index of the first key of that name inside the section, or -1.
int FindKey(const std::vector<SLine>& lines, int iSection, const char* szKey) {
    const size_t end = SectionEnd(lines, iSection);
    for (size_t i = static_cast<size_t>(iSection) + 1; i < end; ++i)
        if (lines[i].eKind == SLine::E_KEY && SameName(lines[i].sName, szKey)) return static_cast<int>(i);
    return -1;
}

// One pair of matching quotes around a value is not part of it.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) return s.substr(1, s.size() - 2);
    return s;
}

DWORD CopyValue(const std::string& value, char* pOut, DWORD nSize) {
    if (pOut == nullptr || nSize == 0) return 0;
    size_t n = value.size();
    if (n > nSize - 1) n = nSize - 1;
    std::memcpy(pOut, value.data(), n);
    pOut[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies names as NUL-ended strings followed by one more NUL; a list that does
// not fit is cut and ends with two NULs (nSize - 2 is then returned).
DWORD CopyList(const std::vector<std::string>& names, char* pOut, DWORD nSize) {
    if (pOut == nullptr || nSize == 0) return 0;
    if (nSize == 1) {
        pOut[0] = '\0';
        return 0;
    }
    size_t pos = 0;
    for (const std::string& name : names) {
        if (pos + name.size() + 1 > nSize - 1) {
            const size_t room = nSize - 2 - pos;
            std::memcpy(pOut + pos, name.data(), room);
            pOut[nSize - 2] = '\0';
            pOut[nSize - 1] = '\0';
            return nSize - 2;
        }
        std::memcpy(pOut + pos, name.data(), name.size());
        pos += name.size();
        pOut[pos++] = '\0';
    }
    pOut[pos] = '\0';
    if (pos == 0 && nSize > 1) pOut[1] = '\0';
    return static_cast<DWORD>(pos);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* szSection, const char* szKey, const char* szDefault, char* pReturned,
                               DWORD nSize, const char* szFileName) {
    std::vector<SLine> lines;
    if (szFileName != nullptr) ReadLines(FilePath(szFileName), &lines);

    if (szSection == nullptr) {
        std::vector<std::string> names;
        for (const SLine& line : lines)
            if (line.eKind == SLine::E_SECTION) names.push_back(line.sName);
        return CopyList(names, pReturned, nSize);
    }
    const int iSection = FindSection(lines, szSection);
    if (szKey == nullptr) {
        std::vector<std::string> names;
        if (iSection >= 0) {
            const size_t end = SectionEnd(lines, iSection);
            for (size_t i = static_cast<size_t>(iSection) + 1; i < end; ++i)
                if (lines[i].eKind == SLine::E_KEY) names.push_back(lines[i].sName);
        }
        return CopyList(names, pReturned, nSize);
    }
    const int iKey = iSection >= 0 ? FindKey(lines, iSection, szKey) : -1;
    if (iKey >= 0) return CopyValue(Unquote(lines[static_cast<size_t>(iKey)].sValue), pReturned, nSize);

    std::string def = szDefault != nullptr ? szDefault : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();
    return CopyValue(def, pReturned, nSize);
}

UINT GetPrivateProfileIntA(const char* szSection, const char* szKey, int iDefault, const char* szFileName) {
    char buffer[256];
    const DWORD n = GetPrivateProfileStringA(szSection, szKey, "", buffer, sizeof(buffer), szFileName);
    if (n == 0) return static_cast<UINT>(iDefault);
    const char* p = buffer;
    while (IsBlank(*p)) ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
        ++p;
    }
    if (bNegative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<UINT>(static_cast<int>(value));
}

BOOL WritePrivateProfileStringA(const char* szSection, const char* szKey, const char* szValue,
                                const char* szFileName) {
    if (szSection == nullptr || szFileName == nullptr || szFileName[0] == '\0') return FALSE;
    const std::string path = FilePath(szFileName);
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) return FALSE;
    std::vector<SLine> lines;
    ReadLines(path, &lines);

    int iSection = FindSection(lines, szSection);
    if (szKey == nullptr) {
        if (iSection < 0) return TRUE;
        lines.erase(lines.begin() + iSection, lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, iSection)));
        return WriteLines(path, lines) ? TRUE : FALSE;
    }
    if (szValue == nullptr) {
        const int iKey = iSection >= 0 ? FindKey(lines, iSection, szKey) : -1;
        if (iKey < 0) return TRUE;
        lines.erase(lines.begin() + iKey);
        return WriteLines(path, lines) ? TRUE : FALSE;
    }

    if (iSection < 0) {
        if (!lines.empty() && !Trim(lines.back().sRaw).empty()) lines.push_back(SLine());
        SLine header;
        header.eKind = SLine::E_SECTION;
        header.sName = szSection;
        header.sRaw = std::string("[") + szSection + "]";
        lines.push_back(header);
        iSection = static_cast<int>(lines.size()) - 1;
    }
    const int iKey = FindKey(lines, iSection, szKey);
    if (iKey >= 0) {
        SLine& line = lines[static_cast<size_t>(iKey)];
        line.sValue = szValue;
        line.sRaw = line.sName + "=" + szValue;
    } else {
        // After the section's last non-blank line, so blank lines stay between sections.
        size_t at = SectionEnd(lines, iSection);
        while (at > static_cast<size_t>(iSection) + 1 && Trim(lines[at - 1].sRaw).empty()) --at;
        SLine line;
        line.eKind = SLine::E_KEY;
        line.sName = szKey;
        line.sValue = szValue;
        line.sRaw = std::string(szKey) + "=" + szValue;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    }
    return WriteLines(path, lines) ? TRUE : FALSE;
}

}  // namespace win32
