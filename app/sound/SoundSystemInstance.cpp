// The program's sound system.
#include "app/sound/SoundSystemInstance.h"

#include "app/sound/SoundSystemWIN.h"
#include "base/mem/Memory.h"

namespace sound {

namespace {

// Keeps one sound system behind a file-local pointer, which creation fills and destruction clears;
// null means there is none.
CSoundSystemWIN* s_pSystem = nullptr;

}  // namespace

bool CreateSoundSystem(base::file::CPackDeviceWin* pStreamDevice) {
    if (s_pSystem != nullptr) return true;
    s_pSystem = base::mem::New<CSoundSystemWIN>(base::mem::E_ALLOC_SOUND, pStreamDevice);
    return s_pSystem != nullptr && s_pSystem->Init();
}

ISoundSystem* GetSoundSystem() { return s_pSystem; }

void DestroySoundSystem() {
    if (s_pSystem == nullptr) return;
    // The system is shut down before deletion, and the cleared pointer lets a later create build a
    // new one.
    s_pSystem->Shutdown();
    base::mem::Delete(s_pSystem);
    s_pSystem = nullptr;
}

}  // namespace sound
