// The entity's lifecycle: play preparation, switching components as a group,
// freezing, self-destruction, the player's refresh and the reset of a pooled
// entity taken again.
#include "game/core/entity/Entity.h"

#include <cstdarg>
#include <cstring>

#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/IEntityClassData.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"

using base::global::CRntList;
using base::global::CRntString;

namespace {

constexpr const char* kScriptClass = "CScriptComponent";
constexpr const char* kInventoryKey = "INVENTORY";
constexpr const char* kInventoryClass = "CInventoryComponent";

// True when the component's class, or one of its bases, bears the class name.
bool IsOfClassNamed(const CComponent* pComponent, const char* pClassName) {
    for (const CType* pType = pComponent->GetType(); pType != nullptr; pType = pType->GetParent()) {
        if (pType->GetName() != nullptr && std::strcmp(pType->GetName(), pClassName) == 0) return true;
    }
    return false;
}

// The names the class's placement values are read under.
struct SPlacementNames {
    CRntString m_sRadius{"Radius"};
    CRntString m_sHeight{"Height"};
    CRntString m_sVerticalOffset{"Vertical Offset"};
    CRntString m_sDimX{"DimX"};
    CRntString m_sDimY{"DimY"};
    CRntString m_sDimZ{"DimZ"};
    CRntString m_sScale{"Scale"};
};

const SPlacementNames& PlacementNames() {
    static const SPlacementNames s_names;
    return s_names;
}

// The f value of the name into both targets, only when the block holds one.
void ReadClassFloat(CProps& props, const CRntString& sName, float& fCurrent, float& fBase) {
    float fValue = 0.0f;
    if (props.GetType(sName) != 'f' || !props.GetFloat(sName, fValue, false)) return;
    fCurrent = fValue;
    fBase = fValue;
}

}  // namespace

bool CEntity::PreBeginPlay() {
    // The script component comes last, so it sees every sibling prepared.
    CComponent* pScript = nullptr;
    for (CComponent* pComponent : m_Components) {
        if (IsOfClassNamed(pComponent, kScriptClass)) {
            pScript = pComponent;
            continue;
        }
        pComponent->PreBeginPlay();
    }
    if (pScript != nullptr) pScript->PreBeginPlay();
    return true;
}

void CEntity::Freeze() {
    m_bFrozen = 1;
    for (CComponent* pComponent : m_Components) pComponent->OnFreeze();
}

void CEntity::Destroy() {
    // Without a registry (shut-down) the entity just stops.
    IEntityRegistry::Get().DestroyEntity(this);
}

void CEntity::DestroyIn(float fSeconds) {
    // An armed countdown is kept.
    if (!(m_fDestroyCountdown < 0.0f)) return;
    // A delay already run out destroys now: stored, it would never fire and would block every later call.
    if (!(fSeconds > 0.0f)) {
        Destroy();
        return;
    }
    m_fDestroyCountdown = fSeconds;
}

void CEntity::SwitchComponents(bool bOn, bool bVisibility, const CRntList<CRntString>* pExcept) {
    for (CComponent* pComponent : m_Components) {
        if (pExcept != nullptr && pExcept->IndexOf(pComponent->GetKey()) >= 0) continue;
        // A component switched by hand stays as it is when the group comes back on.
        if (bOn && pComponent->IsEnabledManually()) continue;
        if (bVisibility) pComponent->SetVisible(bOn);
        else pComponent->SetEnabled(bOn);
    }
}

void CEntity::SetComponentsEnabled(bool bEnable) { SwitchComponents(bEnable, false, nullptr); }

void CEntity::SetComponentsVisible(bool bShow) { SwitchComponents(bShow, true, nullptr); }

void CEntity::SetComponentsEnabledExcept(const CRntList<CRntString>& keys, bool bEnable) {
    SwitchComponents(bEnable, false, &keys);
}

void CEntity::SetComponentsEnabledExceptKeys(bool bEnable, int32_t iCount, ...) {
    CRntList<CRntString> keys;
    va_list args;
    va_start(args, iCount);
    for (int32_t i = 0; i < iCount; ++i) keys.PushBack(CRntString(va_arg(args, const char*)));
    va_end(args);
    SwitchComponents(bEnable, false, &keys);
}

void CEntity::RefreshInventoryAndComponents() {
    CComponent* pInventory = GetComponentOfClass(CRntString(kInventoryKey), kInventoryClass);
    if (pInventory != nullptr) {
        const CRntString* pSection = IEntityClassData::Get().GetInventorySectionName(pInventory);
        if (pSection != nullptr && !pSection->IsEmpty()) {
            CBlackboard* pBlackboard = IEntityRegistry::Get().GetCurrentGameBlackboard();
            CBlackboard::CSection* pItems = pBlackboard != nullptr ? pBlackboard->GetSection(*pSection) : nullptr;
            if (pItems != nullptr && pItems->GetProps() != nullptr) {
                IEntityClassData::Get().LoadInventoryItems(pInventory, *pItems->GetProps());
            }
        }
    }
    for (CComponent* pComponent : m_Components) pComponent->Reinitialize();
}

void CEntity::ResetForReuse() {
    if (m_uPoolTakes > 0) {
        m_fDestroyCountdown = kDestroyCountdownOff;
        m_bFrozen = 0;
        m_bQuietStart = 0;
        for (CComponent* pComponent : m_Components) pComponent->Reset();
        CTypedObject* pClass = m_CharClass.Get();
        if (pClass != nullptr) {
            CProps* pProps = IEntityClassData::Get().GetCharClassProps(pClass);
            if (pProps != nullptr) ReadPlacementFromClass(*pProps);
            SendCharClassMessages(true);
        }
    } else {
        SendCharClassMessages(false);
    }
    ++m_uPoolTakes;
}

void CEntity::ReadPlacementFromClass(CProps& props) {
    const SPlacementNames& names = PlacementNames();
    ReadClassFloat(props, names.m_sRadius, m_fRadius, m_fBaseRadius);
    ReadClassFloat(props, names.m_sHeight, m_fHeight, m_fBaseHeight);
    ReadClassFloat(props, names.m_sVerticalOffset, m_fVerticalOffset, m_fBaseVerticalOffset);
    // A missing dimension gives 0.
    float fDimX = 0.0f, fDimY = 0.0f, fDimZ = 0.0f;
    float fIgnored = 0.0f;
    ReadClassFloat(props, names.m_sDimX, fDimX, fIgnored);
    ReadClassFloat(props, names.m_sDimY, fDimY, fIgnored);
    ReadClassFloat(props, names.m_sDimZ, fDimZ, fIgnored);
    m_vBaseDimensions = base::math::CVector3D(fDimX, fDimY, fDimZ);
    m_vDimensions = m_vBaseDimensions;
    ReadClassFloat(props, names.m_sScale, m_fScale, fIgnored);
}

void CEntity::SendCharClassMessages(bool bReuse) {
    CTypedObject* pClass = m_CharClass.Get();
    if (pClass == nullptr) return;  // an entity made without a class
    IEntityClassData& data = IEntityClassData::Get();
    const int32_t iCount = data.GetCharClassMessageCount(pClass);
    for (int32_t i = 0; i < iCount; ++i) {
        SCharClassMessage entry;
        if (!data.GetCharClassMessage(pClass, i, entry)) continue;
        if (bReuse ? entry.m_bOnceOnly : !entry.m_bDeferred) continue;
        if (entry.m_pName == nullptr) continue;
        static const CRntString s_sNoKey;
        SComponentMessage message(entry.m_pComponentKey != nullptr ? *entry.m_pComponentKey : s_sNoKey, *entry.m_pName,
                                  E_MESSAGE_SET);
        if (entry.m_pParameters != nullptr) message.m_Parameters = *entry.m_pParameters;
        SendMessage(message);
    }
}
