// Sound files: any bytes read into a scenario stay inside the data and give
// as many listed banks as the loads asked for.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/scenario/SoundFile.h"

namespace {

struct SCountingBanks : ISoundService {
    bool LoadBank(const base::global::CRntString&) override { return ++m_iLoads > 0; }
    int m_iLoads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    base::mem::InstallGlobalAllocator();
    SCountingBanks banks;
    SetSoundService(&banks);
    {
        base::file::CRntFile file;
        if (fuzz::FillStream(file, pData, size)) {
            CScenario* pScenario = fuzz::MakeCurrentScenario();
            ReadSoundData(file, *pScenario);
            FUZZ_CHECK(file.GetCursor() <= file.GetSize());
            FUZZ_CHECK(pScenario->GetSoundBanks().GetCount() == banks.m_iLoads);
        }
    }
    CGameManager::DestroyInstance();
    SetSoundService(nullptr);
    return 0;
}
