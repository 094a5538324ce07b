// CPositionalSoundScript: the script component of sound emitters (the level's
// sound file gives every emitter one under "POSITIONALSOUNDSCRIPT"). Scripts
// read and write the emitter's distances, launch period, volume, pitch and
// loop flag. Holds the owner's "POSITIONALSOUND" (a CPositionalSoundComponent)
// by weak reference; without it every name is the script component's. Main
// thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CPositionalSoundComponent;

class CPositionalSoundScript : public CScriptComponent {
    DECLARE_TYPE(CPositionalSoundScript, CScriptComponent)

public:
    CPositionalSoundScript() = default;
    ~CPositionalSoundScript() override;

    // The script component's binding, then the sound reference when empty or dead; the base's result.
    bool BindSiblings() override;
    // "MinAtt", "MaxAtt", "LaunchEvery", "Vol" and "Pitch"; the rest to the base.
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    // "Loop"; the rest to the base.
    bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) override;

    // The sound component while it lives, else null.
    CPositionalSoundComponent* GetSound() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Sound;
};
