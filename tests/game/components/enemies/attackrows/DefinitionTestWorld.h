// The definition tests' world: the AI test world with an engine and a screen
// that shows x from -1000 to 1000, every definition class of the flying and
// melee families linked, and the player "Hero" of radius 0 at x 0 with a
// player movement (airborne on request) and a reaction whose dodge the test
// sets. Enemies stand in zone A with an AI attack component, so their line
// position counts; flyers and walkers of the class "Extra" fill the team
// manager's air and ground lines.
#pragma once

#include <cstdint>
#include <string>

#include "base/math/Vector3D.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/world/scenario/GameEntityWorld.h"
#include "tests/game/components/ai/AiTestWorld.h"

class CAIComponent;
class CCharClass;
class CEnemyDefinition;
class CPlayerMovement;

// A reaction that only answers whether it may dodge.
class CDodgerReaction : public CReactionComponent {
    DECLARE_TYPE(CDodgerReaction, CReactionComponent)

public:
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {}
    bool IsBlocking() override { return false; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 0.0f; }
    float GetTimeSinceBlockEnd() override { return 0.0f; }
    bool IsDodging() override { return false; }
    bool CanDodge(bool) override { return m_bCanDodge; }
    bool Dodge(bool, bool) override { return false; }

    bool m_bCanDodge = true;
};

// Projects a point inside the screen while its x lies in [-1000, 1000].
class CDefinitionScreenWorld : public CGameEntityWorld {
public:
    void WorldToScreen(const base::math::CVector3D& vPoint, int& iX, int& iY) override;
};

// What an attack query asks: the distance interval, the line position, the kind, abuse and the
// behaviour preset.
struct SAsk {
    float m_fNear = -1.0f;
    float m_fFar = -1.0f;
    int32_t m_iPosition = 1;
    int32_t m_iKind = -1;
    bool m_bAbuse = false;
    int32_t m_iPreset = 0;
};

class DefinitionWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The definition of the class, registered under the class's own name.
    CEnemyDefinition* Register(const char* szClass);
    // An enemy at x in zone A on the registered definition of the class, with an AI attack component.
    CAIComponent* Fighter(const char* szName, float fX, const char* szClass);
    // A member of zone A at x on a plain test definition: flying (its animation flies) or walking.
    CEntity* Extra(const char* szName, float fX, bool bFlying);
    // The team manager's lines rebuilt from zone A.
    void LineUp();
    // The names of the attacks the definition collects for the enemy, joined by ",".
    std::string Candidates(CAIComponent* pAI, const SAsk& ask = {});
    // As Candidates, each name followed by ":" and its weight (two decimals).
    std::string Weighted(CAIComponent* pAI, const SAsk& ask = {});
    void SetTargetAirborne(bool bAirborne);
    // The wait the enemy draws after a finished launch of the attack.
    static float DelayAfter(CAIComponent* pAI, const char* szAttack);

    CDefinitionScreenWorld m_Screen;
    int32_t m_iWidth = 2000;
    int32_t m_iHeight = 200;
    CCharClass* m_pExtraClass = nullptr;
    CPlayerMovement* m_pHeroMovement = nullptr;
    CDodgerReaction* m_pHeroReaction = nullptr;
};
