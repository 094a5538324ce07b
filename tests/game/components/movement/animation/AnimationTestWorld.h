// The world of the animation tests: an engine with its item registry, a
// character class written by the class tool from source text, and an entity
// "Hero" with an animation component and a callbacks component that records
// every event block it is handed (its int "N", or -1).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/types/TypeRegistration.h"
#include "tests/support/life/TestLife.h"

class CAnimationComponent;
class CCharClass;
class CEntity;

// Records the "N" of each block, then dispatches it as usual.
class CRecordingCallbacks : public CCallbacksComponent {
    DECLARE_TYPE(CRecordingCallbacks, CCallbacksComponent)
public:
    bool OnCallback(CProps& params) override;
    using CCallbacksComponent::OnCallback;
    std::vector<int> m_Seen;
    // Called after recording (may change the action or freeze the animation).
    std::function<void(int)> m_OnSeen;
};

// A sibling that records the ids routed to it; the test classes below are
// registered under the class names the components look for.
class CRecorderComponent : public CComponent {
    DECLARE_TYPE(CRecorderComponent, CComponent)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
    std::function<void(int32_t)> m_OnCall;
};
// The test life, recording its callbacks as CRecorderComponent does.
class CTestLifeComponent : public CTestLife {
    DECLARE_TYPE(CTestLifeComponent, CTestLife)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
};
// The script component, recording instead of calling its scripts.
class CTestScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CTestScriptComponent, CScriptComponent)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
};
// The attack component, recording the ids routed to it instead of handling them.
class CTestAttackComponent : public CAttackComponent {
    DECLARE_TYPE(CTestAttackComponent, CAttackComponent)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
};
// The real player attack, recording the keys of the times it lets go of what it holds.
class CReleaseRecordingAttack : public CPlayerAttackComponent {
    DECLARE_TYPE(CReleaseRecordingAttack, CPlayerAttackComponent)
public:
    void ClearHitLists() override;
    static inline std::vector<std::string> ms_Released;
};
// The grab component, recording the ids routed to it instead of handling them.
class CTestGrabComponent : public CGrabComponent {
    DECLARE_TYPE(CTestGrabComponent, CGrabComponent)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
    std::function<void(int32_t)> m_OnCall;
};
// The movement component, recording the ids routed to it instead of handling them.
class CRecordingMovement : public CMovementComponent {
    DECLARE_TYPE(CRecordingMovement, CMovementComponent)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
};
// The real taunt component, recording its callbacks instead of playing taunts.
class CTestTauntComponent : public CTauntComponent {
    DECLARE_TYPE(CTestTauntComponent, CTauntComponent)
public:
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    std::vector<int32_t> m_Ids;
};

class AnimationWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the class, gives it to a new "Hero" with the two components, and
    // populates the "DEFAULT" actions.
    void MakeHero(const std::string& sClassSource);
    // Loads another class into the same entity and populates its "DEFAULT" actions.
    void ReplaceClass(const std::string& sClassSource);
    // Adds a component of a registered class under the key (before MakeHero's binding: call Rebind).
    CComponent* AddComponent(const char* szClass, const char* szKey, int32_t iPriority = 0);
    // Refreshes the entity's cache and every component's sibling references.
    void Rebind();

    CCharClass* m_pClass = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CRecordingCallbacks* m_pCallbacks = nullptr;
};
