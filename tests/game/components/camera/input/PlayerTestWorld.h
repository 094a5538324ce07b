// The world of the input and reaction tests: an XInput pad read by the input
// manager and dispatched by the pad-observer registry, a script state whose
// "guicallbacks" and "Tests" functions record their calls, and an entity
// "Hero" of a class written by the class tool, with the animation, input and
// reaction components, a player movement that records its move and sprint
// requests, and stand-ins carrying the class names of the attack, magic and
// smart-object user components, which record their calls in SAnswers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/types/TypeRegistration.h"
#include "services/input/KeyboardPadXInput.h"
#include "tests/app/input/InputFixture.h"

class CAnimationComponent;
class CCharClass;
class CEntity;
class CInputComponent;
class CPlayerReactionComponent;

// The player movement; it records the move and sprint requests (in
// g_answers.calls: "Sprint", "StopSprint(true)", "StopSprint(false)").
class CTestPlayerMovement : public CPlayerMovement {
    DECLARE_TYPE(CTestPlayerMovement, CPlayerMovement)
public:
    struct SLocomotion {
        bool bDirection = false;
        bool bFacing = false;
        bool bSpeed = false;
        base::math::CVector3D vDirection;
        float fSpeed = 0.0f;
    };
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
    void StartSprint() override;
    void StopSprint(bool bAbrupt) override;
    std::vector<SLocomotion> m_Locomotion;
};
// Stand-ins found by class name.
class CTestSibling : public CComponent {
    DECLARE_TYPE(CTestSibling, CComponent)
};
// The magic whose switches-on are recorded as "Light" and "Dark".
class CTestMagic : public CMagicComponent {
    DECLARE_TYPE(CTestMagic, CMagicComponent)
public:
    void ActivateLightPower(int32_t iPrevious) override;
    void ActivateDarkPower(int32_t iPrevious) override;
};

// What the seams answer and what they were asked.
struct SAnswers {
    bool abSecondary[2] = {false, false};
    std::vector<std::string> calls;  // "Sprint", "StopSprint(true)", "Light", "Use", ...
    int32_t iSelected = -1;
};
extern SAnswers g_answers;

// The player attack whose secondary weapons the test answers: usable by abSecondary, and a
// selection recorded in iSelected.
class CInputTestAttack : public CPlayerAttackComponent {
    DECLARE_TYPE(CInputTestAttack, CPlayerAttackComponent)
public:
    bool CanUseSecondary(int32_t iIndex) const override { return g_answers.abSecondary[iIndex & 1]; }
    void StartSecondaryWeapon(int32_t iIndex) override { g_answers.iSelected = iIndex; }
    // Opens the counter window as a synchronized block would, without its input block.
    void ForceCounterWindow(float fSeconds) { m_fCounterWindowLeft = fSeconds; }
};

class PlayerWorld : public InputFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds "Hero" from the class source (the components and every seam answer).
    void MakeHero(const std::string& sClassSource, const char* szReactionClass = "CPlayerReactionComponent");
    // Adds a component of a registered class under the key.
    CComponent* AddComponent(const char* szClass, const char* szKey);
    // Advances the clock, reads and dispatches the pad, then updates the input component.
    void Frame(float fStep = 1.0f / 30.0f);
    // Only the clock and the pad dispatch.
    void Dispatch(float fStep = 1.0f / 30.0f);
    // Pad state of port 0: buttons, the left stick x (-1 to 1), the left trigger.
    void Pad(uint16_t uButtons, float fStickX = 0.0f, bool bLeftTrigger = false);
    // Runs a Lua snippet; "" when it ran.
    std::string Run(const std::string& code);
    // The entries of the Lua list "calls" joined by "|", and empties it.
    std::string TakeScriptCalls();
    // Plays the action now.
    void Play(const char* szAction);
    // Whether the player movement's motion was reset since the last call (or
    // since MakeHero); marks the motion again.
    bool TakeMotionReset();

    float m_fTime = 1.0f;
    input::CKeyboardPadXInput m_pad{nullptr};
    CCharClass* m_pClass = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CInputComponent* m_pInput = nullptr;
    CPlayerReactionComponent* m_pReaction = nullptr;
    CTestPlayerMovement* m_pMovement = nullptr;
    CInputTestAttack* m_pAttack = nullptr;
};

// A class with the actions the tests play: relax, block, blockend, airblock,
// airblockend, dodge and air dodge actions, stomp, actions whose "Ignore
// Input" track sets one property each, and "sprint", "hang" and "magnetic",
// whose "Anim Control" track sets "Is Sprinting", "Is Hanging" and "In
// Magnetic Field".
extern const char* const kHeroClass;
