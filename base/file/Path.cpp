// Parsing and forming device paths.
#include "base/file/Path.h"

#include <cstring>

#include "base/file/TextBuffer.h"
#include "base/global/RntString.h"

namespace base::file {

using base::global::CStrId;

CPath::CPath(const char* pText) { ParseText(pText); }

CPath::CPath(const base::global::CRntString& text) { ParseText(text.GetText()); }

CPath::CPath(const CStrId& device, const CStrId& file) : m_device(device), m_file(file) {}

void CPath::Parse(const CStrId& text) { ParseText(text.GetText()); }

void CPath::ParseText(const char* pText) {
    // Resetting both ids first means that a null or empty text, or a failed copy, leaves the
    // default device and an empty file name.
    m_device = CStrId();
    m_file = CStrId();
    if (pText == nullptr || pText[0] == '\0') return;
    size_t length = std::strlen(pText);
    // Slashes and the colon are overwritten in place below, so the work is done on a copy and the
    // caller's text stays as it was.
    CTextBuffer copy(pText, length);
    char* p = copy.Get();
    if (p == nullptr) return;  // no memory
    for (char* q = p; *q != '\0'; ++q) {
        if (*q == '\\') *q = '/';
    }
    // Only the first colon splits: "disk:a:b" gives device "disk" and file "a:b".
    char* pColon = std::strchr(p, ':');
    if (pColon == nullptr) {
        m_file = CStrId(p);
        return;
    }
    *pColon = '\0';
    m_device = CStrId(p);
    m_file = CStrId(pColon + 1);
}

CStrId CPath::GetFullName() const {
    const char* pDevice = m_device.GetText() != nullptr ? m_device.GetText() : "";
    const char* pFile = m_file.GetText() != nullptr ? m_file.GetText() : "";
    size_t deviceLength = std::strlen(pDevice);
    size_t fileLength = std::strlen(pFile);
    CTextBuffer full(deviceLength + 1 + fileLength);
    char* p = full.Get();
    if (p == nullptr) return CStrId();  // no memory
    std::memcpy(p, pDevice, deviceLength);
    p[deviceLength] = ':';
    // The extra byte copied is the NUL, so the buffer has to hold one byte beyond the length it
    // was asked for.
    std::memcpy(p + deviceLength + 1, pFile, fileLength + 1);
    return CStrId(p);
}

void CPath::GetFolder(const CStrId& file, CStrId& folder) {
    const char* pText = file.GetText();
    const char* pSlash = pText != nullptr ? std::strrchr(pText, '/') : nullptr;
    if (pSlash == nullptr) {
        folder = CStrId();
        return;
    }
    // Counts the slash itself: in "a/b/c.txt" the last one is at index 3, so length is 4 and the
    // folder is "a/b/".
    size_t length = static_cast<size_t>(pSlash - pText) + 1;
    CTextBuffer copy(pText, length);
    folder = copy.Get() != nullptr ? CStrId(copy.Get()) : CStrId();
}

}  // namespace base::file
