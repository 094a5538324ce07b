// CRntString: the engine's 8-bit text. Owns one buffer (tag E_ALLOC_RNTSTRING)
// and caches its length and two 28-bit hashes, of the raw bytes and of the
// bytes with A-Z folded (both made in one pass whenever the text changes), so
// most unequal pairs are told apart by two integer compares and text tables
// look a string up without hashing it again. The empty text "" shares one
// static buffer and allocates nothing; a string without text has a null text.
//
// Equality rules (callers rely on them literally):
//  - string == string: equal lengths and cached hashes, then a case-insensitive
//    compare; texts differing in letter case are unequal; no text != "".
//  - string == text: equal lengths, then a case-insensitive compare; no hash.
//  - ordering is case-insensitive and puts a string without text last.
#pragma once

#include <cstdint>

namespace base::global {

template <class T>
class CRntList;
template <class T>
class CRntDList;

class CRntString {
public:
    // A string without text.
    CRntString() = default;
    // Assigns the text with its strlen; null gives no text, "" the empty text.
    CRntString(const char* pText);
    // Copies the other string's text (no text stays no text).
    CRntString(const CRntString& other);
    // Takes the other string's buffer; the other is left without text.
    CRntString(CRntString&& other) noexcept;
    // Reserves room for iReserve characters holding the empty text; 0 reserves nothing.
    explicit CRntString(int iReserve);
    // The concatenation of two texts with their lengths (an absent text counts as
    // empty); two empty operands give a string without text.
    CRntString(const char* pFirst, int32_t iFirstLength, const char* pSecond, int32_t iSecondLength);
    // Frees the buffer.
    virtual ~CRntString();

    // The primitive every assignment ends in: copies at most iLength characters
    // of pText; (null, 0) leaves no text; (null, n) reserves room for n.
    virtual void Assign(const char* pText, int32_t iLength);
    // Assigns the other string's text with its length.
    virtual void Assign(const CRntString& other);
    // Assigns the text with its strlen (0 for null).
    virtual void Assign(const char* pText);
    // Assigns the text and returns this string.
    virtual CRntString& operator=(const char* pText);
    // Assigns the other string's text and returns this string.
    virtual CRntString& operator=(const CRntString& other);

    // Takes the other's buffer (a fixed string on either side copies instead);
    // the other is left without text.
    CRntString& operator=(CRntString&& other) noexcept;

    // Appends the other string's text when it has one.
    CRntString& operator+=(const CRntString& other);
    // Appends the text when it is neither null nor empty.
    CRntString& operator+=(const char* pText);
    // Appends iLength characters of pText (a fixed string cuts at its capacity).
    void Append(const char* pText, int32_t iLength);

    // Equal lengths and cached hashes, then a case-insensitive compare.
    bool operator==(const CRntString& other) const;
    // The exact negation of operator==.
    bool operator!=(const CRntString& other) const { return !(*this == other); }
    // Equal lengths, then a case-insensitive compare (no hash consulted).
    bool operator==(const char* pText) const { return Equals(pText); }
    // The exact negation of operator==(const char*).
    bool operator!=(const char* pText) const { return !Equals(pText); }
    // The same test as operator==(const char*).
    bool Equals(const char* pText) const;
    // Case-insensitive ordering, a string without text last.
    bool operator<(const CRntString& other) const { return Compare(m_pText, other.m_pText) < 0; }
    // The reverse ordering: a > b exactly when b < a.
    bool operator>(const CRntString& other) const { return Compare(m_pText, other.m_pText) > 0; }

    // The text; null when there is no text.
    const char* GetText() const { return m_pText; }
    // The text, or "" when there is none (never null).
    const char* CStr() const { return m_pText ? m_pText : ""; }
    // Number of characters; 0 without text.
    int32_t GetLength() const { return m_iLength; }
    // The cached 28-bit hash of the raw bytes; 0 without text.
    uint32_t GetHash() const { return m_uHash; }
    // The cached 28-bit hash of the bytes with A-Z folded to a-z; 0 without text.
    uint32_t GetFoldedHash() const { return m_uFoldedHash; }
    // True without text or with the empty text.
    bool IsEmpty() const { return m_pText == nullptr || m_pText[0] == '\0'; }
    // True when there is a text (the empty text included).
    bool HasText() const { return m_pText != nullptr; }
    // True when this text occurs inside the other's (no text counts as "").
    bool IsContainedIn(const CRntString& other) const;
    // The characters from iStart up to, not including, iEnd (-1: the length);
    // bounds outside the text are clamped to it.
    CRntString SubString(int32_t iStart, int32_t iEnd) const;
    // A copy with every cSearch replaced by cReplacement, or dropped when it is 0.
    CRntString ReplaceChar(char cSearch, char cReplacement) const;
    // Recomputes and stores both hashes.
    void ComputeHash();

    // A string of the text with A-Z turned to a-z.
    static CRntString ToLower(const char* pText);
    // A string of the text with a-z turned to A-Z.
    static CRntString ToUpper(const char* pText);
    // Cuts the text at every separator into out (cleared first); an empty piece
    // is "", a trailing separator gives no last piece, an empty separator the whole text.
    static void Split(const char* pText, const char* pSeparator, CRntList<CRntString>& out);
    // As Split, into a doubly linked list.
    static void SplitToDList(const char* pText, const char* pSeparator, CRntDList<CRntString>& out);

    // Case-insensitive three-way compare (ASCII folding); an absent text orders last.
    static int Compare(const char* a, const char* b);
    // The 28-bit ELF hash of the raw bytes; 0 for null.
    static uint32_t HashText(const char* pText);

protected:
    // True for a string whose buffer is fixed for life (a move must copy it).
    virtual bool IsBufferFixed() const { return false; }
    // True when the text is a buffer of this string's own (not the shared empty one).
    bool OwnsBuffer() const;
    // Sets the text pointer and recomputes length and hash.
    void SetText(char* pText);

    char* m_pText = nullptr;
    int32_t m_iLength = 0;
    uint32_t m_uHash = 0;
    uint32_t m_uFoldedHash = 0;
};

// The left text followed by the right (an absent text counts as empty).
CRntString operator+(const CRntString& a, const CRntString& b);
CRntString operator+(const CRntString& a, const char* b);
CRntString operator+(const char* a, const CRntString& b);

}  // namespace base::global
