// CComponent: the base of every entity component. A reflected object with the
// key under which its entity finds it, a priority that orders it among its
// siblings (higher first), an update period, the switches Enabled,
// EnabledManually and DrawDebug, and the fixed set of virtual operations
// through which the entity, the game manager, the entity pools, the callbacks
// component and the message system drive it. The base handler of
// OnMessage answers the messages that every component shares.
//
// Creation: by class name or factory (tag E_ALLOC_LOGIC), Setup (key,
// priority, period), CEntity::AddComponent; then, once all siblings are added,
// the entity's cache refresh with BindSiblings, and Initialize.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/types/TypeRegistration.h"

namespace base::file {
class CRntFile;
}

class CEntity;
class CProps;
class CScenario;
struct SComponentMessage;

class CComponent : public CTypedObject {
    DECLARE_TYPE(CComponent, CTypedObject)

public:
    // Enabled, not yet updated, priority 0, period 0, no key text but the empty
    // one, no owner, update pass -1; the clock is the frame clock's game time.
    CComponent();
    // Frees the key, then the typed object clears its weak-reference target (holders read null).
    ~CComponent() override;

    // Called by the entity once all its components are added; false reports a failure.
    virtual bool Initialize();
    // Called after each refresh of the entity's component cache: take references to siblings.
    virtual bool BindSiblings();
    // Reads a component definition's parameter data (message "SetParams"); the base rewinds only.
    virtual void SetParams(base::file::CRntFile& params);
    // Reads scenario parameter data (message "SetScenarioParams"); the base rewinds only.
    virtual void SetScenarioParams(base::file::CRntFile& params);
    // Prepares for play, before BeginPlay.
    virtual void PreBeginPlay();
    // Starts play.
    virtual void BeginPlay();
    // Called when a pooled entity is taken again.
    virtual void Reset();
    // Called after SetEnabled(false) when a pooled entity goes back to its pool.
    virtual void OnReturnToPool();
    // Called when the entity joins a scenario.
    virtual void OnEnterScenario(CScenario* pScenario);
    // Called when the entity leaves a scenario.
    virtual void OnLeaveScenario(CScenario* pScenario);
    // Called when the entity freezes on its way out.
    virtual void OnFreeze();
    // Called when the player entity is re-initialised.
    virtual void Reinitialize();
    // Called for the player's components at the end of a level load.
    virtual void OnLevelLoaded();
    // One update with the elapsed seconds; the base marks the component updated.
    virtual void Update(float fElapsed);
    // Handles a named message: E_MESSAGE_HANDLED, E_MESSAGE_FAILED or E_MESSAGE_NOT_HANDLED.
    virtual int32_t OnMessage(SComponentMessage& message);
    // Switches the component on or off.
    virtual void SetEnabled(bool bEnabled);
    // Shows or hides what the component draws.
    virtual void SetVisible(bool bVisible);
    // An animation callback routed here by the callbacks component.
    virtual void OnCallback(int32_t iCallbackId, CProps& params);
    // Debug drawing (enabled components only).
    virtual void DebugDraw();
    // Debug information drawing (enabled components only).
    virtual void DebugDrawInfo(int32_t* pValue);

    // Assigns a copy of the key, the period to both period and accumulator, no owner and the priority.
    bool Setup(const base::global::CRntString& sKey, int32_t iPriority, float fUpdatePeriod);

    // The key under which the entity holds the component.
    const base::global::CRntString& GetKey() const { return m_sKey; }
    // Replaces the key (before the component is added to an entity).
    void SetKey(const base::global::CRntString& sKey) { m_sKey = sKey; }
    // The entity holding the component; null before it is added.
    CEntity* GetOwner() const { return m_pOwner; }
    // Sets the holding entity (the entity does this when adding).
    void SetOwner(CEntity* pOwner) { m_pOwner = pOwner; }
    // Order among the entity's components, higher first.
    int32_t GetPriority() const { return m_iPriority; }
    // Sets the priority (before the component is added to an entity).
    void SetPriority(int32_t iPriority) { m_iPriority = iPriority; }
    // Seconds between updates: 0 every frame, below 0 never.
    float GetUpdatePeriod() const { return m_fUpdatePeriod; }
    // Sets the update period.
    void SetUpdatePeriod(float fPeriod) { m_fUpdatePeriod = fPeriod; }
    // Time gathered towards the next update.
    float GetUpdateAccumulator() const { return m_fUpdateAccumulator; }
    // Sets the time gathered towards the next update.
    void SetUpdateAccumulator(float fAccumulator) { m_fUpdateAccumulator = fAccumulator; }
    // True when the component is updated and debug-drawn.
    bool IsEnabled() const { return m_bEnabled; }
    // False until the first update.
    bool IsUpdated() const { return m_bUpdated; }
    // Game time of the frame clock at the last update.
    float GetLastUpdateTime() const { return m_fLastUpdateTime; }
    // Sets the game time of the last update.
    void SetLastUpdateTime(float fTime) { m_fLastUpdateTime = fTime; }
    // The time passed to the last update.
    float GetLastElapsedTime() const { return m_fLastElapsedTime; }
    // True when the component was switched by hand and stays so when the entity is enabled again.
    bool IsEnabledManually() const { return m_bEnabledManually; }
    // True when debug drawing was requested.
    bool IsDrawDebug() const { return m_bDrawDebug; }
    // The update pass: -1 none, 0 animation, 1 model updater, 2 effects.
    int32_t GetUpdatePass() const { return m_iUpdatePass; }
    // Sets the update pass (the entity does this from the key when adding).
    void SetUpdatePass(int32_t iPass) { m_iUpdatePass = iPass; }

protected:
    base::global::CRntString m_sKey;
    CEntity* m_pOwner = nullptr;
    int32_t m_iPriority = 0;
    float m_fUpdatePeriod = 0.0f;
    float m_fUpdateAccumulator = 0.0f;
    bool m_bEnabled = true;
    bool m_bUpdated = false;
    float m_fLastUpdateTime = 0.0f;
    float m_fLastElapsedTime = 0.0f;
    bool m_bEnabledManually = false;
    bool m_bDrawDebug = false;
    int32_t m_iUpdatePass = -1;

private:
    // The "SetValue" command: a short variable name, then the value in the variable's letter.
    void SetValueFromMessage(base::file::CRntFile& params);
};
