// The stored form of a property block and the custom-data values (type letter c)
// that only blackboards use, written over CProps's public interface.
//
// Property-block record, little-endian, no padding:
//   value count   4 bytes, signed; 0 or less means none
//   per value     name (s field: text and NUL, 128 bytes at most), type letter
//                 (1 byte), then b 1 byte, i 4 bytes, f 4 bytes, s an s field,
//                 c a 4-byte count n and n bytes; any other letter has no value
//
// Readers check every count and length against what remains of the stream: a
// record cut short or running past the end fails its load and reads nothing
// outside the stream.
#pragma once

#include <cstdint>

#include "game/core/blackboard/SCustomData.h"

namespace base::file {
class CRntFile;
}
namespace base::global {
class CRntString;
template <class T>
class CRntList;
}  // namespace base::global
class CProps;

// Writes the block as a record at the stream's cursor; false when the stream could not grow.
bool PropsSave(CProps& props, base::file::CRntFile& stream);
// Reads one record at the cursor. Overwrite stores each value with the block's setter
// (a present name is rewritten); add-only keeps a present name and appends new values
// in their short form. An entry whose name is present with another letter is skipped.
// False when the record is cut short or inconsistent; values read before stay.
bool PropsLoad(CProps& props, base::file::CRntFile& stream, bool bOverwrite);
// Fills an empty block with the source's names, letters and offsets in order and a
// byte copy of its stream; false when memory ran out.
bool PropsCopy(CProps& target, CProps& source);

// The names of the block's values, in order of addition.
void PropsCollectNames(CProps& props, base::global::CRntList<base::global::CRntString>& out);
// Number of bytes in the block's value stream.
uint32_t PropsGetStreamSize(CProps& props);
// The type letter of a value, or 0 when the name is missing.
char PropsGetLetter(CProps& props, const base::global::CRntString& sName);
// The text form of one value ("%d", "%.3f", the text, true/false,
// "[CustomData:n]"); false when the name is missing.
bool PropsGetValueText(CProps& props, const base::global::CRntString& sName, base::global::CRntString& sOut);

// Appends a custom value when the name is absent; false when present or out of memory.
bool PropsAddCustom(CProps& props, const base::global::CRntString& sName, const SCustomData& data);
// Writes a custom value: in place when the size is unchanged, else the old value is
// removed and the new one appended. False for a name of another letter.
bool PropsSetCustom(CProps& props, const base::global::CRntString& sName, const SCustomData& data);
// Removes a custom value and closes the gap in the stream; false for a missing name
// or another letter.
bool PropsRemoveCustom(CProps& props, const base::global::CRntString& sName);
// Points the record at a custom value's bytes inside the stream (not owned; valid
// until the block is next written); false for a missing name or another letter.
bool PropsGetCustom(CProps& props, const base::global::CRntString& sName, SCustomData& out);
