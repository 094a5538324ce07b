// The 8-bit text object: buffers, assignment, comparison and text operations.
#include "base/global/RntString.h"

#include <cstring>
#include <utility>

#include "base/global/RntDList.h"
#include "base/global/RntList.h"
#include "base/global/StringAllocStats.h"
#include "base/global/TextHash.h"
#include "base/mem/Memory.h"

namespace base::global {

namespace {

// The one buffer every string holding the empty text shares; never written.
char g_szEmptyText[1] = {'\0'};

// A counted string buffer of size bytes; null when memory is exhausted.
char* AllocBuffer(size_t size) {
    char* p = static_cast<char*>(mem::MemAlloc(size, 4, mem::E_ALLOC_RNTSTRING));
    if (p != nullptr) CountStringAlloc();
    return p;
}

inline unsigned char FoldLower(unsigned char c) { return detail::kAsciiFold[c]; }

// Stops at the terminator or at iMax, whichever comes first, so copies sized by it do not read
// past a shorter text: "abc" with 10 gives 3.
size_t BoundedLength(const char* p, int32_t iMax) { return (p == nullptr || iMax <= 0) ? 0 : strnlen(p, size_t(iMax)); }

// Cuts pText at exact matches of pSeparator. "a,,b" split at "," gives "a", "" and "b", but a
// trailing separator adds no piece: "a,b," gives just "a" and "b". A null or empty separator
// yields the whole text as one piece.
template <class TList>
void SplitInto(const char* pText, const char* pSeparator, TList& out) {
    // Clearing comes before pText is read, so pText must not point into an element of out.
    out.Clear();
    size_t n = pText ? std::strlen(pText) : 0;
    if (n == 0) return;
    size_t sepLen = pSeparator ? std::strlen(pSeparator) : 0;
    if (sepLen == 0) {
        out.PushBack(CRntString(pText));
        return;
    }
    const char* end = pText + n;
    const char* p = pText;
    size_t consumed = 0;
    do {
        const char* f = std::strstr(p, pSeparator);
        if (f == nullptr) {
            if (p == end) break;
            f = end;
        }
        CRntString piece;
        piece.Assign(p, static_cast<int32_t>(f - p));
        out.PushBack(std::move(piece));
        // The count ends the loop after the last piece: for "a,b" it goes to 2, then 4, past the
        // length of 3, so p, by then beyond the end, is not read.
        consumed += size_t(f - p) + sepLen;
        p = f + sepLen;
    } while (consumed < n);
}

}  // namespace

CRntString::CRntString(const char* pText) { Assign(pText, pText ? static_cast<int32_t>(std::strlen(pText)) : 0); }

CRntString::CRntString(const CRntString& other) { Assign(other); }

CRntString::CRntString(CRntString&& other) noexcept {
    // A fixed buffer stays with the string that allocated it and will free it, so its text is
    // copied instead of taken.
    if (other.IsBufferFixed()) {
        Assign(other);
        return;
    }
    m_pText = other.m_pText;
    m_iLength = other.m_iLength;
    m_uHash = other.m_uHash;
    m_uFoldedHash = other.m_uFoldedHash;
    other.m_pText = nullptr;
    other.m_iLength = 0;
    other.m_uHash = 0;
    other.m_uFoldedHash = 0;
}

// Leaves an empty text in a private, writable buffer rather than the shared one. Assigning another
// text later replaces this buffer instead of filling it.
CRntString::CRntString(int iReserve) {
    if (iReserve <= 0) return;
    char* buf = AllocBuffer(size_t(iReserve) + 1);
    if (buf == nullptr) return;  // no memory
    buf[0] = '\0';
    SetText(buf);
}

// Joins two parts with a single allocation. The buffer is sized by the given lengths, but each
// part ends at its own terminator: "ab" with 5 and "cd" with 2 allocates 8 bytes and holds "abcd",
// length 4. A total of 0 leaves no text at all, which operator== tells apart from "".
CRntString::CRntString(const char* pFirst, int32_t iFirstLength, const char* pSecond, int32_t iSecondLength) {
    if (iFirstLength < 0) iFirstLength = 0;
    if (iSecondLength < 0) iSecondLength = 0;
    size_t total = size_t(iFirstLength) + size_t(iSecondLength);
    if (total == 0) return;
    char* buf = AllocBuffer(total + 1);
    if (buf == nullptr) return;  // no memory
    size_t lf = BoundedLength(pFirst, iFirstLength);
    size_t ls = BoundedLength(pSecond, iSecondLength);
    if (lf) std::memcpy(buf, pFirst, lf);
    if (ls) std::memcpy(buf + lf, pSecond, ls);
    buf[lf + ls] = '\0';
    SetText(buf);
}

CRntString::~CRntString() {
    if (OwnsBuffer()) mem::MemFree(m_pText);
}

// The shared empty text did not come from the allocator, so it must be neither freed nor written;
// the methods that edit in place test this first.
bool CRntString::OwnsBuffer() const { return m_pText != nullptr && m_pText != g_szEmptyText; }

// Adopts a terminated buffer without freeing the previous one, which is left to the caller. The
// length is measured, not passed in, so it stays right when a copy stopped early at a terminator.
void CRntString::SetText(char* pText) {
    m_pText = pText;
    // Length and both hashes in one pass over the text.
    size_t length = 0;
    if (pText != nullptr) detail::ElfHashBoth(pText, &m_uHash, &m_uFoldedHash, &length);
    else m_uHash = m_uFoldedHash = 0;
    m_iLength = static_cast<int32_t>(length);
}

void CRntString::Assign(const char* pText, int32_t iLength) {
    // The same start pointer leaves the string as it is, whatever iLength says.
    if (m_pText != nullptr && pText == m_pText) return;  // self-assignment
    if (iLength < 0) iLength = 0;
    // The old buffer goes only after the copy: the text may lie inside it.
    char* old = OwnsBuffer() ? m_pText : nullptr;
    char* buf = nullptr;
    // Null with length 0 means no text, and a non-null pointer with length 0 means the shared "".
    // Null with a positive length still gets a buffer, holding "".
    if (pText == nullptr && iLength == 0) {
        buf = nullptr;
    } else if (iLength == 0) {
        buf = g_szEmptyText;
    } else if ((buf = AllocBuffer(size_t(iLength) + 1)) != nullptr) {
        size_t n = BoundedLength(pText, iLength);
        if (n) std::memcpy(buf, pText, n);
        buf[n] = '\0';
    }
    // If the allocation failed, buf is null here: the string ends up with no text and the old one
    // is freed all the same.
    SetText(buf);
    if (old) mem::MemFree(old);
}

// Goes through the two-argument Assign, which a fixed string overrides, so this overload and those
// built on it respect a fixed buffer.
void CRntString::Assign(const CRntString& other) { Assign(other.m_pText, other.m_pText ? other.m_iLength : 0); }

void CRntString::Assign(const char* pText) { Assign(pText, pText ? static_cast<int32_t>(std::strlen(pText)) : 0); }

CRntString& CRntString::operator=(const char* pText) {
    Assign(pText);
    return *this;
}

CRntString& CRntString::operator=(const CRntString& other) {
    Assign(other);
    return *this;
}

CRntString& CRntString::operator=(CRntString&& other) noexcept {
    // Without this test a self-move would free the text and then keep pointing at it.
    if (this == &other) return *this;
    // A fixed target must keep its own buffer and a fixed source still owns its one, so either
    // case copies.
    if (IsBufferFixed() || other.IsBufferFixed()) {
        Assign(other);
        return *this;
    }
    if (OwnsBuffer()) mem::MemFree(m_pText);
    m_pText = other.m_pText;
    m_iLength = other.m_iLength;
    m_uHash = other.m_uHash;
    m_uFoldedHash = other.m_uFoldedHash;
    other.m_pText = nullptr;
    other.m_iLength = 0;
    other.m_uHash = 0;
    other.m_uFoldedHash = 0;
    return *this;
}

CRntString& CRntString::operator+=(const CRntString& other) {
    if (other.m_pText != nullptr && other.m_iLength > 0) Append(other.m_pText, other.m_iLength);
    return *this;
}

CRntString& CRntString::operator+=(const char* pText) {
    if (pText != nullptr && pText[0] != '\0') Append(pText, static_cast<int32_t>(std::strlen(pText)));
    return *this;
}

void CRntString::Append(const char* pText, int32_t iLength) {
    size_t n = BoundedLength(pText, iLength);
    if (n == 0) return;
    size_t total = size_t(m_iLength) + n;
    // The terminator needs a byte too: 511 characters just fill the array.
    if (total < 512) {
        // Short texts are joined on the stack; both parts are copied before
        // the assignment, so appending a string to itself works.
        char work[512];
        if (m_iLength) std::memcpy(work, m_pText, size_t(m_iLength));
        std::memcpy(work + m_iLength, pText, n);
        work[total] = '\0';
        Assign(work, static_cast<int32_t>(total));
    } else {
        // Both parts are copied into the new buffer before Assign releases the old one, so pText
        // may lie in this string here as well. Assign then copies the result again, which lets a
        // fixed string cut it to its capacity.
        CRntString joined(m_pText, m_iLength, pText, static_cast<int32_t>(n));
        Assign(joined);
    }
}

// Orders by folded, unsigned bytes, so "a" comes before "B" although its raw byte is larger. Null
// equals only null and sorts after "".
int CRntString::Compare(const char* a, const char* b) {
    if (a == b) return 0;
    if (a == nullptr) return 1;   // no text sorts last
    if (b == nullptr) return -1;  // no text sorts last
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    for (;; ++pa, ++pb) {
        unsigned char ca = *pa;
        unsigned char cb = *pb;
        if (ca == cb) {
            if (ca == 0) return 0;
            continue;
        }
        // Bytes that differ fold apart unless they are one letter in two cases.
        ca = FoldLower(ca);
        cb = FoldLower(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

uint32_t CRntString::HashText(const char* pText) { return ElfHashText(pText); }

// Refreshes both hashes but not m_iLength, so it suits edits that keep the length; one that may
// shorten the text needs SetText.
void CRntString::ComputeHash() {
    size_t length = 0;
    if (m_pText != nullptr) detail::ElfHashBoth(m_pText, &m_uHash, &m_uFoldedHash, &length);
    else m_uHash = m_uFoldedHash = 0;
}

bool CRntString::operator==(const CRntString& other) const {
    // The raw hash is what tells letter cases apart, because the final comparison ignores case. It
    // also rejects most unequal texts without reading them.
    if (m_iLength != other.m_iLength || m_uHash != other.m_uHash) return false;
    // No text equals only no text; "" is a text.
    if (m_pText == nullptr || other.m_pText == nullptr) return m_pText == other.m_pText;
    return detail::EqualsFolded(m_pText, other.m_pText, size_t(m_iLength));
}

// Ignores letter case, unlike operator==. Null and "" both have length 0 here, but Compare still
// keeps them distinct.
bool CRntString::Equals(const char* pText) const {
    size_t n = pText ? std::strlen(pText) : 0;
    return n == size_t(m_iLength) && Compare(m_pText, pText) == 0;
}

// Matches exact bytes, case included; an empty text is found in any other.
bool CRntString::IsContainedIn(const CRntString& other) const { return std::strstr(other.CStr(), CStr()) != nullptr; }

// iEnd is exclusive, and a negative or too large one means the end of the text. On "hello", (1, 3)
// gives "el", (3, -1) gives "lo" and (4, 2) gives "".
CRntString CRntString::SubString(int32_t iStart, int32_t iEnd) const {
    if (iEnd < 0 || iEnd > m_iLength) iEnd = m_iLength;
    if (iStart < 0) iStart = 0;
    if (iStart > iEnd) iStart = iEnd;
    // Starting from "" makes an empty range return an empty text rather than no text.
    CRntString result("");
    if (iEnd > iStart) result.Assign(m_pText + iStart, iEnd - iStart);
    return result;
}

// Rewrites a private copy in place; out never gets ahead of in, so unread characters are not
// overwritten. A '\0' replacement deletes the matches: "a-b-c" without '-' becomes "abc".
CRntString CRntString::ReplaceChar(char cSearch, char cReplacement) const {
    CRntString result(*this);
    if (!result.OwnsBuffer()) return result;
    char* out = result.m_pText;
    for (const char* in = result.m_pText; *in; ++in) {
        if (*in != cSearch) *out++ = *in;
        else if (cReplacement != '\0') *out++ = cReplacement;
    }
    *out = '\0';
    // Deletions may have shortened the text, so the length is measured again along with the
    // hashes.
    result.SetText(result.m_pText);
    return result;
}

CRntString CRntString::ToLower(const char* pText) {
    CRntString result(pText);
    if (result.OwnsBuffer()) {
        for (char* p = result.m_pText; *p; ++p) {
            // Just the ASCII letters change; bytes of multi-byte characters pass through
            // untouched.
            if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
        }
        // operator== compares the stored raw hash before the text, so a stale one would make equal
        // strings differ.
        result.ComputeHash();
    }
    return result;
}

CRntString CRntString::ToUpper(const char* pText) {
    CRntString result(pText);
    // Skips null, which has nothing to walk, and the shared empty text.
    if (result.OwnsBuffer()) {
        for (char* p = result.m_pText; *p; ++p) {
            if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
        }
        result.ComputeHash();
    }
    return result;
}

void CRntString::Split(const char* pText, const char* pSeparator, CRntList<CRntString>& out) {
    SplitInto(pText, pSeparator, out);
}

void CRntString::SplitToDList(const char* pText, const char* pSeparator, CRntDList<CRntString>& out) {
    SplitInto(pText, pSeparator, out);
}

// Uses the joining constructor, so the result takes one allocation, and two empty operands give a
// string with no text.
CRntString operator+(const CRntString& a, const CRntString& b) {
    return CRntString(a.GetText(), a.GetLength(), b.GetText(), b.GetLength());
}

CRntString operator+(const CRntString& a, const char* b) {
    return CRntString(a.GetText(), a.GetLength(), b, b ? static_cast<int32_t>(std::strlen(b)) : 0);
}

CRntString operator+(const char* a, const CRntString& b) {
    return CRntString(a, a ? static_cast<int32_t>(std::strlen(a)) : 0, b.GetText(), b.GetLength());
}

}  // namespace base::global
