// CFakeSuccubusLife: the life of the succubus's decoys. A shield entity
// ("<owner>_shield" of the class "succubusshield") is made with it, hidden
// until the scripts raise it; while the shield's movement runs, hits bounce off
// it. The decoy never loses life through hits; "DestroyFakeShield" removes it.
//
// The shield is held by weak reference (it may be destroyed before the owner).
// Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/life/EnemyLifeComponent.h"

class CFakeSuccubusLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CFakeSuccubusLife, CEnemyLifeComponent)

public:
    static constexpr const char* kShieldClass = "succubusshield";
    static constexpr const char* kShieldPreset = "SUCCUBUS_DAMAGE_TO_SHIELD";
    static constexpr const char* kBlockEffect = "system/fx/generic/block.bcptl";
    // The block effect shows this far from the owner toward its target.
    static constexpr float kBlockEffectDistance = 200.0f;
    // The owner goes this long after the shield's "destroy".
    static constexpr float kDestroyDelay = 0.4f;

    // The enemy life's set-up, then the shield made when missing.
    void PreBeginPlay() override;
    // The shield's block while its movement runs; always 0.
    int32_t ReceiveHit(SDamageInfo& info) override;
    void Update(float fElapsed) override;

    // The script's "GenerateFakeShield": the shield enabled at the owner, "appear" or "loop".
    void GenerateFakeShield(bool bAppear);
    // The script's "DestroyFakeShield": the shield's "destroy", the owner gone after 0.4 s.
    void DestroyFakeShield();

    // The live shield entity, or null.
    CEntity* GetShield() const { return m_Shield.Get(); }

private:
    // Makes the shield entity, all its components disabled, at the owner.
    void CreateShield();
    // The shield at the owner's position, updated once with time 0.
    void PlaceShield(CEntity& shield);

    base::global::CWeakPtr<CEntity> m_Shield;
};
