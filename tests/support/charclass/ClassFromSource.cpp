/*
 * Turns class source text into a loaded class in two steps: the tools' parser and writer make the
 * file bytes, then the game's own loader reads them from an in-memory file. Tests can stop between
 * the steps to inspect or alter the bytes.
 */
#include "tests/support/charclass/ClassFromSource.h"

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "tools/charclass/CharClassSource.h"

namespace test_support {

std::vector<uint8_t> ClassBytes(const std::string& source) {
    tools::charclass::SCharClassSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    // Writing is skipped when parsing fails, so the message printed is the parser's. The
    // expectation does not stop the test, and the function still returns.
    EXPECT_TRUE(tools::charclass::ParseCharClassSource(source, &parsed, &error) &&
                tools::charclass::WriteCharClassFile(parsed, &bytes, &error))
        << error;
    return bytes;
}

CCharClass* LoadClassBytes(const std::vector<uint8_t>& bytes) {
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    if (!bytes.empty()) file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing moved the file position on, so it goes back to the start before Load reads.
    file.Seek(0, 0);
    CCharClass* pClass = CreateTypedObject<CCharClass>(CCharClass::GetStaticType(), base::mem::E_ALLOC_LOGIC);
    if (pClass != nullptr && !pClass->Load(file)) {
        base::mem::Delete(pClass);
        return nullptr;
    }
    return pClass;
}

CCharClass* LoadClassSource(const std::string& source) { return LoadClassBytes(ClassBytes(source)); }

}  // namespace test_support
