// The property-block record and the custom-data values of a block.
#include "game/core/blackboard/PropsRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

using TNameTable = base::global::CRntHash<CProps::SPropInfo>;
using TNameElement = TNameTable::SElement;

// Turns a property block into a stored record and back, and adds custom byte values to a block. A
// block is a name table, whose elements hold a letter and an offset, plus a value stream those
// offsets point into, so a change of one has to be matched in the other. PropsSave and PropsLoad
// walk the record entry by entry through the small field helpers. Custom values are a 4-byte count
// and the bytes; PropsSetCustom overwrites, or removes and appends, and PropsRemoveCustom shifts
// the offsets behind the gap. Several of these functions move the cursor of the block's own
// stream, even when they only read.
constexpr uint32_t kTextFieldSize = CRntFile::kTextFieldSize;

// The smallest value entry: an empty name (its NUL) and the letter.
constexpr uint32_t kMinEntrySize = 2;

const TNameTable& Names(CProps& props) { return props.GetNameTable(); }
// The block offers its name table read-only; removing a custom value must take out
// a name and lower the offsets behind it. The block itself is not const here.
TNameTable& MutableNames(CProps& props) { return const_cast<TNameTable&>(props.GetNameTable()); }
CRntFile& Stream(CProps& props) { return props.GetStream(); }
int32_t OffsetOf(const TNameElement* e) { return e->m_value.m_iOffset; }
char LetterOf(const TNameElement* e) { return static_cast<char>(e->m_value.m_iType); }

// The cursor is compared with the size before subtracting, so a cursor at or past the end gives 0
// and not a wrapped huge number: size 10 and cursor 12 leave 0, size 10 and cursor 4 leave 6.
uint32_t Remaining(CRntFile& stream) {
    uint32_t uSize = stream.GetSize();
    uint32_t uCursor = stream.GetCursor();
    return (stream.GetData() != nullptr && uCursor < uSize) ? uSize - uCursor : 0;
}

// Moves the cursor to a position inside or at the end of the data.
void SetCursor(CRntFile& stream, uint32_t uPosition) { stream.Seek(static_cast<int32_t>(uPosition), 0); }

// Reads 4 bytes (byte-swapped when the stream swaps); false when fewer remain.
bool ReadWord(CRntFile& stream, void* pTarget) { return Remaining(stream) >= 4 && stream.Read(pTarget, 4, 1) == 4; }

// Reads one s field into a kTextFieldSize buffer; false when no NUL ends it within
// the field's 128 bytes and the data left.
bool ReadField(CRntFile& stream, char* pTarget) {
    uint32_t uLeft = Remaining(stream);
    // The search for the NUL stops at the field size or the end of the data, whichever comes
    // first. This also bounds the copy below: text and NUL together never exceed the target
    // buffer.
    uint32_t uSpan = uLeft < kTextFieldSize ? uLeft : kTextFieldSize;
    if (uSpan == 0) return false;
    const uint8_t* pFrom = stream.GetData() + stream.GetCursor();
    const void* pNul = std::memchr(pFrom, 0, uSpan);
    if (pNul == nullptr) return false;  // unterminated: damaged
    uint32_t uLength = static_cast<uint32_t>(static_cast<const uint8_t*>(pNul) - pFrom);
    std::memcpy(pTarget, pFrom, uLength + 1);
    // The cursor moves only after a complete field was found, by text plus NUL: "hp" moves it 3
    // bytes. A failed read leaves it where it was.
    SetCursor(stream, stream.GetCursor() + uLength + 1);
    return true;
}

// Writes an s field: at most 127 characters and the NUL.
bool WriteField(CRntFile& stream, const char* pszText) {
    uint32_t uLength = static_cast<uint32_t>(std::strlen(pszText));
    // The expected count is capped like the field itself: for a text of 200 characters, success
    // means that 128 bytes were reported, 127 characters and the NUL.
    if (uLength > kTextFieldSize - 1) uLength = kTextFieldSize - 1;
    return stream.WriteFormat("s", pszText) == uLength + 1;
}

// The stored count of a c value, checked against the stream; false when it runs past the end.
bool StoredCustomSize(CProps& props, const TNameElement* e, uint32_t& uCount) {
    CRntFile& stream = Stream(props);
    uint32_t uSize = stream.GetSize();
    uint32_t uOffset = static_cast<uint32_t>(OffsetOf(e));
    // The offset is tested against the size before the subtraction, which therefore cannot wrap.
    // At least 4 bytes must follow the offset, or the count itself could not be read.
    if (stream.GetData() == nullptr || OffsetOf(e) < 0 || uOffset > uSize || uSize - uOffset < 4) return false;
    uint32_t n;
    std::memcpy(&n, stream.GetData() + uOffset, 4);
    // Compares with what is left and does not add to the offset, since a damaged count near the
    // 32-bit limit would overflow the sum. With size 20 and offset 8, up to 8 bytes may follow the
    // count, so a count of 9 is refused.
    if (n > uSize - uOffset - 4) return false;
    uCount = n;
    return true;
}

// Writes count and bytes at the cursor; false when the stream could not grow.
bool WriteCustom(CRntFile& stream, const SCustomData& data) {
    // A failure after this point can leave the count in the stream without all its bytes;
    // PropsSetCustom cuts such a tail off when it was appending.
    if (stream.WriteBytes(&data.m_uSize, 4) != 4) return false;
    return data.m_uSize == 0 || stream.WriteBytes(data.m_pData, data.m_uSize) == data.m_uSize;
}

// Whether the record's bytes lie inside the block's own stream (a rewrite moves them).
bool PointsIntoStream(CProps& props, const SCustomData& data) {
    CRntFile& stream = Stream(props);
    uintptr_t uBegin = reinterpret_cast<uintptr_t>(stream.GetData());
    uintptr_t uData = reinterpret_cast<uintptr_t>(data.m_pData);
    // Only the start of the bytes is tested. The first comparison keeps the subtraction from
    // wrapping when the data lies below the stream.
    return uBegin != 0 && uData >= uBegin && uData - uBegin < stream.GetSize();
}

}  // namespace

void PropsCollectNames(CProps& props, base::global::CRntList<CRntString>& out) { Names(props).CollectKeys(out); }

uint32_t PropsGetStreamSize(CProps& props) {
    CRntFile& stream = Stream(props);
    return stream.GetData() != nullptr ? stream.GetSize() : 0;
}

char PropsGetLetter(CProps& props, const CRntString& sName) {
    const TNameElement* e = Names(props).FindWide(sName);
    return e != nullptr ? LetterOf(e) : 0;
}

bool PropsSave(CProps& props, CRntFile& stream) {
    const TNameTable& names = Names(props);
    // The count covers each name in the table, so each must produce an entry below. A value with
    // an unlisted letter is written as name and letter alone, which is the form PropsLoad steps
    // over.
    int32_t iCount = names.GetCount();
    if (stream.WriteBytes(&iCount, 4) != 4) return false;
    bool bOk = true;
    for (TNameElement* e = names.GetHead(); e != nullptr; e = e->m_pNext) {
        const CRntString& sName = e->m_sKey;
        char cLetter = LetterOf(e);
        // The write comes before && so that it runs even after an earlier failure; the result
        // still remembers that failure.
        bOk = WriteField(stream, sName.CStr()) && bOk;
        bOk = stream.WriteBytes(&cLetter, 1) == 1 && bOk;
        switch (cLetter) {
            case 'b': {
                bool bValue = false;
                props.GetBool(sName, bValue, false);
                uint8_t uByte = bValue ? 1 : 0;
                bOk = stream.WriteBytes(&uByte, 1) == 1 && bOk;
                break;
            }
            case 'i': {
                int32_t iValue = 0;
                props.GetInt(sName, iValue, false);
                bOk = stream.WriteBytes(&iValue, 4) == 4 && bOk;
                break;
            }
            case 'f': {
                float fValue = 0.0f;
                props.GetFloat(sName, fValue, false);
                bOk = stream.WriteBytes(&fValue, 4) == 4 && bOk;
                break;
            }
            case 's': {
                CRntString sValue;
                props.GetString(sName, sValue, false);
                bOk = WriteField(stream, sValue.CStr()) && bOk;
                break;
            }
            case 'c': {
                SCustomData data;
                if (!PropsGetCustom(props, sName, data))
                    LOG_WARN("blackboard", "custom value '%s' is damaged", sName.CStr());
                // A damaged value leaves data at its defaults, so a count of 0 and no bytes are
                // written. The entry keeps its proper form and the ones after it can still be
                // read.
                bOk = WriteCustom(stream, data) && bOk;
                break;
            }
            default: break;
        }
    }
    return bOk;
}

bool PropsLoad(CProps& props, CRntFile& stream, bool bOverwrite) {
    int32_t iCount = 0;
    if (!ReadWord(stream, &iCount)) return false;
    // An empty record is a success and leaves the block as it was.
    if (iCount <= 0) return true;
    // Refuses an impossible count before the loop starts: with 10 bytes left there can be at most
    // 5 entries of 2 bytes, so a count of 6 fails here.
    if (static_cast<uint32_t>(iCount) > Remaining(stream) / kMinEntrySize) {
        LOG_WARN("blackboard", "record of %d values in %u bytes", iCount, Remaining(stream));
        return false;
    }
    char acName[kTextFieldSize];
    char acText[kTextFieldSize];
    for (int32_t i = 0; i < iCount; ++i) {
        uint8_t uLetter = 0;
        if (!ReadField(stream, acName) || stream.ReadBytes(&uLetter, 1) != 1) return false;
        uint8_t uByte = 0;
        int32_t iValue = 0;
        float fValue = 0.0f;
        SCustomData data;
        // The value is read in full before the name is looked up in the block. An entry that is
        // skipped further down has thus already been consumed, and the cursor stands at the next
        // name.
        switch (uLetter) {
            case 'b':
                if (stream.ReadBytes(&uByte, 1) != 1) return false;
                break;
            case 'i':
                if (!ReadWord(stream, &iValue)) return false;
                break;
            case 'f':
                if (!ReadWord(stream, &fValue)) return false;
                break;
            case 's':
                if (!ReadField(stream, acText)) return false;
                break;
            case 'c':
                // The count has to be read first: Remaining then measures only the bytes behind
                // it, and these must hold the whole value.
                if (!ReadWord(stream, &data.m_uSize) || data.m_uSize > Remaining(stream)) return false;
                // The bytes are not copied here; data points into the input stream, which must
                // stay unchanged until the value is stored below.
                data.m_pData = stream.GetData() + stream.GetCursor();
                SetCursor(stream, stream.GetCursor() + data.m_uSize);
                break;
            default:
                // No value is stored for another letter; the next entry follows.
                continue;
        }
        CRntString sName(acName);
        char cPresent = PropsGetLetter(props, sName);
        // A name that occurs twice in one record meets the same test the second time: with
        // overwriting, the later value of the same letter replaces the first; with add-only, the
        // first one stays.
        if (cPresent != 0 && (!bOverwrite || cPresent != static_cast<char>(uLetter))) {
            if (bOverwrite) LOG_WARN("blackboard", "value '%s' keeps its letter '%c'", acName, cPresent);
            continue;
        }
        bool bStored = true;
        switch (uLetter) {
            case 'b': bStored = bOverwrite ? props.SetBool(sName, uByte != 0) : props.AddBool(sName, uByte != 0); break;
            case 'i': bStored = bOverwrite ? props.SetInt(sName, iValue) : props.AddInt(sName, iValue); break;
            case 'f': bStored = bOverwrite ? props.SetFloat(sName, fValue) : props.AddFloat(sName, fValue); break;
            case 's': bStored = bOverwrite ? props.SetString(sName, acText) : props.AddString(sName, acText); break;
            case 'c':
                bStored = bOverwrite ? PropsSetCustom(props, sName, data) : PropsAddCustom(props, sName, data);
                break;
            default: break;
        }
        if (!bStored) return false;
    }
    return true;
}

bool PropsCopy(CProps& target, CProps& source) {
    const TNameTable& names = Names(source);
    for (TNameElement* e = names.GetHead(); e != nullptr; e = e->m_pNext) {
        // Offsets are taken over unchanged, which is right only because the target starts empty: a
        // value at offset 12 of the source must lie at offset 12 of the copied bytes. A failure
        // can leave the target partly filled, and CSection's copy constructor then deletes the
        // block.
        if (!target.AddPropInfo(e->m_sKey, e->m_value)) return false;
    }
    CRntFile& from = Stream(source);
    CRntFile& to = Stream(target);
    uint32_t uSize = from.GetData() != nullptr ? from.GetSize() : 0;
    if (uSize > 0 && to.WriteBytes(from.GetData(), uSize) != uSize) return false;
    return true;
}

bool PropsGetValueText(CProps& props, const CRntString& sName, CRntString& sOut) {
    const TNameElement* e = Names(props).FindWide(sName);
    if (e == nullptr) return false;  // no value of that name
    // Starts as an empty text, so a value with an unlisted letter yields "" and still returns
    // true.
    char acText[kTextFieldSize] = {};
    switch (LetterOf(e)) {
        case 'i': {
            int32_t iValue = 0;
            props.GetInt(sName, iValue, false);
            std::snprintf(acText, sizeof(acText), "%d", iValue);
            break;
        }
        case 'f': {
            float fValue = 0.0f;
            props.GetFloat(sName, fValue, false);
            // Three decimals, rounded: 1.23456 becomes "1.235".
            std::snprintf(acText, sizeof(acText), "%.3f", static_cast<double>(fValue));
            break;
        }
        case 's': {
            CRntString sValue;
            props.GetString(sName, sValue, false);
            std::snprintf(acText, sizeof(acText), "%s", sValue.CStr());
            break;
        }
        case 'b': {
            bool bValue = false;
            props.GetBool(sName, bValue, false);
            std::snprintf(acText, sizeof(acText), "%s", bValue ? "true" : "false");
            break;
        }
        case 'c': {
            uint32_t uCount = 0;
            // The result may be ignored because uCount is left alone on failure; a damaged value
            // shows as "[CustomData:0]".
            StoredCustomSize(props, e, uCount);
            std::snprintf(acText, sizeof(acText), "[CustomData:%u]", uCount);
            break;
        }
        default: break;
    }
    sOut = acText;
    return true;
}

bool PropsAddCustom(CProps& props, const CRntString& sName, const SCustomData& data) {
    if (Names(props).FindWide(sName) != nullptr) return false;  // the name is taken
    // With the name known to be absent, this call can only append, never replace.
    return PropsSetCustom(props, sName, data);
}

bool PropsSetCustom(CProps& props, const CRntString& sName, const SCustomData& data) {
    // A size of 0 is valid even with a null pointer and is stored as the count alone.
    if (data.m_uSize > 0 && data.m_pData == nullptr) return false;  // a size without bytes is refused
    char cPresent = PropsGetLetter(props, sName);
    if (cPresent != 0 && cPresent != 'c') {
        LOG_WARN("blackboard", "value '%s' is not custom data", sName.CStr());
        return false;
    }
    // Bytes taken from this block's own stream move when it is rewritten: copy them first.
    SCustomData source = data;
    uint8_t* pCopy = nullptr;
    if (source.m_uSize > 0 && PointsIntoStream(props, source)) {
        pCopy = static_cast<uint8_t*>(base::mem::MemAlloc(source.m_uSize, 4, base::mem::E_ALLOC_BLACKBOARD));
        if (pCopy == nullptr) return false;  // no memory
        std::memcpy(pCopy, source.m_pData, source.m_uSize);
        source.m_pData = pCopy;
    }
    bool bOk = false;
    CRntFile& stream = Stream(props);
    const TNameElement* e = Names(props).FindWide(sName);
    uint32_t uStored = 0;
    // A value whose size differs or whose count is damaged cannot be overwritten in place. If its
    // removal fails, e stays set and the size still does not match, so neither branch below writes
    // and the call returns false.
    if (e != nullptr && (!StoredCustomSize(props, e, uStored) || uStored != source.m_uSize)) {
        if (PropsRemoveCustom(props, sName)) e = nullptr;
    }
    if (e != nullptr && StoredCustomSize(props, e, uStored) && uStored == source.m_uSize) {
        // Equal sizes cover exactly the same span, count included: 16 bytes of data rewrite 20
        // bytes of stream. The offsets of the other values stay valid.
        SetCursor(stream, static_cast<uint32_t>(OffsetOf(e)));
        bOk = WriteCustom(stream, source);
    } else if (e == nullptr) {
        // The end of the stream before the write becomes the new value's offset. It is also the
        // point to which a failed append is cut back.
        uint32_t uEnd = stream.GetData() != nullptr ? stream.GetSize() : 0;
        SetCursor(stream, uEnd);
        bOk = WriteCustom(stream, source);
        if (bOk) {
            CProps::SPropInfo info;
            info.m_iOffset = static_cast<int32_t>(uEnd);
            info.m_iType = 'c';
            // The name is entered only once the bytes are in place, so the table does not list a
            // value that was not written.
            bOk = props.AddPropInfo(sName, info);
        }
        if (!bOk) {
            // Take back a partial append so no bytes hang past the last value.
            SetCursor(stream, uEnd);
            // Erases from the cursor just set. If the end was 40 and only the count got written,
            // the size is 44 and 4 bytes go.
            stream.Erase(stream.GetSize() - uEnd);
        }
    }
    if (pCopy != nullptr) base::mem::MemFree(pCopy);
    return bOk;
}

bool PropsRemoveCustom(CProps& props, const CRntString& sName) {
    TNameTable& names = MutableNames(props);
    TNameElement* e = names.FindWide(sName);
    if (e == nullptr || LetterOf(e) != 'c') return false;
    CRntFile& stream = Stream(props);
    uint32_t uCount = 0;
    uint32_t uOffset = static_cast<uint32_t>(OffsetOf(e));
    uint32_t uBefore = stream.GetData() != nullptr ? stream.GetSize() : 0;
    // A damaged count removes what there is up to the end.
    uint32_t uGap = StoredCustomSize(props, e, uCount) ? 4 + uCount : (uOffset < uBefore ? uBefore - uOffset : 0);
    // With an offset at or past the end the gap is 0: the stream is left alone and only the name
    // is dropped.
    if (uGap > 0) {
        SetCursor(stream, uOffset);
        stream.Erase(uGap);
        // The stream keeps its bytes when it could not be rebuilt shorter.
        uint32_t uAfter = stream.GetData() != nullptr ? stream.GetSize() : 0;
        // Success is judged by the size: 50 bytes with a gap of 10 must leave 40. Otherwise the
        // function returns before it touches offsets or names, which still describe the
        // unshortened stream.
        if (uAfter + uGap != uBefore) return false;
    }
    for (TNameElement* other = names.GetHead(); other != nullptr; other = other->m_pNext) {
        // Only values behind the removed one move. After removing 10 bytes at offset 12, a value
        // at 22 is found at 12, while one at 4 stays where it is.
        if (other != e && OffsetOf(other) > OffsetOf(e)) other->m_value.m_iOffset -= static_cast<int32_t>(uGap);
    }
    // Comes after the loop, which still reads this element's offset.
    names.RemoveElement(e);
    return true;
}

bool PropsGetCustom(CProps& props, const CRntString& sName, SCustomData& out) {
    const TNameElement* e = Names(props).FindWide(sName);
    if (e == nullptr || LetterOf(e) != 'c') return false;
    uint32_t uCount = 0;
    if (!StoredCustomSize(props, e, uCount)) return false;
    CRntFile& stream = Stream(props);
    // Skips the count field: a value at offset 12 has its bytes from 16 on.
    uint32_t uData = static_cast<uint32_t>(OffsetOf(e)) + 4;
    out.m_uSize = uCount;
    out.m_pData = stream.GetData() + uData;
    // Marked as not owned, so that Release on the record does not free memory belonging to the
    // stream.
    out.m_bOwned = false;
    // Leaves the block's stream cursor just behind the value, so even this getter changes the
    // stream's position.
    SetCursor(stream, uData + uCount);
    return true;
}
