// CPickableComponent: an entity lying in the level that the player takes by
// touching its box. The player's inventory gets the item (when it holds it,
// or always when asked), the entity's script and a global function hear of
// it, a sound plays and the entity goes. Untaken, it fades out over its last
// second and goes when its living time runs out; a living time of 0 or less
// keeps it for ever. While in play it loops the ammunition sound and is
// listed by the HUD. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

namespace sound {
class ISoundActor;
}  // namespace sound

class CPickableComponent : public CComponent {
    DECLARE_TYPE(CPickableComponent, CComponent)

public:
    static constexpr float kDefaultLivingTime = 10.0f;
    static constexpr const char* kLoopSound = "generic/pickableammoloop.wav";

    CPickableComponent();
    ~CPickableComponent() override;

    // The "SCRIPT" sibling.
    bool BindSiblings() override;
    // "s" item id, "f" amount, "b" give always, "s" script function, "s" sound, each while data remains.
    void SetParams(base::file::CRntFile& params) override;
    // "s" item id, taken when not empty.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // Comes into play: the living time, the loop sound, the HUD's list.
    void Reset() override;
    // Leaves play: the loop sound stops, the model is opaque, off the HUD's list.
    void OnReturnToPool() override;
    // The touch of the player, then the living time.
    void Update(float fElapsed) override;
    // "GetInventoryItemID", "GetInventoryItemAmount" and "LivingTime"; the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // Whether the entity (the player only) may take the pick-up.
    bool CanBePickedBy(const CEntity& picker) const;
    // The item, the scripts, the sound; the entity goes.
    virtual void OnPickedUp(CEntity& picker);

    // The model's "Material" colour (1, 1, 1, alpha clamped to 0..1).
    void SetFade(float fAlpha);

    const base::global::CRntString& GetItemId() const { return m_sItemId; }
    float GetAmount() const { return m_fAmount; }
    bool GivesAlways() const { return m_bGiveAlways; }
    const base::global::CRntString& GetScriptFunction() const { return m_sScriptFunction; }
    const base::global::CRntString& GetSound() const { return m_sSound; }
    float GetLivingTime() const { return m_fLivingTime; }
    void SetLivingTime(float fTime) { m_fLivingTime = fTime; }

    // The boxes of the two entities' bounding boxes meet on all three axes (touching counts).
    static bool BoxesOverlap(const CEntity& a, const CEntity& b);

protected:
    // The pick-up sound at the entity, when one is named.
    void PlayPickUpSound();
    // Switched off and destroyed.
    void Vanish();
    void StartLoopSound();
    void StopLoopSound();

private:
    base::global::CRntString m_sItemId;
    float m_fAmount = 0.0f;
    bool m_bGiveAlways = false;
    base::global::CRntString m_sScriptFunction;
    base::global::CRntString m_sSound;
    base::global::CWeakPtr<CTypedObject> m_Script;
    base::global::CWeakPtr<sound::ISoundActor> m_LoopSound;
    float m_fLivingTime = kDefaultLivingTime;
};
