// CLightRecord: one light record of a level scene description, fields "sbi":
// the name of a light of the scenario's light set (any case), a reserved byte
// and the light's group mask.
#pragma once

#include <cstdint>

namespace base::file {
class CRntFile;
}

namespace engine::scene {

class CLightRecord {
public:
    // Size of the name buffer, its NUL included.
    static constexpr uint32_t kNameSize = 128;
    // Bytes of the record after its name.
    static constexpr uint32_t kFixedBytes = 1 + 4;

    // Reads one record (the name as an "s" field, then "bi") at the file's
    // cursor; false when the data ends inside it.
    bool Read(base::file::CRntFile& file);

    char m_szName[kNameSize] = {};
    uint8_t m_uReserved = 0;
    int32_t m_iLightMask = 0;
};

}  // namespace engine::scene
