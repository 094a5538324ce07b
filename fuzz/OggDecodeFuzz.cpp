// The Ogg Vorbis decoder path of the mixer: the input is a sound from memory
// (decoded whole, then played and mixed) and a stream of a scratch file
// (decoded while it plays). Damaged data must be refused or play finite
// samples; it never crashes.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"

namespace {

struct SMixer {
    SMixer() {
        base::log::SetSink(&base::log::SilentSink);
        FMOD::test::SetManualClock(true);
        FUZZ_CHECK(FMOD_System_Create(&pSystem) == FMOD_OK);
        FUZZ_CHECK(pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND) == FMOD_OK);
        FUZZ_CHECK(pSystem->init(4, FMOD_INIT_NORMAL, nullptr) == FMOD_OK);
        path = "/tmp/fuzz-ogg-" + std::to_string(getpid()) + ".ogg";
    }
    ~SMixer() {
        pSystem->release();
        std::remove(path.c_str());
    }
    FMOD::System* pSystem = nullptr;
    std::string path;
};

SMixer& Mixer() {
    static SMixer s_mixer;
    return s_mixer;
}

// Plays the sound for a short while; every mixed sample is finite.
void PlayAndMix(FMOD::System* pSystem, FMOD::Sound* pSound) {
    FMOD::Channel* pChannel = nullptr;
    if (pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &pChannel) != FMOD_OK) return;
    pChannel->setMode(FMOD_LOOP_NORMAL);
    std::vector<float> out(2 * 4800);
    FMOD::test::Render(pSystem, out.data(), 4800);
    for (float f : out) FUZZ_CHECK(std::isfinite(f));
    pChannel->setFrequency(96000.0f);
    FMOD::test::Render(pSystem, out.data(), 4800);
    for (float f : out) FUZZ_CHECK(std::isfinite(f));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    SMixer& mixer = Mixer();
    if (size != 0) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(size);
        FMOD::Sound* pSound = nullptr;
        FMOD_RESULT result =
            mixer.pSystem->createSound(reinterpret_cast<const char*>(pData), FMOD_OPENMEMORY, &info, &pSound);
        FUZZ_CHECK((result == FMOD_OK) == (pSound != nullptr));
        if (pSound != nullptr) {
            PlayAndMix(mixer.pSystem, pSound);
            pSound->release();
        }
    }
    FILE* pFile = std::fopen(mixer.path.c_str(), "wb");
    FUZZ_CHECK(pFile != nullptr);
    if (size != 0) FUZZ_CHECK(std::fwrite(pData, 1, size, pFile) == size);
    std::fclose(pFile);
    FMOD::Sound* pStream = nullptr;
    if (mixer.pSystem->createStream(mixer.path.c_str(), FMOD_CREATESTREAM, nullptr, &pStream) == FMOD_OK) {
        PlayAndMix(mixer.pSystem, pStream);
        pStream->release();
    }
    FUZZ_CHECK(FMOD::test::GetLiveSoundCount() == 0);
    return 0;
}
