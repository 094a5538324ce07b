// CLiteralTable: every user-visible text of the current language. It reads
// "system/localization/<language>.txt" into a table of keyed entries and a
// list of credit lines and answers look-ups by key ("#GUI_MISC023").
//
// File format: an 8-byte header that is skipped, then lines cut into fields
// at "#"; a line feed ends a line, a carriage return is dropped anywhere, a
// byte from 1 to 9 stays in the field and makes the next byte plain text. A
// field joins its line at the "#" or line feed after it, so the bytes after
// the last "#" of a final line without a line feed are dropped. Fields keep
// their first 4,095 bytes. Fields: name, second, text; the first definition
// of a key wins; keys containing "CREDIT_" are credit lines.
//
// Look-ups answer the empty text until the game manager's start-up chose the
// language (InitLanguage). Main thread only, but for InitLanguage, which runs
// under the table's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "game/flow/literals/stActorLiteral.h"

class CLiteralTable : public base::global::ISingleton<CLiteralTable> {
public:
    // One line of the credits.
    struct SCreditLine {
        base::global::CRntString m_sText;
        uint8_t m_bEnd = 0;     // shown after the "_END_" line
        uint8_t m_bMarked = 0;  // the line after a "." line: a heading
    };

    static constexpr uint32_t kNumBuckets = 997;
    static constexpr int32_t kMaxCreditLines = 1024;
    static constexpr int32_t kHeaderSize = 8;
    static constexpr int32_t kMaxFieldLength = 4095;
    static constexpr int32_t kNumLanguages = 7;
    // The current language when none was chosen.
    static constexpr int32_t kNoLanguage = 2147483647;

    CLiteralTable(const CLiteralTable&) = delete;
    CLiteralTable& operator=(const CLiteralTable&) = delete;

    // The text of the current language for a key written with its leading "#";
    // with the keyboard in use the key's "_KEYBOARD" variant wins when present.
    // "[!:" + key + "]" for a missing key; the empty text before InitLanguage.
    base::global::CRntString GetLiteral(const base::global::CRntString& sKey) const;

    // The index of a language name (any case), or kNoLanguage.
    static int32_t GetLanguageIndex(const base::global::CRntString& sName);
    // The index of the platform's language; 0 for a name the game does not know.
    static int32_t GetPlatformLanguageIndex();
    // The language's name ("ENGLISH"), file and suffix ("Eng"); the empty text outside 0 to 6.
    static const char* GetLanguageName(int32_t iIndex);
    static const char* GetLanguageFile(int32_t iIndex);
    static const char* GetLanguageSuffix(int32_t iIndex);

    // Once, at the game manager's start-up and under the lock: takes the
    // platform's language, loads it when it differs from the current one and
    // marks the table initialised. Later calls do nothing.
    void InitLanguage();
    // Changes to the named language and loads it; a name outside the table or
    // the current language changes nothing. True when it loaded.
    bool SetCurrentLanguage(const base::global::CRntString& sName);
    // Clears the table and reads the file of the current language; false when
    // it cannot be read (the table stays empty).
    bool Load();
    // Frees every credit line and empties the entries.
    void Clear();
    // Parses a whole file image into the table (as Load does after reading).
    void Parse(const void* pData, size_t uSize);

    bool IsInitialised() const { return m_bInitialised; }
    int32_t GetCurrentLanguage() const { return m_iCurrentLanguage; }
    // The entries, in file order.
    const base::global::CRntHash<stActorLiteral>& GetEntries() const { return m_Entries; }
    // The credit lines in file order; slots from the count on are null.
    int32_t GetCreditLineCount() const { return m_iCreditLineCount; }
    const SCreditLine* GetCreditLine(int32_t iIndex) const;

private:
    friend class base::global::ISingleton<CLiteralTable>;

    // An empty table without a language.
    CLiteralTable();
    // Frees the entries and the credit lines.
    ~CLiteralTable();

    // One line's fields: the name, the second field and the text.
    void AddLine(const base::global::CRntString& sName, const base::global::CRntString& sSecond,
                 const base::global::CRntString& sText);
    void AddCreditLine(const base::global::CRntString& sText);

    base::global::CRntHash<stActorLiteral> m_Entries;
    SCreditLine* m_apCreditLines[kMaxCreditLines] = {};
    int32_t m_iCreditLineCount = 0;
    bool m_bMarkerPending = false;
    bool m_bEndSeen = false;
    bool m_bInitialised = false;
    int32_t m_iCurrentLanguage = kNoLanguage;
    std::recursive_mutex m_Lock;
};
