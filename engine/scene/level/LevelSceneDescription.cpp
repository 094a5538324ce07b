// Reading of scene descriptions and the paths of a scenario's files.
#include "engine/scene/level/LevelSceneDescription.h"

#include "base/file/RntFile.h"

namespace engine::scene {

namespace {

// Bytes a model record, a light record and a text take at least (a name or text is one byte or more).
constexpr uint32_t kLeastModelBytes = 1 + CLevelSceneRecord::kFixedBytes;
constexpr uint32_t kLeastLightBytes = 1 + CLightRecord::kFixedBytes;
constexpr uint32_t kLeastTextBytes = 1;

// The count at the cursor, checked against the bytes left for entries of at
// least uLeastBytes; a count missing at the very end is 0. False for a count
// cut short or one the rest of the data cannot hold.
bool ReadCount(base::file::CRntFile& file, uint32_t uLeastBytes, uint32_t& uCount) {
    uCount = 0;
    const uint32_t uLeft = file.GetSize() - file.GetCursor();
    if (uLeft == 0) return true;
    if (file.ReadFormat("i", &uCount) != 4) return false;
    return uint64_t(uCount) * uLeastBytes <= file.GetSize() - file.GetCursor();
}

// Reads a section of records of TRecord, keeping them when pOut is given.
template <class TRecord>
bool ReadRecords(base::file::CRntFile& file, uint32_t uLeastBytes, base::global::CRntVector<TRecord>* pOut) {
    uint32_t uCount = 0;
    if (!ReadCount(file, uLeastBytes, uCount)) return false;
    for (uint32_t i = 0; i < uCount; ++i) {
        TRecord record;
        if (!record.Read(file)) return false;
        if (pOut != nullptr && !pOut->PushBack(record)) return false;
    }
    return true;
}

bool SkipTexts(base::file::CRntFile& file) {
    uint32_t uCount = 0;
    if (!ReadCount(file, kLeastTextBytes, uCount)) return false;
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
    // Eight bytes or fewer: every count is missing, so every section is empty.
    if (file.GetSize() <= kHeaderBytes || !file.Seek(static_cast<int32_t>(kHeaderBytes), 0)) return true;
    const bool bRead = ReadRecords(file, kLeastModelBytes, &m_models) &&
                       ReadRecords<CLevelSceneRecord>(file, kLeastModelBytes, nullptr) && SkipTexts(file) &&
                       ReadRecords(file, kLeastLightBytes, &m_lights) && SkipTexts(file);
    if (!bRead) {
        // Nothing of a damaged description is used.
        m_models.Resize(0);
        m_lights.Resize(0);
    }
    return bRead;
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
