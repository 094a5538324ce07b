// CLevelSceneRecord: one model record of a level scene description, fields
// "sbbbifffffff": the model's name (its file name without folder and
// extension, and its node name), the renderable byte, a reserved byte, the
// second render flag, the render group and seven values nobody reads.
#pragma once

#include <cstdint>

namespace base::file {
class CRntFile;
}

namespace engine::scene {

class CLevelSceneRecord {
public:
    // Size of the name buffer, its NUL included.
    static constexpr uint32_t kNameSize = 128;
    // Bytes of the record after its name.
    static constexpr uint32_t kFixedBytes = 3 + 4 + 7 * 4;

    // Reads one record (the name as an "s" field, then "bbbifffffff") at the
    // file's cursor; false when the data ends inside it.
    bool Read(base::file::CRntFile& file);

    char m_szName[kNameSize] = {};
    uint8_t m_uRenderable = 0;
    uint8_t m_uReserved = 0;
    uint8_t m_uRenderFlag2 = 0;
    int32_t m_iRenderGroup = 0;
    float m_afValues[7] = {};
};

}  // namespace engine::scene
