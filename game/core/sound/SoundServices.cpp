// The installed sound and music services and their null answers.
#include "game/core/sound/IMusicService.h"
#include "game/core/sound/ISoundService.h"

namespace {

// Keeps one replaceable pointer per service and answers with a static base-class object while that
// pointer is null, so the getters never dereference null and setting null brings the fallback
// back.
ISoundService s_nullSound;
IMusicService s_nullMusic;
ISoundService* s_pSound = nullptr;
IMusicService* s_pMusic = nullptr;

}  // namespace

void SetSoundService(ISoundService* pService) { s_pSound = pService; }
ISoundService& GetSoundService() { return s_pSound != nullptr ? *s_pSound : s_nullSound; }

void SetMusicService(IMusicService* pService) { s_pMusic = pService; }
IMusicService& GetMusicService() { return s_pMusic != nullptr ? *s_pMusic : s_nullMusic; }
