// CWalkingEntityScriptComponent: the character properties by name (names
// compare exactly, letter case included). Values kept by other components
// travel as component messages: a read queries and takes the answer from the
// start of the stream, a write sends a set message. A missing component, or
// one that does not answer, leaves the output as it was.
#include <cstring>

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/script/ScriptNumbers.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/qte/QTEDisplay.h"
#include "gui/hud/HUD.h"
#include "services/music/MusicManager.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Resolves a script's property read or write by name and kind of value: vector, float, string or
// bool. Each Access method tries its built-in names, then the rows registered for that kind, then
// CScriptComponent, and stops at the first that takes the name, so a built-in name hides a
// registered row. Built-in names reach the owner entity, the music manager or the HUD directly, or
// go through Query and Send as messages to the component under a key. The four row tables are
// static and shared by all instances. True means that the name was taken, not that a value moved.
bool Is(const char* pName, const char* pWanted) { return std::strcmp(pName, pWanted) == 0; }

// The float properties that are messages of the same name to "MOVEMENT".
constexpr const char* kMovementFloats[] = {
    "DirX",
    "ViewDirX",
    "JumpImpulseXRunning",
    "JumpImpulseXWalking",
    "JumpImpulseY",
    "JumpImpulseYSprinting",
    "JumpImpulseXSprinting",
    "DoubleJumpMultiplier",
    "AirComboImpluseX",
};

// A listed name serves as both property name and message name, so adding one to the list makes it
// readable and writable with no other change here, provided the component under the movement key
// knows the message.
bool IsMovementFloat(const char* pName) {
    for (const char* pFloat : kMovementFloats) {
        if (Is(pName, pFloat)) return true;
    }
    return false;
}

// Queries the component under the key and reads the answer by the letter into
// pTarget; pTarget is left as it was without the component or an answer.
void Query(CEntity& entity, const CRntString& sKey, const char* pName, const char* pLetter, void* pTarget,
           uint32_t uSize) {
    // Not every walking entity has every component.
    if (entity.GetComponentByName(sKey.CStr()) == nullptr) return;
    SComponentMessage message(sKey, CRntString(pName), E_MESSAGE_QUERY);
    entity.SendMessage(message);
    // Sized for the larger of an object reference and a four-byte value, so uSize must not exceed
    // that. The answer lands here first so that a short read cannot leave pTarget half written.
    alignas(8)
        uint8_t aAnswer[base::file::CRntFile::kObjectRefSize > 4 ? base::file::CRntFile::kObjectRefSize : 4] = {};
    // The read's result is compared with the wanted size: for a float, anything below 4 leaves the
    // caller's value alone.
    if (message.m_Parameters.ReadFormatFromStartUnchecked(pLetter, aAnswer) < uSize) return;
    std::memcpy(pTarget, aAnswer, uSize);
}

// Sends a set message carrying the value written by the letter to the component under the key.
template <class T>
void Send(CEntity& entity, const CRntString& sKey, const char* pName, const char* pLetter, T value) {
    // Not every walking entity has every component.
    if (entity.GetComponentByName(sKey.CStr()) == nullptr) return;
    SComponentMessage message(sKey, CRntString(pName), E_MESSAGE_SET);
    // The letter and the type of the value have to agree, since this write is the unchecked one.
    // The callers here pair "f" with a double, "i" with the result of TruncateScriptNumber and "o"
    // with a pointer.
    message.m_Parameters.WriteFormatUnchecked(pLetter, value);
    // Writing leaves the stream position behind the value; rewinding lets the receiver read it
    // from the beginning.
    message.m_Parameters.Seek(0, 0);
    entity.SendMessage(message);
}

void QueryFloat(CEntity& entity, const CRntString& sKey, const char* pName, float& fValue) {
    Query(entity, sKey, pName, "f", &fValue, 4);
}

// An integer answer handed to the script as a float.
void QueryIntAsFloat(CEntity& entity, const CRntString& sKey, const char* pName, float& fValue) {
    // The answer needs an integer of its own: reading it straight into the float would copy the
    // bit pattern. An answer of 30 becomes 30.0f through the cast below.
    int32_t iValue = 0;
    bool bAnswered = false;
    if (entity.GetComponentByName(sKey.CStr()) != nullptr) {
        SComponentMessage message(sKey, CRntString(pName), E_MESSAGE_QUERY);
        entity.SendMessage(message);
        // Only a full four-byte integer counts as an answer; otherwise fValue keeps what the
        // caller put in it, not the 0 from iValue.
        bAnswered = message.m_Parameters.ReadFormatFromStart("i", &iValue) == 4;
    }
    if (bAnswered) fValue = static_cast<float>(iValue);
}

}  // namespace

// A function-local static is built on the first call, so a family may register its rows during
// static initialisation, whichever source file is initialised first. The other three tables follow
// the same pattern.
TScriptPropertyTable<CWalkingEntityScriptComponent, CVector3D>& GetWalkingEntityVectorPropertyTable() {
    static TScriptPropertyTable<CWalkingEntityScriptComponent, CVector3D> s_table;
    return s_table;
}

TScriptPropertyTable<CWalkingEntityScriptComponent, float>& GetWalkingEntityFloatPropertyTable() {
    static TScriptPropertyTable<CWalkingEntityScriptComponent, float> s_table;
    return s_table;
}

TScriptPropertyTable<CWalkingEntityScriptComponent, CRntString>& GetWalkingEntityStringPropertyTable() {
    static TScriptPropertyTable<CWalkingEntityScriptComponent, CRntString> s_table;
    return s_table;
}

TScriptPropertyTable<CWalkingEntityScriptComponent, bool>& GetWalkingEntityBoolPropertyTable() {
    static TScriptPropertyTable<CWalkingEntityScriptComponent, bool> s_table;
    return s_table;
}

// The row type picks the overload and with it the table. Kinds are kept apart, so the same name
// may be registered once as a float and again as a bool without the two meeting.
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityVectorPropertyRow* pRows, size_t uCount) {
    return GetWalkingEntityVectorPropertyTable().Register(pRows, uCount);
}
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityFloatPropertyRow* pRows, size_t uCount) {
    return GetWalkingEntityFloatPropertyTable().Register(pRows, uCount);
}
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityStringPropertyRow* pRows, size_t uCount) {
    return GetWalkingEntityStringPropertyTable().Register(pRows, uCount);
}
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityBoolPropertyRow* pRows, size_t uCount) {
    return GetWalkingEntityBoolPropertyTable().Register(pRows, uCount);
}
// The block is found by the address of its rows, so pass the same array that was registered; an
// equal copy will not match.
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityVectorPropertyRow* pRows) {
    return GetWalkingEntityVectorPropertyTable().Unregister(pRows);
}
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityFloatPropertyRow* pRows) {
    return GetWalkingEntityFloatPropertyTable().Unregister(pRows);
}
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityStringPropertyRow* pRows) {
    return GetWalkingEntityStringPropertyTable().Unregister(pRows);
}
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityBoolPropertyRow* pRows) {
    return GetWalkingEntityBoolPropertyTable().Unregister(pRows);
}

// A null name skips the built-in names but is still offered to the rows and the base class. The
// three floats are input for a write and output for a read.
bool CWalkingEntityScriptComponent::AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pName != nullptr) {
        CEntity& entity = *m_pOwner;
        const CVector3D vIn(x, y, z);
        // Only the write is handled here. Reading "RawPos" or "RawAng" falls through to the
        // registered rows and then to the script component.
        if (Is(pName, "RawPos") && bSet) {
            entity.SetPosition(false, vIn);
            return true;
        }
        if (Is(pName, "RawAng") && bSet) {
            entity.SetDirection(vIn);
            return true;
        }
        if (Is(pName, "UngripMultiplier") || Is(pName, "LimitUngripMultiplier")) {
            if (bSet) {
                float afValues[3] = {x, y, z};
                // The message carries the address of the local array, not the three floats. The
                // array ends with this block, so a receiver has to copy the values while the
                // message is being sent.
                Send(entity, pKeys->m_sMOVEMENT, pName, "o", static_cast<void*>(afValues));
                return true;
            }
            // The answer is a pointer to three floats held elsewhere, and they are copied out at
            // once. It stays null when nothing answered, and then x, y and z are not touched.
            const float* pVector = nullptr;
            Query(entity, pKeys->m_sMOVEMENT, pName, "o", &pVector, base::file::CRntFile::kObjectRefSize);
            if (pVector != nullptr) {
                x = pVector[0];
                y = pVector[1];
                z = pVector[2];
            }
            return true;
        }
    }
    // The table works on a CVector3D, so the floats are packed for it and copied back only when a
    // row took the name. Otherwise the base class gets the caller's original values.
    CVector3D vValue(x, y, z);
    if (GetWalkingEntityVectorPropertyTable().Access(*this, pName, vValue, bSet)) {
        x = vValue.x;
        y = vValue.y;
        z = vValue.z;
        return true;
    }
    return CScriptComponent::AccessVectorProperty(pName, x, y, z, bSet);
}

// The built-in names report true even when the component is missing, so a script reading "MaxLife"
// from an entity without it gets back the value passed in, and no later table is asked.
bool CWalkingEntityScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pName != nullptr) {
        CEntity& entity = *m_pOwner;
        if (Is(pName, "MaxLife")) {
            if (bSet) {
                Send(entity, pKeys->m_sLIFE, "MaxLife", "f", static_cast<double>(fValue));
            } else {
                QueryFloat(entity, pKeys->m_sLIFE, "MaxLife", fValue);
            }
            return true;
        }
        // Read-only here, like "MagicEnergy" below: a write goes on to the registered rows and the
        // base class.
        if (Is(pName, "MaxEnergy") && !bSet) {
            QueryFloat(entity, pKeys->m_sMAGIC, "MaxEnergy", fValue);
            return true;
        }
        if (Is(pName, "MagicEnergy") && !bSet) {
            // The script's name and the message's name differ: "MagicEnergy" is asked for as
            // "Energy".
            QueryFloat(entity, pKeys->m_sMAGIC, "Energy", fValue);
            return true;
        }
        if (Is(pName, "CurrentAmmo")) {
            if (bSet) {
                // Ammunition travels as an integer, so the script's float is converted first. The
                // set message has its own name, while the read uses the property name.
                Send(entity, pKeys->m_sATTACK, "SetSecondaryWeaponAmmo", "i", TruncateScriptNumber(fValue));
            } else {
                QueryIntAsFloat(entity, pKeys->m_sATTACK, "CurrentAmmo", fValue);
            }
            return true;
        }
        if (Is(pName, "MaxAmmo")) {
            if (bSet) {
                Send(entity, pKeys->m_sATTACK, "SetSecondaryWeaponMaxAmmo", "i", TruncateScriptNumber(fValue));
            } else {
                QueryIntAsFloat(entity, pKeys->m_sATTACK, "MaxAmmo", fValue);
            }
            return true;
        }
        if (IsMovementFloat(pName)) {
            if (bSet) {
                // pName itself is the message name, which is why the list must hold the names
                // exactly as the movement component spells them.
                Send(entity, pKeys->m_sMOVEMENT, pName, "f", static_cast<double>(fValue));
            } else {
                QueryFloat(entity, pKeys->m_sMOVEMENT, pName, fValue);
            }
            return true;
        }
    }
    if (GetWalkingEntityFloatPropertyTable().Access(*this, pName, fValue, bSet)) return true;
    return CScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

bool CWalkingEntityScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    // Only the read is built in; a write of "SpawnPointID" is left to the rows and the base class.
    if (pName != nullptr && !bSet && Is(pName, "SpawnPointID")) {
        sValue = m_pOwner->GetSpawnPointId();
        return true;
    }
    if (GetWalkingEntityStringPropertyTable().Access(*this, pName, sValue, bSet)) return true;
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

bool CWalkingEntityScriptComponent::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    if (pName != nullptr && !bSet && Is(pName, "CanAttackByAir")) {
        CComponent* pAI = m_pOwner->GetCachedComponent(E_CACHED_AI);
        const CAIComponent* pAIComponent = CAIComponent::From(pAI);
        const CEnemyDefinition* pDefinition = pAIComponent != nullptr ? pAIComponent->GetEnemyDefinition() : nullptr;
        // The answer is false when there is no AI component or it has no enemy definition, so the
        // caller's old value never survives this read.
        bValue = pDefinition != nullptr && pDefinition->m_bCanAttackByAir;
        return true;
    }
    if (pName != nullptr && Is(pName, "SilentMusic")) {
        // Without a music manager (no sound) there is no music to silence.
        if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) {
            if (bSet) {
                pMusic->SetSilentMusic(bValue);
            } else {
                // Reached only with a music manager. Without one the read returns true and leaves
                // bValue as it was, unlike "HideHudAlways", which then answers false.
                bValue = pMusic->IsSilentMusic();
            }
        }
        return true;
    }
    if (pName != nullptr && Is(pName, "HideHudAlways")) {
        // The HUD's trailer mode; without a HUD it reads false and sets nothing.
        if (GUI::CHUD* pHUD = FindHUD("HUD")) {
            if (bSet) {
                pHUD->SetTrailerMode(bValue);
            } else {
                bValue = pHUD->IsTrailerMode();
            }
        } else if (!bSet) {
            bValue = false;
        }
        return true;
    }
    if (GetWalkingEntityBoolPropertyTable().Access(*this, pName, bValue, bSet)) return true;
    return CScriptComponent::AccessBoolProperty(pName, bValue, bSet);
}
