// CLevelSceneDescription: a scenario's scene description (".bqvsd") read into
// its model and light records. Layout, little-endian: an 8-byte header that
// is not read; then five sections, each a 4-byte count and its entries:
// models (CLevelSceneRecord), models read and ignored, texts ignored, lights
// (CLightRecord), texts ignored. Counts are checked against the bytes left; a
// count missing at the very end is 0. Also builds the paths of a scenario's
// files.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "engine/scene/level/LevelSceneRecord.h"
#include "engine/scene/level/LightRecord.h"

namespace base::file {
class CRntFile;
}

namespace engine::scene {

class CLevelSceneDescription {
public:
    // Bytes of the header.
    static constexpr uint32_t kHeaderBytes = 8;

    // No records.
    CLevelSceneDescription();

    // Reads the whole content of the file from byte 8 (nothing when it holds 8
    // bytes or fewer). False, with no records kept, for a damaged description:
    // a count or entry cut short, a count the rest cannot hold, or no memory.
    bool Read(base::file::CRntFile& file);

    // The model records of section 1, in file order.
    const base::global::CRntVector<CLevelSceneRecord>& GetModels() const { return m_models; }
    // The light records of section 4, in file order.
    const base::global::CRntVector<CLightRecord>& GetLights() const { return m_lights; }

    // prefix + "maps/levels/" + level + "/" + scenario + "/"; a null prefix counts as empty.
    static base::global::CRntString MakeScenarioFolder(const char* szPrefix, const char* szLevel,
                                                       const char* szScenario);

private:
    base::global::CRntVector<CLevelSceneRecord> m_models;
    base::global::CRntVector<CLightRecord> m_lights;
};

}  // namespace engine::scene
