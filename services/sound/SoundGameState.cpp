// The installed game answers and the master volume source.
#include "services/sound/ISoundGameState.h"

namespace sound {

namespace {

const ISoundGameState s_nullState;
const ISoundGameState* s_pState = nullptr;
const float* s_pfMasterVolume = nullptr;

}  // namespace

void SetSoundGameState(const ISoundGameState* pState) { s_pState = pState; }

const ISoundGameState& GetSoundGameState() { return s_pState != nullptr ? *s_pState : s_nullState; }

void SetMasterVolumeSource(const float* pfVolume) { s_pfMasterVolume = pfVolume; }

float ReadMasterVolume() { return s_pfMasterVolume != nullptr ? *s_pfMasterVolume : 1.0f; }

}  // namespace sound
