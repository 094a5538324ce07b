// CAttackDefinition: one row of an enemy's attack table. Its name, the
// animation the AI attack component plays for it (and alternates that count
// as it), the script functions called when it starts and ends, the filters
// that say when it may be performed, and one attack preset per behaviour
// preset of the enemy. The attack kinds (CAttackDef_*) change how the
// animation is chosen, add conditions or steer the attack while it runs.
//
// Shared by every entity of the enemy's kind and owned by its definition; an
// attack owns its presets. Per-entity state of a running attack lives in the
// owner's AI blackboard, never here. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "game/core/types/TypeRegistration.h"

class CAttackPreset;
class CEntity;
struct SAttackQuery;

class CAttackDefinition : public CTypedObject {
    DECLARE_TYPE(CAttackDefinition, CTypedObject)

public:
    // The kinds a query may ask for (other values are free).
    static constexpr int32_t kKindGround = 0;
    static constexpr int32_t kKindAir = 1;
    // The air attacks' height factor of an owner without an AI component or definition.
    static constexpr float kDefaultAirHeightTolerance = 0.16f;

    CAttackDefinition();
    // Deletes every preset.
    ~CAttackDefinition() override;

    // Empty hook.
    virtual void OnCreated();
    // The attack started: marks the scripted request of its blackboard section as done.
    virtual void OnLaunched(CEntity* pOwner);
    // Every frame while the attack is current; nothing here.
    virtual void Update(float fElapsed, CEntity* pOwner);
    // The attack component closed the attack; nothing here.
    virtual void OnFinished(CEntity* pOwner);
    // Whether the query's owner may perform the attack now, with preset iPresetIndex.
    virtual bool CanPerform(SAttackQuery& query, int32_t iPresetIndex);
    // The name is the animation or one of the alternates.
    virtual bool MatchesAnimation(const base::global::CRntString& sName) const;
    // The animation to play for the owner (may be null).
    virtual const base::global::CRntString* GetAnimation(CEntity* pOwner);
    virtual const base::global::CRntString& GetLaunchFunction() const { return m_sLaunchFunction; }
    virtual const base::global::CRntString& GetEndFunction() const { return m_sEndFunction; }

    // Preset i, or null when i is out of range.
    CAttackPreset* GetPreset(int32_t iIndex) const;
    int32_t GetPresetCount() const { return static_cast<int32_t>(m_Presets.GetCount()); }
    // Stores the preset at the next index (owned from here) and makes this its attack;
    // false when memory ran out (the caller keeps it).
    bool AddPreset(CAttackPreset* pPreset);

    // The typed object as an attack, or null.
    static CAttackDefinition* From(CTypedObject* pObject) {
        return CTypedObject::IsA(pObject, GetStaticType()) ? static_cast<CAttackDefinition*>(pObject) : nullptr;
    }

protected:
    // The base test of MatchesAnimation: the animation or an alternate.
    bool MatchesOwnAnimations(const base::global::CRntString& sName) const;
    // The name equals the text and the text is not empty.
    static bool IsNamed(const base::global::CRntString& sName, const base::global::CRntString& sText);

public:
    base::global::CRntVector<CAttackPreset*> m_Presets;
    base::global::CRntString m_sAnimation;
    base::global::CRntList<base::global::CRntString> m_AlternateAnimations;
    base::global::CRntString m_sLaunchFunction;
    base::global::CRntString m_sEndFunction;
    base::global::CRntString m_sName;
    // The team manager's slot (list index) and counted slot of the attack.
    int32_t m_iKind = -1;
    int32_t m_iRangeClass = -1;
    // Registered.
    bool m_bCheckCanDodge = false;
    bool m_bStayInPlace = false;
    int32_t m_iMaxCount = -1;
    bool m_bRequireOnScreen = true;
    base::global::CRntString m_sBlackboardSection;
    bool m_bAboveNavPoint = true;
    bool m_bBelowNavPoint = false;
    // Whether the attack takes an attack slot of the team manager.
    bool m_bUsesSlot = true;
};
