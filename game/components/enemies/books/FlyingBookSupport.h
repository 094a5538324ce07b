// flying_book: what the three flying-book chase states share: the ally
// filter, the invocation's hiding and showing, the aim dummy, the placing
// around an entity, the glow effects and the book's colour.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"

class CAIAttackComponent;
class CEnemyDefinition;
class CAINavigationComponent;
class CEntity;
class CFXComponent;
class CModelUpdaterComponent;

namespace engine::items::effect {
class IEffect;
}

namespace flying_book {

// The dummy node the beams run to.
inline constexpr const char* kTargetNode = "DC_Target";
// Where an invoked enemy is made, from the book.
inline const base::math::CVector3D kInvokeOffset(0.0f, -50.0f, 0.0f);
// The running best of the ally choice starts here.
inline constexpr float kNoAllyDistance = 1.7446744e19f;
// The floor search below a goal.
inline constexpr float kFloorSearch = 1000.0f;
// The wall test ahead of a moving book.
inline constexpr float kWallLookAhead = 500.0f;

struct SColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The nearest member of the team (squared distance to the target) that another book may
// help: alive, not the book, shown, no book itself, with an attack component that is not
// berserk; with bNeedsUnprotectedLife also an enemy life that is not protected. Null for none.
CEntity* ChooseAlly(const CEntity& book, const CEntity* pTarget, bool bNeedsUnprotectedLife);

// ---- The definitions

// The books' shared tuning: no turn delay, the chase class, attacks by air allowed.
void ApplyBookDefaults(CEnemyDefinition& definition, const char* szChaseClass);
// The books' one behaviour preset: reacts and blocks always, never dodges.
void BuildBookPreset(CEnemyDefinition& definition);

// ---- The chase states

// The life component's invulnerable flag (nothing without one).
void SetInvulnerable(const CEntity* pEntity, bool bOn);
// The enemy life component's invulnerable flag (nothing without one).
void SetEnemyInvulnerable(const CEntity* pEntity, bool bOn);
// The book and the new enemy invulnerable; every component of the enemy hidden, then disabled.
void HideInvoked(const CEntity& book, CEntity& invoked);
// Every component not enabled by hand shown, then every such one enabled.
void ShowInvoked(CEntity& invoked);

// The dummy node taken off its animation and placed at the position (nothing without a model).
void PlaceTargetNode(CModelUpdaterComponent* pUpdater, const base::math::CVector3D& vPosition);
// The book's colour on its material (nothing without a model).
void SetBookColour(CModelUpdaterComponent* pUpdater, const SColour& colour);

// The goal in x around the anchor by the distance bands: beyond 300 fast, inside 200 slow
// and further off, else gently; dir is the unit x direction from the book to the target.
// The goal's z is the anchor's, its y the one given. GoTo on the navigation.
void PlaceAround(const CEntity& book, const base::math::CVector3D& vAnchor, const CEntity& target, float fGoalY,
                 CAINavigationComponent& navigation, const base::math::CVector3D& vFacing);
// The y of the floor within 1000 below the point (the book's movement's floor search); the
// point's own y without a movement or a floor.
float FloorBelow(const CEntity& book, const base::math::CVector3D& vPoint);

// The named effect of the FX component, or null (null included).
engine::items::effect::IEffect* FindEffect(const CFXComponent* pEffects, const char* pName);
// Started: restarted and emitting. Stopped: no emission. Enabled: shown.
void StartEffect(engine::items::effect::IEffect* pEffect);
void StopEffect(engine::items::effect::IEffect* pEffect);
void EnableEffect(engine::items::effect::IEffect* pEffect, bool bOn);

// ---- The variant books (protective and berserker)

// The invocation of a variant book: when more than 5 s passed since the last try (which
// becomes now) and fewer than 5 enemies are registered, an enemy made by the attack
// component, hidden and invulnerable with the book, and "attackinvoke" requested. The new
// enemy, or null.
CEntity* TryVariantInvoke(CEntity& book, CAIAttackComponent* pAttack, float& fLastInvokeTime);
// One step of a variant book's invocation; true when it is over (back to choosing).
bool StepVariantInvoke(CEntity& book, CEntity* pInvoked, CModelUpdaterComponent* pUpdater, float& fInvokeTime,
                       float fElapsed);
// The glows and colour of a variant book's state (0 choose, 1 invoke, 2 its own): only when
// the FX component and the model exist and both glows are found as particle or ragdoll effects.
void ApplyVariantLook(CFXComponent* pEffects, CModelUpdaterComponent* pUpdater, int32_t iState, const char* szGlow,
                      const SColour& colour);

// The variant books' wall dodge: a wall within 500 ahead along the way the book moves
// requests "dodgefront" (forced) when it moves backwards, else "dodge" (forced).
void DodgeWalls(CEntity& book);

}  // namespace flying_book
