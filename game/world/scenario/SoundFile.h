// The scenario's sound file (".bqvnd"): the sound banks it needs, and its
// positional sounds (an emitter at a point) and area sounds (a loop inside a
// box) as entities of their own, registered with the scenario.
//
// Layout after an 8-byte header that is never read: banks ("i" count, "s"
// each), positional sounds ("i" count, "sfffbfffssssffbff" each), area sounds
// ("i" count, "sffffffffffsss" each). The components are made by class name;
// a class that is not registered leaves its component out (the entity stays).
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

namespace base::file {
class CRntFile;
}

class CEntity;
class CScenario;

// What a positional-sound record sets on its "POSITIONALSOUND" component.
struct SPositionalSoundValues {
    bool m_bLoop = false;
    float m_fLaunchEvery = 0.0f;
    float m_fMinAtt = 0.0f;
    float m_fMaxAtt = 0.0f;
    base::global::CRntString m_asSounds[4];  // each launch picks one of the non-empty ones
    float m_fVolume = 1.0f;
    float m_fPitch = 1.0f;
    bool m_bEnabled = true;
    float m_afDistanceScale[2] = {1.0f, 1.0f};
};

// What an area-sound record sets on its "TRIGGER" component.
struct SAreaSoundValues {
    base::math::CVector3D m_vBoxSize;
    float m_fFadeIn = 0.0f;
    float m_fFadeOut = 0.0f;
    float m_fVolume = 1.0f;
    float m_fPitch = 1.0f;
    base::global::CRntString m_sLoopSound;
    base::global::CRntString m_sEnterSound;
    base::global::CRntString m_sExitSound;
};

// Reads the file into the game manager's current scenario (none: nothing).
// A file that cannot be opened is read as empty (false). A damaged file (a count the
// data cannot hold, a record cut off) keeps what was read before the damage
// and answers false.
bool ReadSoundFile(const char* szFileName);
// ReadSoundFile over the bytes of an open stream, from its start, into the scenario.
bool ReadSoundData(base::file::CRntFile& file, CScenario& scenario);
// Builds one positional-sound entity under the name, registered with the
// scenario (the current one when null); null when no entity could be made.
CEntity* CreatePositionalSoundEntity(const base::global::CRntString& sName, const base::math::CVector3D& vPosition,
                                     const SPositionalSoundValues& values, CScenario* pScenario = nullptr);
// Builds one area-sound entity under the name (sound names in the values).
CEntity* CreateAreaSoundEntity(const base::global::CRntString& sName, const base::math::CVector3D& vPosition,
                               const SAreaSoundValues& values, CScenario* pScenario = nullptr);
