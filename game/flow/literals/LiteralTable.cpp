// The literal table: languages, the file parser and look-ups.
#include "game/flow/literals/LiteralTable.h"

#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/input/PadDefs.h"
#include "services/steam/SteamFacade.h"

using base::global::CRntString;

namespace {

struct SLanguage {
    const char* szName;
    const char* szFile;
    const char* szSuffix;
};

// The position in this table is the language index used throughout the class, and
// kPlatformLanguages names these positions, so a row put in the middle would shift the indices
// there.
constexpr SLanguage kLanguages[CLiteralTable::kNumLanguages] = {
    {"ENGLISH", "system/localization/english.txt", "Eng"},       {"GERMAN", "system/localization/german.txt", "Ger"},
    {"ITALIAN", "system/localization/italian.txt", "Ita"},       {"FRENCH", "system/localization/french.txt", "Fre"},
    {"JAPANESE", "system/localization/japanese.txt", "Jap"},     {"SPANISH", "system/localization/spanish.txt", "Spa"},
    {"PORTUGUESE", "system/localization/portuguese.txt", "Por"},
};

// The platform's language names and their indices.
struct SPlatformLanguage {
    const char* szName;
    int32_t iIndex;
};

// The order differs from kLanguages, so the index is written out: French is 3 and Italian 2.
// GetPlatformLanguageIndex compares these names exactly, letter case included.
constexpr SPlatformLanguage kPlatformLanguages[] = {
    {"English", 0}, {"German", 1}, {"French", 3}, {"Italian", 2}, {"Spanish", 5}, {"Portuguese", 6}, {"JAPANESE", 4},
};

constexpr const char* kKeyboardDevice = "Keyboard";
constexpr const char* kKeyboardSuffix = "_KEYBOARD";
// Looked for anywhere in a line's key, not just at its start; such lines become credit lines and
// are not stored as literals.
constexpr const char* kCreditMark = "CREDIT_";
constexpr const char* kCreditMarker = ".";
constexpr const char* kCreditEnd = "_END_";

bool IsLanguage(int32_t iIndex) { return iIndex >= 0 && iIndex < CLiteralTable::kNumLanguages; }

// True when the pad reports the keyboard as the kind of the device in use.
bool IsKeyboardInUse() {
    const input::IPad* pPad = input::CInputManager::GetInstance()->GetPad();
    if (pPad == nullptr) return false;  // no pad yet
    const char* szKind = pPad->GetDeviceName(input::kDeviceFocused);
    return szKind != nullptr && CRntString::Compare(szKind, kKeyboardDevice) == 0;
}

// A field being read: its first kMaxFieldLength bytes.
struct SField {
    // Not closed by a zero byte: iLength alone tells how much is valid, so Take passes it along
    // with the bytes.
    char aBytes[CLiteralTable::kMaxFieldLength];
    int32_t iLength = 0;

    void Add(uint8_t byte) {
        if (iLength < CLiteralTable::kMaxFieldLength) aBytes[iLength++] = static_cast<char>(byte);
    }
    CRntString Take() {
        CRntString text("");
        if (iLength > 0) text.Assign(aBytes, iLength);
        // Emptied here so that the next field starts afresh in the same buffer.
        iLength = 0;
        return text;
    }
};

}  // namespace

CLiteralTable::CLiteralTable() : m_Entries(kNumBuckets, false, base::mem::E_ALLOC_RNTHASH) {}

CLiteralTable::~CLiteralTable() { Clear(); }

const char* CLiteralTable::GetLanguageName(int32_t iIndex) {
    return IsLanguage(iIndex) ? kLanguages[iIndex].szName : "";
}

const char* CLiteralTable::GetLanguageFile(int32_t iIndex) {
    return IsLanguage(iIndex) ? kLanguages[iIndex].szFile : "";
}

const char* CLiteralTable::GetLanguageSuffix(int32_t iIndex) {
    return IsLanguage(iIndex) ? kLanguages[iIndex].szSuffix : "";
}

// An empty or unknown name gives kNoLanguage, which SetCurrentLanguage takes as a refusal.
int32_t CLiteralTable::GetLanguageIndex(const CRntString& sName) {
    if (!sName.HasText()) return kNoLanguage;
    for (int32_t i = 0; i < kNumLanguages; ++i) {
        if (CRntString::Compare(sName.GetText(), kLanguages[i].szName) == 0) return i;
    }
    return kNoLanguage;
}

int32_t CLiteralTable::GetPlatformLanguageIndex() {
    const char* szName = SteamGetLanguage();
    if (szName == nullptr) return 0;  // Steam gives no language
    for (const SPlatformLanguage& language : kPlatformLanguages) {
        if (std::strcmp(szName, language.szName) == 0) return language.iIndex;
    }
    // A platform language that is not in the table falls back to index 0, ENGLISH, as when Steam
    // names none.
    return 0;
}

void CLiteralTable::InitLanguage() {
    // Held over the test, the load and the flag, so a second thread calling this waits and then
    // finds the table initialised.
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_bInitialised) return;
    const int32_t iIndex = GetPlatformLanguageIndex();
    if (iIndex != m_iCurrentLanguage) {
        m_iCurrentLanguage = iIndex;
        Load();
    }
    // Set even when Load failed: GetLiteral then answers with the missing-text form instead of an
    // empty string.
    m_bInitialised = true;
}

bool CLiteralTable::SetCurrentLanguage(const CRntString& sName) {
    const int32_t iIndex = GetLanguageIndex(sName);
    // Naming the language already in use returns false and does not read its file again.
    if (iIndex == kNoLanguage || iIndex == m_iCurrentLanguage) return false;
    m_iCurrentLanguage = iIndex;
    Load();
    // True means that the language changed; the result of Load is not passed on.
    return true;
}

CRntString CLiteralTable::GetLiteral(const CRntString& sKey) const {
    if (!m_bInitialised) return CRntString("");
    // With the keyboard in use, "#JUMP" is looked up as "#JUMP_KEYBOARD" first, then as "#JUMP";
    // if neither exists the answer is "[!:#JUMP]". The caller's key must carry the "#", since
    // AddLine stores the keys with it.
    if (IsKeyboardInUse()) {
        CRntString sKeyboardKey(sKey);
        sKeyboardKey += kKeyboardSuffix;
        if (const auto* pElement = m_Entries.Find(sKeyboardKey)) return pElement->GetValue().m_sText;
    }
    if (const auto* pElement = m_Entries.Find(sKey)) return pElement->GetValue().m_sText;
    CRntString sMissing("[!:");
    sMissing += sKey;
    sMissing += "]";
    return sMissing;
}

void CLiteralTable::Clear() {
    for (int32_t i = 0; i < kMaxCreditLines; ++i) {
        // The table owns its credit lines. Each slot is set to null after the delete, so a second
        // Clear, such as the destructor's after a Load, does not free a line twice.
        if (m_apCreditLines[i] != nullptr) base::mem::Delete(m_apCreditLines[i]);
        m_apCreditLines[i] = nullptr;
    }
    m_iCreditLineCount = 0;
    // A marker that ended the old file must not mark the first credit line of the next one.
    m_bMarkerPending = false;
    m_Entries.Clear();
}

bool CLiteralTable::Load() {
    // The old texts go before the new file is read, so a failed read leaves the table empty, not
    // in the former language.
    Clear();
    // Clear does not reset this flag; left set, it would give the unmarked credit lines of the new
    // file the end flag from the first one on.
    m_bEndSeen = false;
    if (!IsLanguage(m_iCurrentLanguage)) return false;
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    base::file::IBuffer* pBuffer = nullptr;
    const char* szFile = kLanguages[m_iCurrentLanguage].szFile;
    if (!pFiles->ReadFile(base::file::CPath(szFile), &pBuffer, true, nullptr, 0, base::mem::E_ALLOC_FILE) ||
        pBuffer == nullptr) {
        LOG_WARN("game", "the text file \"%s\" is missing; texts show as \"[!:<key>]\"", szFile);
        return false;
    }
    Parse(pBuffer->GetData(), pBuffer->GetSize());
    // The buffer is ours after ReadFile and is freed once Parse has taken the texts out of it.
    base::mem::Delete(pBuffer);
    if (m_Entries.GetCount() == 0)
        LOG_WARN("game", "the text file \"%s\" holds no text; texts show as \"[!:<key>]\"", szFile);
    return true;
}

const CLiteralTable::SCreditLine* CLiteralTable::GetCreditLine(int32_t iIndex) const {
    return iIndex >= 0 && iIndex < kMaxCreditLines ? m_apCreditLines[iIndex] : nullptr;
}

// Goes through the bytes after the header once. "#" ends a field and a line feed ends both field
// and line, so "JUMP#x#Press" gives the name "JUMP", the second field "x" and the text "Press".
void CLiteralTable::Parse(const void* pData, size_t uSize) {
    if (pData == nullptr || uSize <= size_t(kHeaderSize)) return;  // no file, or one without fields
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    // Big enough for one field: kept off the stack.
    SField* pField = base::mem::New<SField>(base::mem::E_ALLOC_APP);
    if (pField == nullptr) return;  // out of memory: no texts
    CRntString asFields[3];
    int32_t iFields = 0;
    bool bPlain = false;
    auto endField = [&]() {
        CRntString sText = pField->Take();
        if (iFields < 3) asFields[iFields] = sText;
        // Counts on past 3 while just the first three fields are stored, so further fields of a
        // line are ignored.
        ++iFields;
    };
    auto endLine = [&]() {
        if (iFields > 0) {
            // asFields still holds the line before, so fields this line did not have are emptied;
            // otherwise a short line would take over the old text.
            for (int32_t i = iFields; i < 3; ++i) asFields[i] = "";
            AddLine(asFields[0], asFields[1], asFields[2]);
        }
        iFields = 0;
    };
    for (size_t i = size_t(kHeaderSize); i < uSize; ++i) {
        const uint8_t byte = pBytes[i];
        if (bPlain) {
            // The byte after one of 1 to 9 is taken as it is. In the pair 4, 35 the 35 equals "#"
            // but belongs to the text and must not end the field; the same goes for 10 and 13.
            pField->Add(byte);
            bPlain = false;
        } else if (byte == 13) {
            // dropped
        } else if (byte >= 1 && byte <= 9) {
            pField->Add(byte);
            bPlain = true;
        } else if (byte == '#') {
            endField();
        } else if (byte == 10) {
            // A blank line therefore still gives one empty field, and AddLine drops it for its
            // empty name.
            endField();
            endLine();
        } else {
            pField->Add(byte);
        }
    }
    // The bytes after the last "#" of a final line without a line feed never joined it.
    pField->iLength = 0;
    // Fields already closed by "#" still count: a last line "KEY#B#Text" without a line feed is
    // added with the name "KEY", the second field "B" and an empty text.
    endLine();
    base::mem::Delete(pField);
}

void CLiteralTable::AddLine(const CRntString& sName, const CRntString& sSecond, const CRntString& sText) {
    if (sName.IsEmpty()) return;
    CRntString sKey("#");
    sKey += sName;
    if (std::strstr(sKey.CStr(), kCreditMark) != nullptr) {
        AddCreditLine(sText);
        return;
    }
    if (m_Entries.Find(sKey) != nullptr) return;  // the first text of a key stays
    m_Entries.Insert(sKey, stActorLiteral{sKey, sSecond, sText});
}

void CLiteralTable::AddCreditLine(const CRntString& sText) {
    const char* szText = sText.CStr();
    if (CRntString::Compare(szText, kCreditMarker) == 0) {
        // The marker takes no slot itself: "." followed by "Music" gives one credit line, "Music",
        // with m_bMarked set.
        m_bMarkerPending = true;
        return;
    }
    SCreditLine line;
    // Tested before the end text, so a line that follows a marker is kept as plain text even if it
    // reads "_END_", and does not set m_bEndSeen.
    if (m_bMarkerPending) {
        line.m_sText = sText;
        line.m_bMarked = 1;
        m_bMarkerPending = false;
    } else if (CRntString::Compare(szText, kCreditEnd) == 0) {
        line.m_sText = "";
        line.m_bEnd = 1;
        m_bEndSeen = true;
    } else {
        line.m_sText = sText;
        // Once the end line was seen, the unmarked lines after it carry the end flag too.
        line.m_bEnd = m_bEndSeen ? 1 : 0;
    }
    // Lines past the last slot are dropped.
    if (m_iCreditLineCount >= kMaxCreditLines) return;
    SCreditLine* pLine = base::mem::New<SCreditLine>(base::mem::E_ALLOC_LOGIC, line);
    if (pLine == nullptr) return;  // out of memory: the line is dropped
    // The count rises just when a line was stored, so the used slots have no gaps.
    m_apCreditLines[m_iCreditLineCount++] = pLine;
}
