// CEnemyPreset: one behaviour stage of an enemy. A definition holds its presets
// in order; the AI component runs one at a time and steps to the next as soon
// as its life ratio allows. A preset carries the stage's idle action and
// script hooks, the tuning of the owner's hit reactions and the counter
// attacks after a block. Owned by its definition; all per-entity state lives
// in the AI component.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/core/types/TypeRegistration.h"

class CEnemyDefinition;
class CEntity;

// A counter attack after a block: an attack of the definition's table and its weight.
struct SBlockCounterAttack {
    base::global::CRntString m_sAttack;
    float m_fWeight = 0.0f;
};

class CEnemyPreset : public CTypedObject {
    DECLARE_TYPE(CEnemyPreset, CTypedObject)

public:
    CEnemyPreset();
    ~CEnemyPreset() override;

    // Empty hook.
    virtual void OnCreated();
    // The preset becomes current: caps the owner's life at the ratio, then tells its AI.
    virtual void Activate(CEntity* pOwner);
    // The preset stops being current; nothing here.
    virtual void Exit(CEntity* pOwner);
    // True when the ratio is above 0 and the owner's life is at or below it.
    virtual bool CanActivate(CEntity* pOwner);

    base::global::CRntString m_sIdleAction;
    base::global::CRntString m_sApplyFunction;
    base::global::CRntString m_sActivateFunction;
    bool m_bNoReactionOnSwitch = false;
    float m_fLifeRatio = -1.0f;
    float m_fReactProbability = 0.0f;
    float m_fBlockProbability = 0.0f;
    bool m_bAuxFlag = true;
    float m_fDodgeProbability = 0.0f;
    float m_fMinReactionTime = 1.0f;
    float m_fMaxReactionTime = 1.5f;
    float m_fMinBlockTime = 2.0f;
    float m_fMaxBlockTime = 3.5f;
    float m_fCounterProbability = 0.7f;
    float m_fEndBlockCounterProbability = 1.0f;
    float m_fMinTimeBetweenBlocks = 5.0f;
    float m_fMinTimeBetweenDodges = 5.0f;
    float m_fAttackWaitAfterHit = 2.5f;
    base::global::CRntList<SBlockCounterAttack> m_BlockCounterAttacks;
    float m_fAuxValue = 0.0f;
    bool m_bClearAttackHistory = false;
    // The definition that owns the preset (set by its BuildPresets).
    CEnemyDefinition* m_pDefinition = nullptr;
};
