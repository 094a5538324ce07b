// CCallbacksComponent: the component under "CALLBACKS". Receives every
// per-frame animation event of its entity as the event's property block and,
// by the block's int "ID" (0 to 230, one numbering shared by the animation
// data and every component), forwards it to the OnCallback of the sibling
// that owns the id or runs a behaviour of its own. Siblings are held by weak
// reference, found by key and class name; a missing one ignores its ids.
// Counts the calls and allocations of each id for the frame statistics.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CProps;
namespace sound {
class ISoundActor;
}

class CCallbacksComponent : public CComponent {
    DECLARE_TYPE(CCallbacksComponent, CComponent)

public:
    // The 19 sibling references, in field order.
    enum ESibling : int32_t {
        E_REF_ATTACK,
        E_REF_MOVEMENT,
        E_REF_SCRIPT,
        E_REF_INPUT,
        E_REF_ANIMATION,
        E_REF_AI,
        E_REF_INTERPOLATION,
        E_REF_GRAB,
        E_REF_LIFE,
        E_REF_SMART_OBJECT_USER,
        E_REF_SCENARIO_COLLISION,
        E_REF_MODEL_UPDATER,
        E_REF_EFFECTS,
        E_REF_REACTION,
        E_REF_VAREN_ATTACK,
        E_REF_ILVARO_MODEL_UPDATER,
        E_REF_THROWING_WEAPON_MOVEMENT,
        E_REF_TAUNT,
        E_REF_AI_NAVIGATION,
        E_REF_COUNT
    };

    // What an id does: forward to one sibling, the component's own behaviour, or nothing.
    enum EHandler : int32_t { E_HANDLER_FORWARD, E_HANDLER_FORWARD_GRAB, E_HANDLER_OWN, E_HANDLER_NONE };
    struct SRoute {
        EHandler m_eHandler;
        ESibling m_eSibling;  // the receiver of a forward
    };

    // Number of event ids (0 to 230).
    static constexpr int32_t kEventIdCount = 231;

    CCallbacksComponent() = default;
    ~CCallbacksComponent() override = default;

    // Refills the empty or dead references by key and class; the interpolation
    // one is looked up twice. Always true.
    bool BindSiblingComponents();
    // The entity's sibling binding: BindSiblingComponents.
    bool BindSiblings() override { return BindSiblingComponents(); }
    using CComponent::OnCallback;
    // Dispatches an event block by its "ID"; always false.
    virtual bool OnCallback(CProps& params);

    // The route of an id; nothing for ids outside 0 to 230.
    static SRoute GetRoute(int32_t iId);
    // The live sibling, or null.
    CComponent* GetSibling(ESibling eWhich) const;

    // Calls of each id since the counters were cleared.
    static int32_t GetCallCount(int32_t iId);
    // Allocations made while handling each id since the counters were cleared.
    static int32_t GetAllocationCount(int32_t iId);
    // Zeroes both tables (at start-up, with the string-allocation ring).
    static void ResetCallbackCounters();

    // ---- Own behaviours (the ids the table gives to the component itself)

    // The name a sound event plays: "Sound ID" or one of its seven alternatives; "" for none.
    static base::global::CRntString ChooseSoundName(CProps& params);
    // A sound event (ids 0, 98, 99, 107, 143): magic filter, name, then at the node (Magic
    // Type "C"), as a plain sound or as the entity's sound.
    void PlaySoundEvent(CProps& params, bool bAtNode);
    // Id 45: a positional sound child of the entity (or at its node).
    void PlayLoopingSound(CProps& params);
    // Id 180: a plain sound of the chosen name.
    void PlayRandomSound(CProps& params);
    // The entity is of the class "varen" and its Varen attack reports the chain missing / owned.
    bool IsVarenWithoutChain() const;
    bool IsVarenWithChain() const;
    // The entity is of the class "ilvaro" and shows its wolf form.
    bool IsIlvaroInAlternateForm() const;
    // Ids 161 and 193: debris of the kind's class; whether pieces were spawned.
    bool SpawnPieces(CProps& params, const base::global::CRntString& sKind);
    // Id 161: "casquery" pieces, then the blood sound.
    void ExplodeZombie(CProps& params);
    // Id 149: a "bone" thrown from a node of the model at the entity's target.
    void ThrowBone(CProps& params);
    // Id 169: turns the in-game travel book's model viewer.
    static void SetModelViewerRotation(CProps& params);

    // The player's bars and values read with "Also In Grab": false while the player's GRAB is on.
    static bool PlayerValuesAllowed(CEntity* pPlayer, CProps& params);

private:
    // The component's own behaviour of an id.
    void RunOwnBehaviour(int32_t iId, CProps& params);
    // The sound groups of the own behaviours.
    void RunSoundBehaviour(int32_t iId, CProps& params);
    // The camera, screen, music and component ids; false when the id is not one of them.
    bool RunSceneBehaviour(int32_t iId, CProps& params);
    // The player values, game flow and spawning ids; false when the id is not one of them.
    bool RunGameBehaviour(int32_t iId, CProps& params);
    // Whether the magic filter of the block lets the sound play.
    bool PassesMagicFilter(CProps& params) const;
    // Sets the pitch lock on the playing sound when the class asks for it.
    void ApplyPitchLock(sound::ISoundActor* pActor) const;
    // The character class's "Ilvaro Clock Pitch Lock".
    bool HasPitchLock() const;

    base::global::CWeakPtr<CTypedObject> m_References[E_REF_COUNT];
};
