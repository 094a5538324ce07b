// CProps: a block of named, typed values. A case-sensitive name table (13
// buckets, in the order values were added) maps each name to its type letter
// and byte offset inside one growable memory stream that holds the values:
//   b 1 byte (0 or 1)   i 4-byte integer   f 4-byte float   v 12 bytes (three floats)
//   s a text and its NUL: a 128-byte slot from SetString (127 characters at
//     most, zero-filled), or exactly length + 1 bytes from AddString
//   c custom data: a 4-byte byte count and that many bytes
// A setter on a present name writes in place; a new name appends its value
// (the stream grows to its exact new size). A name keeps its letter: a setter
// of another letter is refused and logged, and a text that does not fit the
// short slot of an AddString value moves to a new 128-byte slot at the end.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/AllocTag.h"

class CProps {
public:
    // Where a value lies in the stream and what it is.
    struct SPropInfo {
        int32_t m_iOffset;
        // The type letter; 'n' reports a missing name.
        int32_t m_iType;
    };
    using TNameTable = base::global::CRntHash<SPropInfo>;

    // Bucket count of the name table.
    static constexpr uint32_t kNameBuckets = 13;
    // Size of the slot that SetString writes, its NUL included.
    static constexpr uint32_t kStringSlot = 128;
    // The letter that stands for no value.
    static constexpr int32_t kNoType = 'n';

    // An empty block: table elements get the first tag, the stream the second.
    explicit CProps(uint32_t uElementTag = base::mem::E_ALLOC_RNTHASH, uint32_t uStreamTag = base::mem::E_ALLOC_APP);
    CProps(const CProps&) = delete;
    CProps& operator=(const CProps&) = delete;
    // Releases the stream's data and every name.
    virtual ~CProps();

    // Getters: true and the value when the name holds one of the getter's letter;
    // false with out unchanged otherwise (a missing name logged when asked).
    bool GetBool(const base::global::CRntString& sName, bool& bOut, bool bReportMissing = true);
    bool GetInt(const base::global::CRntString& sName, int32_t& iOut, bool bReportMissing = true);
    bool GetFloat(const base::global::CRntString& sName, float& fOut, bool bReportMissing = true);
    bool GetVector(const base::global::CRntString& sName, base::math::CVector3D& vOut, bool bReportMissing = true);
    // Reads at most 127 characters of an s value into out.
    bool GetString(const base::global::CRntString& sName, base::global::CRntString& sOut, bool bReportMissing = true);
    // Points at an s value's text inside the stream; valid until the stream next grows.
    bool GetStringPtr(const base::global::CRntString& sName, const char*& pOut, bool bReportMissing = true);

    // Setters: write in place when present (same letter only), else append.
    bool SetBool(const base::global::CRntString& sName, bool bValue);
    bool SetInt(const base::global::CRntString& sName, int32_t iValue);
    bool SetFloat(const base::global::CRntString& sName, float fValue);
    bool SetVector(const base::global::CRntString& sName, const base::math::CVector3D& vValue);
    // Writes the text (cut to 127 characters) in a 128-byte slot.
    bool SetString(const base::global::CRntString& sName, const char* pValue);

    // Adders: append and enter the name when absent; nothing when present.
    bool AddBool(const base::global::CRntString& sName, bool bValue);
    bool AddInt(const base::global::CRntString& sName, int32_t iValue);
    bool AddFloat(const base::global::CRntString& sName, float fValue);
    // Appends the text and its NUL (length + 1 bytes).
    bool AddString(const base::global::CRntString& sName, const char* pValue);

    // Enters a new name (head of its bucket, end of the order list); false when out of memory.
    bool AddPropInfo(const base::global::CRntString& sName, const SPropInfo& info);
    // The name's offset and letter; null when absent.
    const SPropInfo* FindPropInfo(const base::global::CRntString& sName) const;
    // The name's letter, or 'n' when absent.
    int32_t GetType(const base::global::CRntString& sName) const;
    // True when the block holds the name.
    bool HasValue(const base::global::CRntString& sName) const { return FindPropInfo(sName) != nullptr; }
    // Number of values.
    int32_t GetCount() const { return m_names.GetCount(); }

    // The name table (order list from GetHead).
    const TNameTable& GetNameTable() const { return m_names; }
    // The name table, for the record reader and the custom-data operations.
    TNameTable& GetNameTable() { return m_names; }
    // The value stream.
    base::file::CRntFile& GetStream() { return m_stream; }
    // Size of the value stream in bytes.
    uint32_t GetStreamSize() { return m_stream.GetSize(); }

private:
    // The name's record; a letter other than iType is logged.
    const SPropInfo* FindSameType(const base::global::CRntString& sName, int32_t iType) const;
    // Writes w bytes at the value's offset (or appends them for a new name).
    bool SetValue(const base::global::CRntString& sName, int32_t iType, const void* pValue, uint32_t uWidth);
    // Appends w bytes and enters the name when absent.
    bool AddValue(const base::global::CRntString& sName, int32_t iType, const void* pValue, uint32_t uWidth);
    // Seeks to the value of the name with the letter; null when absent or of another letter.
    const SPropInfo* SeekValue(const base::global::CRntString& sName, int32_t iType, bool bReportMissing,
                               const char* pOperation);
    // Bytes from the offset to the next value's start (or the stream's end).
    uint32_t GetSlotSize(int32_t iOffset);

    TNameTable m_names;
    base::file::CRntFile m_stream;
};
