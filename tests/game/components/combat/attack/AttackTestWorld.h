// The world of the attack tests: an engine with its scene manager, a game
// manager for the lives, an attacker "Hero" built from a class written by the
// class tool from source text (animation, model updater without a model, so a
// node point is its offset, movement, faction and attack), and targets with a
// test life and a faction, standing where a test puts them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "tests/support/life/TestLife.h"

class CAnimationComponent;
class CCharClass;
class CMovementComponent;

// A reaction that records each warning it is given.
class CRecordingReaction : public CReactionComponent {
    DECLARE_TYPE(CRecordingReaction, CReactionComponent)
public:
    struct SWarning {
        CEntity* m_pAttacker;
        int32_t m_iStrength;
        bool m_bWide;
        float m_fDistance;
        bool m_bUnbreakable;
        bool m_bResetCounter;
        bool m_bHitUp;
    };
    void React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance, bool bUnbreakable,
               bool bResetCounterAttack, bool bHitUp) override;
    bool IsBlocking() override { return false; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 0.0f; }
    float GetTimeSinceBlockEnd() override { return 0.0f; }
    bool IsDodging() override { return false; }
    bool CanDodge(bool) override { return false; }
    bool Dodge(bool, bool) override { return false; }
    std::vector<SWarning> m_Warnings;
};

// The test life of an entity.
CTestLife* LifeOf(CEntity* pEntity);

class AttackWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The attacker of the class source (faction "Players" unless given), facing +x at the origin.
    void MakeHero(const std::string& sClassSource, const char* szFaction = "Players");
    // A target of radius 0 and box 100 x 160 x 100 around the position, with a test life (100 of
    // 100) and, unless szFaction is null, a faction.
    CEntity* MakeTarget(const char* szName, const base::math::CVector3D& vPosition, const char* szFaction);
    // Adds a component of the class under the key and refreshes the entity's cache.
    template <class T>
    T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(base::global::CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // Forces the action and puts its clock at the frame (no events fired).
    void PlayAt(const char* szAction, int32_t iFrame);
    // Sends an entity event to the attack with the block's values.
    void SendEvent(int32_t iId, CProps& props);
    // Faces the attacker right (+1) or left (-1).
    void Face(float fSide);

    std::vector<CCharClass*> m_Classes;
    std::vector<CEntity*> m_Entities;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CMovementComponent* m_pMovement = nullptr;
    CAttackComponent* m_pAttack = nullptr;
};
