// CMorvanePastAIComponent: the "AI" of the vampire lord's past self, who fights
// in one of two magic modes, void (1) and chaos (2). The mode picks his attacks
// and animations, his look (sword or claws, void smoke or chaos gauntlets and
// lights) and the magic that hurts him. His script drives the fight through
// script methods: the teleport backward, the mode switches, the cutters, the
// earthquakes and the explosions. In his third stage (preset 2) he forces a
// magic change after four plain attacks and an explosion after five, the
// latter only while the target's magic differs from his. A saved stage
// ("MORVANE_PAST"/"stage") is resumed at BeginPlay.
//
// Siblings, cutters and earthquakes are weak references. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"

class CFXComponent;
class CInterpolationComponent;
class CReactionComponent;

class CMorvanePastAIComponent : public CAIComponent {
    DECLARE_TYPE(CMorvanePastAIComponent, CAIComponent)

public:
    using TEntityList = std::vector<base::global::CWeakPtr<CEntity>>;

    static constexpr int32_t kModeNone = 0;
    static constexpr int32_t kModeVoid = 1;
    static constexpr int32_t kModeChaos = 2;
    // The stage in which the magic change and the explosion are forced.
    static constexpr int32_t kForcingPreset = 2;
    static constexpr const char* kMagicChange = "MAGIC_CHANGE";
    static constexpr const char* kExplosion = "ATTACK_EXPLOSION";
    // Plain attacks since the last change (explosion) above which it is forced.
    static constexpr int32_t kChangeAfter = 3;
    static constexpr int32_t kExplosionAfter = 4;
    static constexpr const char* kStageSection = "MORVANE_PAST";
    static constexpr const char* kStageKey = "stage";
    // Mesh groups of his model.
    static constexpr const char* kSword = "OB_MorvaneSword";
    static constexpr const char* kClawsFire = "CH_MorvaneGarraFire";
    static constexpr const char* kClawsDark = "CH_MorvaneGarraDark";
    static constexpr const char* kHand = "CH_Morvane_Mano";
    static constexpr const char* kHandDark = "CH_Morvane_ManoDark";
    // Effects of his FX component.
    static constexpr const char* kVoidSmoke = "voidsmoke";
    static constexpr const char* kVoidSword = "voidsword";
    static constexpr const char* kGauntletLeft = "chaosgauntletL";
    static constexpr const char* kGauntletRight = "chaosgauntletR";
    static constexpr const char* kVoidLight = "voidlight";
    static constexpr const char* kChaosLightLeft = "chaosLlight";
    static constexpr const char* kChaosLightRight = "chaosRlight";
    // Idle actions of the two modes.
    static constexpr const char* kVoidIdle = "relaxvoid";
    static constexpr const char* kChaosIdle = "relax";
    // The teleport's distance when the script gives none.
    static constexpr float kTeleportDistance = 800.0f;
    static constexpr float kTeleportGhostTime = 0.1f;
    // The hazards' classes and components.
    static constexpr const char* kCutterClass = "morvanepastcutter";
    static constexpr const char* kCutterName = "cutter";
    static constexpr const char* kEarthquakeClass = "morvanepastearthquake";
    static constexpr const char* kExplosionClass = "morvanepastexplosion";
    static constexpr const char* kEarthquakeKey = "MORVANE_PAST_EARTHQUAKE";
    static constexpr const char* kExplosionKey = "MORVANE_PAST_EXPLOSION";

    CMorvanePastAIComponent();
    ~CMorvanePastAIComponent() override;

    // The entity's AI component when it is the past self's, else null.
    static CMorvanePastAIComponent* Of(const CEntity* pEntity);

    // The base binding, then the FX and INTERPOLATION components (when empty or gone).
    bool BindSiblings() override;
    // The base's, then void.
    void PreBeginPlay() override;
    // The base's, then a saved stage resumed (1 and 2 with the combat camera, 3 without).
    void BeginPlay() override;
    // The base's; the cutters and earthquakes forgotten, no forced attack.
    void Reset() override;
    // The base's; in the forcing stage the two flags and the forced attack.
    void Update(float fElapsed) override;
    // The queries "SameMagicAsTarget", "CanDoMagicChange", "CanDoExplosion", "IsInVoid" and
    // "IsInChaos" ("b"); others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's methods first; then the past self's (see the banner).
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;
    // The base's; the forced attack is cleared.
    void OnAttackFinished(bool bInterrupted) override;

    // Mode 1 with the sword, the void effects and "relaxvoid".
    void ActivateVoid();
    // Mode 2 with the claws, the chaos effects and "relax".
    void ActivateChaos();
    // Chaos from void; void from mode 0 or chaos.
    void ToggleMagicMode();
    // Backward by the distance (shortened step by step until a place is free); false while
    // dodging, without a target or without a free place.
    bool Teleport(const base::global::CRntString& sFloorAction, const base::global::CRntString& sAirAction,
                  float fDistance);
    // A cutter of "morvanepastcutter" from the model node, flying the way he faces.
    void ThrowCutter(const base::global::CRntString& sNode, bool bDownward);
    // An earthquake of "morvanepastearthquake" under the target.
    void ThrowEarthquake();
    // An explosion of "morvanepastexplosion" at the model node, of his magic mode.
    void ThrowExplosion(const base::global::CRntString& sNode);
    // Every live cutter and earthquake destroyed; both lists emptied.
    void DestroyThrowedWeapons();

    int32_t GetMagicMode() const { return m_iMagicMode; }
    // The current target's magic mode; 0 without a target or its magic component.
    int32_t GetTargetMagicMode() const;
    const base::global::CRntString& GetForcedAttack() const { return m_sForcedAttack; }
    void SetForcedAttack(const base::global::CRntString& sName) { m_sForcedAttack = sName; }
    void ClearForcedAttack() { m_sForcedAttack = base::global::CRntString(); }
    bool CanDoMagicChange() const { return m_bCanDoMagicChange; }
    bool CanDoExplosion() const { return m_bCanDoExplosion; }
    const TEntityList& GetCutters() const { return m_Cutters; }
    const TEntityList& GetEarthquakes() const { return m_Earthquakes; }
    // The live siblings, else null.
    CFXComponent* GetFX() const;
    CInterpolationComponent* GetInterpolation() const;

    // The earthquake record the bounds read while ATTACK_EARTHQUAKE runs; only its reset writes
    // the count.
    float m_fEarthquakeLength = 600.0f;
    int32_t m_iEarthquakeCount = 0;
    base::math::CVector3D m_vEarthquakeOrigin;

private:
    // The mesh groups, effects and idle action of a mode.
    void ApplyModeLook(bool bVoid);
    // The teleport's search backward from the distance; true with the destination.
    bool FindTeleportDestination(float fDistance, base::math::CVector3D& vOut);
    // Appends the entity and drops the dead entries.
    static void Track(TEntityList& list, CEntity* pEntity);

    int32_t m_iMagicMode = kModeNone;
    TEntityList m_Cutters;
    TEntityList m_Earthquakes;
    base::global::CRntString m_sForcedAttack;
    bool m_bCanDoMagicChange = false;
    bool m_bCanDoExplosion = false;
    base::global::CWeakPtr<CTypedObject> m_FX;
    base::global::CWeakPtr<CTypedObject> m_Interpolation;
};
