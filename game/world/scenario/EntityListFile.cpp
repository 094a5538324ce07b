// The entity-list file reader.
#include "game/world/scenario/EntityListFile.h"

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "game/world/scenario/LevelRecordReader.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// Smallest stored name: its NUL.
constexpr uint32_t kMinNameSize = 1;

bool ReadNames(CLevelRecordReader& reader, TEntityListNames& names, const char* szWhat) {
    int32_t iCount = 0;
    // At one byte a name, a count of 50 with 20 bytes left is refused before any name is read.
    if (!reader.ReadCount(kMinNameSize, szWhat, iCount)) return false;
    for (int32_t i = 0; i < iCount; ++i) {
        char acName[CRntFile::kTextFieldSize] = {};
        if (!reader.ReadText(acName)) {
            reader.ReportCut(szWhat, i);
            return false;
        }
        const CRntString sName(acName);
        // Names A, B, A leave A, B in the list, so its length can be below the stored count.
        if (!names.Contains(sName)) names.PushBack(sName);
    }
    return true;
}

}  // namespace

bool ReadEntityListData(CRntFile& file, TEntityListNames& poolExclusions, TEntityListNames& animSetExclusions) {
    // Cleared before the empty test, so that an empty stream does not leave old names behind.
    poolExclusions.Clear();
    animSetExclusions.Clear();
    if (file.GetData() == nullptr) return true;  // an empty file reads as empty
    file.Seek(0, 0);
    CLevelRecordReader reader(file, "entity list");
    // The operands follow the stored order. When the first list fails the second is not tried, as
    // the cursor is then not at its count.
    return ReadNames(reader, poolExclusions, "pool exclusions") &&
           ReadNames(reader, animSetExclusions, "anim-set exclusions");
}

bool ReadEntityListFile(TEntityListNames& poolExclusions, TEntityListNames& animSetExclusions, const char* szFileName) {
    // Needed here too, because a failed open returns before ReadEntityListData could clear the
    // lists.
    poolExclusions.Clear();
    animSetExclusions.Clear();
    PROJECT_ASSERT(szFileName != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szFileName), CRntString("rb"))) return false;
    const bool bRead = ReadEntityListData(file, poolExclusions, animSetExclusions);
    if (!bRead) LOG_DEBUG("world", "entity list '%s' is damaged", szFileName);
    file.Close();
    return bRead;
}
