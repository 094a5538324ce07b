// CAISuccubusAttack: the succubus boss's attack component. On top of the AI
// attack component it teleports her next to the player (a point stored ahead,
// then the appearance), raises, feeds and breaks her shield (a pooled entity of
// its own, which takes the hits her life hands over), and launches her snakes
// (119), her ray (171, gone with 172) and her droppings (214). The script methods
// reach it through the succubus script component.
//
// The shield and the ray are weak references. The model updater's shield-grab
// flag does not exist yet and reads false. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/enemy/AIAttackComponent.h"

class CAISuccubusAttack : public CAIAttackComponent {
    DECLARE_TYPE(CAISuccubusAttack, CAIAttackComponent)

public:
    static constexpr int32_t kEventSnake = 119;
    static constexpr int32_t kEventRay = 171;
    static constexpr int32_t kEventRayEnd = 172;
    static constexpr int32_t kEventDropping = 214;
    // The teleport search: first radius, its growth, its limit, the angle step and the floor
    // the point must stand above.
    static constexpr float kSearchAhead = 100.0f;
    static constexpr float kSearchRadius = 50.0f;
    static constexpr float kSearchGrowth = 20.0f;
    static constexpr float kSearchLimit = 500.0f;
    static constexpr float kSearchStep = 0.1f;
    static constexpr float kMinFloorDrop = 250.0f;
    static constexpr float kFloorProbe = 1000.0f;

    CAISuccubusAttack() = default;
    ~CAISuccubusAttack() override;

    // The component as a succubus attack, or null (null included).
    static CAISuccubusAttack* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAISuccubusAttack*>(pComponent) : nullptr;
    }
    // The succubus attack under "ATTACK", or null.
    static CAISuccubusAttack* Of(const CEntity* pEntity);

    // The AI attack's update; then the shield's own update while its model updater runs.
    void Update(float fElapsed) override;
    // "CanGrabShield" (query, "b"); the rest as the AI attack component.
    int32_t OnMessage(SComponentMessage& message) override;
    // The AI attack's events, then the snake, the ray, the ray's end and the dropping.
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // "StorePlayerPosition": the target's own place during "attacksnake", else a free point near it.
    void StoreTeleportPoint();
    // "AppearNearPlayer": at the stored point, "appear", turned towards the target.
    void AppearAtTeleportPoint();
    // The shield entity (hidden, filled), unless one exists.
    void CreateShield();
    // "GenerateShield": the shield made when missing, refilled to the strength and shown.
    void ShowShield(bool bAppear, float fStrength);
    // "DestroyShield": the shield plays "destroy" and is forgotten; the AI state hears the attack end.
    void DestroyShield();
    // The succubus life hands the damage of a hit on the shield.
    void OnShieldHit(float fDamage);
    // "StartElectrify" and "EndElectrify".
    void StartElectrify(const base::math::CVector3D& vA, const base::math::CVector3D& vB,
                        const base::math::CVector3D& vC);
    void EndElectrify() { m_bElectrify = false; }
    // A free point near the target, ahead of where it moves, high above the floor; the
    // owner's own position without one.
    base::math::CVector3D ChooseTeleportPoint() const;
    // Destroys every entity of the scenario of the class "succubussnake" or with a shock wave.
    static void ClearProjectiles();

    // The shield is up: it exists and its creation flag holds.
    bool IsShieldActive() const { return GetShield() != nullptr && m_bShieldActive; }
    // The shield is shown (made visible by ShowShield).
    bool IsShieldModelShown() const { return GetShield() != nullptr && m_bShieldShown; }
    // The shield is down and may be grabbed.
    bool CanGrabShield() const;
    CEntity* GetShield() const { return m_Shield.Get(); }
    CEntity* GetRay() const { return m_Ray.Get(); }
    // The attack's links: the snake it guards her with (the shield entity) and the other
    // linked entity (the ray). The snake is busy while its model updater runs.
    CEntity* GetLinkedSnake() const { return GetShield(); }
    CEntity* GetOtherLinked() const { return GetRay(); }
    bool IsSnakeBusy() const;
    const base::math::CVector3D& GetTeleportPoint() const { return m_vTeleportPoint; }
    float GetShieldStrength() const { return m_fShieldStrength; }
    float GetShieldLeft() const { return m_fShieldLeft; }
    bool IsElectrifying() const { return m_bElectrify; }
    // The electrify points 0 to 2.
    const base::math::CVector3D& GetElectrifyPoint(int32_t i) const { return m_avElectrify[i]; }

private:
    void LaunchSnake(CProps& props);
    void LaunchRay();
    void LaunchDropping(CProps& props);
    // The model updater's shield-grab flag (not there yet: false).
    bool IsShieldGrabbable() const { return false; }

    base::math::CVector3D m_vTeleportPoint;
    base::global::CWeakPtr<CEntity> m_Ray;
    base::global::CWeakPtr<CEntity> m_Shield;
    float m_fShieldStrength = 500.0f;
    float m_fShieldLeft = 100.0f;
    base::math::CVector3D m_avElectrify[3];
    bool m_bElectrify = false;
    bool m_bShieldActive = false;
    bool m_bShieldShown = false;
};
