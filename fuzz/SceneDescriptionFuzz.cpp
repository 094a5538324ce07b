// Scene descriptions (".bqvsd"): any bytes read as a description give model
// and light records whose names are terminated and whose number the data can
// hold, or nothing at all for a damaged description.
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "engine/scene/level/LevelSceneDescription.h"
#include "fuzz/FuzzSupport.h"

using engine::scene::CLevelSceneDescription;
using engine::scene::CLevelSceneRecord;
using engine::scene::CLightRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    base::mem::InstallGlobalAllocator();
    base::file::CRntFile file;
    if (size > 0) {
        if (!file.Allocate(static_cast<uint32_t>(size))) return 0;
        std::memcpy(file.GetData(), pData, size);
    }
    CLevelSceneDescription description;
    const bool bComplete = description.Read(file);
    FUZZ_CHECK(bComplete || (description.GetModels().GetCount() == 0 && description.GetLights().GetCount() == 0));
    FUZZ_CHECK(bComplete || size > CLevelSceneDescription::kHeaderBytes);
    FUZZ_CHECK(file.GetCursor() <= size);
    // Every record takes its name's NUL or end at least, and its fixed fields.
    const uint64_t uLeast = uint64_t(description.GetModels().GetCount()) * (1 + CLevelSceneRecord::kFixedBytes) +
                            uint64_t(description.GetLights().GetCount()) * (1 + CLightRecord::kFixedBytes);
    FUZZ_CHECK(size <= CLevelSceneDescription::kHeaderBytes || uLeast <= size - CLevelSceneDescription::kHeaderBytes);
    for (uint32_t i = 0; i < description.GetModels().GetCount(); ++i)
        FUZZ_CHECK(strnlen(description.GetModels()[i].m_szName, CLevelSceneRecord::kNameSize) <
                   CLevelSceneRecord::kNameSize);
    for (uint32_t i = 0; i < description.GetLights().GetCount(); ++i)
        FUZZ_CHECK(strnlen(description.GetLights()[i].m_szName, CLightRecord::kNameSize) < CLightRecord::kNameSize);
    // A second read of the same bytes gives the same records.
    CLevelSceneDescription again;
    FUZZ_CHECK(again.Read(file) == bComplete);
    FUZZ_CHECK(again.GetModels().GetCount() == description.GetModels().GetCount());
    FUZZ_CHECK(again.GetLights().GetCount() == description.GetLights().GetCount());
    return 0;
}
