// Reading of scene descriptions and the paths of a scenario's files.
#include "engine/scene/level/LevelSceneDescription.h"

#include "base/file/RntFile.h"

namespace engine::scene {

namespace {

// The count at the cursor; 0 when the data ends inside it or it is negative.
uint32_t ReadCount(base::file::CRntFile& file, bool& bComplete) {
    int32_t iCount = 0;
    if (file.ReadFormat("i", &iCount) != 4) {
        bComplete = false;
        return 0;
    }
    return iCount > 0 ? static_cast<uint32_t>(iCount) : 0u;
}

// Reads uCount records of TRecord, keeping them when pOut is given; stops at
// the first record the data ends in.
template <class TRecord>
bool ReadRecords(base::file::CRntFile& file, uint32_t uCount, base::global::CRntVector<TRecord>* pOut) {
    for (uint32_t i = 0; i < uCount; ++i) {
        TRecord record;
        if (!record.Read(file)) return false;
        if (pOut != nullptr && !pOut->PushBack(record)) return false;
    }
    return true;
}

bool SkipTexts(base::file::CRntFile& file, uint32_t uCount) {
    char szText[base::file::CRntFile::kTextFieldSize];
    for (uint32_t i = 0; i < uCount; ++i) {
        // A text is whole with its NUL or at the field's full size.
        const uint32_t uTaken = file.ReadString(szText);
        if (uTaken == 0 || (uTaken < base::file::CRntFile::kTextFieldSize && szText[uTaken - 1] != '\0')) return false;
    }
    return true;
}

}  // namespace

CLevelSceneDescription::CLevelSceneDescription() : m_models(0, 32), m_lights(0, 32) {}

bool CLevelSceneDescription::Read(base::file::CRntFile& file) {
    m_models.Resize(0);
    m_lights.Resize(0);
    if (file.GetSize() <= kHeaderBytes || !file.Seek(static_cast<int32_t>(kHeaderBytes), 0)) return false;
    bool bComplete = true;
    // Once the data has ended every later read yields nothing, so the
    // remaining sections read as empty.
    bComplete = ReadRecords(file, ReadCount(file, bComplete), &m_models) && bComplete;
    bComplete = ReadRecords<CLevelSceneRecord>(file, ReadCount(file, bComplete), nullptr) && bComplete;
    bComplete = SkipTexts(file, ReadCount(file, bComplete)) && bComplete;
    bComplete = ReadRecords(file, ReadCount(file, bComplete), &m_lights) && bComplete;
    bComplete = SkipTexts(file, ReadCount(file, bComplete)) && bComplete;
    return bComplete;
}

base::global::CRntString CLevelSceneDescription::MakeScenarioFolder(const char* szPrefix, const char* szLevel,
                                                                    const char* szScenario) {
    base::global::CRntString path(szPrefix != nullptr ? szPrefix : "");
    path += "maps/levels/";
    path += szLevel != nullptr ? szLevel : "";
    path += "/";
    path += szScenario != nullptr ? szScenario : "";
    path += "/";
    return path;
}

}  // namespace engine::scene
