// The program's one sound system: created on the "packstream" device at
// start-up, deleted at shut-down. The sound manager takes it over when it
// exists; until then the frame loop and the game's start-up reach it here.
#pragma once

namespace base::file {
class CPackDeviceWin;
}

namespace sound {

class ISoundSystem;

// Creates and initialises the sound system on the stream device (may be
// null); the result of its Init. A second call does nothing and answers true.
bool CreateSoundSystem(base::file::CPackDeviceWin* pStreamDevice);
// The sound system, or null before CreateSoundSystem and after DestroySoundSystem.
ISoundSystem* GetSoundSystem();
// Shuts the sound system down and deletes it.
void DestroySoundSystem();

}  // namespace sound
