// CPositionalSoundScript: the emitter's values by name.
#include "game/components/script/devices/PositionalSoundScript.h"

#include "base/log/Assert.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/script/devices/DeviceScriptSupport.h"

using namespace device_script;

// Maps script property names to getters and setters of the owner's sound component. BindSiblings
// fills a weak reference to it, and both accessors fetch it afresh through GetSound at each
// access. Float names are looked up in a table and the one bool name is tested directly; a name
// that matches neither, or an access without a live sound, goes to the base.
DEFINE_TYPE(CPositionalSoundScript) {}

namespace {

// A float value of the sound component by its script name.
struct SSoundFloat {
    const char* m_pName;
    // The getter and setter are member pointers, so one loop serves all the float properties and a
    // new one needs only a row in kFloats.
    float (CPositionalSoundComponent::*m_pGet)() const;
    void (CPositionalSoundComponent::*m_pSet)(float);
};

constexpr SSoundFloat kFloats[] = {
    {"MinAtt", &CPositionalSoundComponent::GetNearDistance, &CPositionalSoundComponent::SetNearDistance},
    {"MaxAtt", &CPositionalSoundComponent::GetFarDistance, &CPositionalSoundComponent::SetFarDistance},
    {"LaunchEvery", &CPositionalSoundComponent::GetLaunchPeriod, &CPositionalSoundComponent::SetLaunchPeriod},
    {"Vol", &CPositionalSoundComponent::GetVolume, &CPositionalSoundComponent::SetVolume},
    {"Pitch", &CPositionalSoundComponent::GetPitch, &CPositionalSoundComponent::SetPitch},
};

}  // namespace

CPositionalSoundScript::~CPositionalSoundScript() { m_Sound.Reset(); }

bool CPositionalSoundScript::BindSiblings() {
    const bool bResult = CScriptComponent::BindSiblings();
    Rebind(m_Sound, *m_pOwner, "POSITIONALSOUND", CPositionalSoundComponent::GetStaticType());
    return bResult;
}

CPositionalSoundComponent* CPositionalSoundScript::GetSound() const {
    return static_cast<CPositionalSoundComponent*>(m_Sound.Get());
}

bool CPositionalSoundScript::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CPositionalSoundComponent* pSound = GetSound();
    if (pName != nullptr && pSound != nullptr) {
        for (const SSoundFloat& entry : kFloats) {
            // A linear search, first match wins, so names in the table must be unique.
            if (!Is(pName, entry.m_pName)) continue;
            if (bSet) {
                (pSound->*entry.m_pSet)(fValue);
            } else {
                // On a read fValue is the output; on a write it is the input and stays unchanged.
                fValue = (pSound->*entry.m_pGet)();
            }
            // True tells the caller the name was handled here, for reads and writes alike, and
            // keeps the base from seeing it.
            return true;
        }
    }
    return CScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

bool CPositionalSoundScript::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CPositionalSoundComponent* pSound = GetSound();
    // A null name is ruled out before the comparison and left to the base.
    if (pName != nullptr && pSound != nullptr && Is(pName, "Loop")) {
        if (bSet) {
            pSound->SetLoop(bValue);
        } else {
            bValue = pSound->IsLoop();
        }
        return true;
    }
    return CScriptComponent::AccessBoolProperty(pName, bValue, bSet);
}
