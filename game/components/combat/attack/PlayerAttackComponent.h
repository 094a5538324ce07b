// CPlayerAttackComponent: the attack component ("ATTACK") of every player
// character. Each frame it reads the input component's "ATTACK_INPUT" records,
// keeps five buffered inputs (direct, wide, jump, stick, secondary) and turns
// presses into attacks from its ten action names: plain, rising and counter
// attacks, on the ground and in the air. It opens the counter window of a
// synchronized block, turns the player towards threats when an attack starts
// and plays the hit effects of its own hits. It also runs the secondary-weapon
// frame (charge, super charge, forced throw, ammunition), the combat mode that
// drives the HUD indicator, and the experience that unlocks the progression
// items ("ITEM_PX" against the game manager's progression definitions).
//
// The characters derive from it and fill in their weapons. Siblings are held
// by weak references bound by key. The input path allocates nothing. Main
// thread only.
//
// The running attack's link events ("Direct Attack", "Wide Attack", "Hit Up
// Attack", the two hold tracks and "Attack Cancelable") chain its combos; its
// "Damage Chain" keys hit with the whip through the attack cache, the boxes
// of "cachedattacks.bqvca" or, without that file, of the animations.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/attack/AttackCache.h"
#include "game/components/combat/attack/AttackComponent.h"

class CInputComponent;
class CInventoryComponent;
class CPlayerMovement;
class CPlayerReactionComponent;
class CProgressionDefinition;
class CTrackRange;

namespace engine::items::effect {
class IEffect;
}  // namespace engine::items::effect

class CPlayerAttackComponent : public CAttackComponent {
    DECLARE_TYPE(CPlayerAttackComponent, CAttackComponent)

public:
    // The five buffered inputs, by input (not by action bit).
    enum EInput : int32_t {
        E_INPUT_DIRECT = 0,
        E_INPUT_WIDE = 1,
        E_INPUT_JUMP = 2,
        E_INPUT_STICK = 3,
        E_INPUT_SECONDARY = 4,
        E_INPUT_COUNT = 5
    };
    // The ten action names, in the order of the component's parameters.
    enum EAction : int32_t {
        E_ACTION_DIRECT = 0,
        E_ACTION_DIRECT_AIR,
        E_ACTION_WIDE,
        E_ACTION_WIDE_AIR,
        E_ACTION_RISING_STRIKE,
        E_ACTION_RISING_ASSAULT,
        E_ACTION_COUNTER_DIRECT,
        E_ACTION_COUNTER_DIRECT_AIR,
        E_ACTION_COUNTER_WIDE,
        E_ACTION_COUNTER_WIDE_AIR,
        E_ACTION_COUNT
    };
    // The three air-attack flags: the air-attack and hang permissions, and the air-throw mark.
    enum EAirFlag : int32_t {
        E_AIR_ATTACK_ALLOWED = 0,
        E_AIR_HANG_ALLOWED = 1,
        E_AIR_THROWN = 2,
        E_AIR_FLAG_COUNT = 3
    };

    // One buffered attack input.
    struct SBufferedInput {
        bool m_bPressed = false;
        float m_fHoldTime = 0.0f;
        bool m_bIgnored = false;
        bool m_bFresh = false;
        float m_fBufferTimeLeft = -1.0f;
    };
    // The hold link stored for one input and its done flag.
    struct SHoldLinkSlot {
        const CTrackRange* m_pKey = nullptr;
        bool m_bDone = false;
    };

    // Events handled here beyond the base's.
    static constexpr int32_t kEventHoldWindowEnd = 173;
    static constexpr int32_t kEventClearFresh = 184;
    // Seconds of combat mode after its last entry (twice as fast without an enemy near).
    static constexpr float kCombatDuration = 4.0f;
    // Squared distance within which an enemy counts as near.
    static constexpr float kEnemyNearDistanceSq = 6250000.0f;
    // Seconds between two enemy checks of the combat mode.
    static constexpr float kEnemyCheckPeriod = 1.0f;
    // Seconds an attack may stay open in the default action.
    static constexpr float kOpenAttackLimit = 0.5f;
    // Seconds left of the counter window once a counter started.
    static constexpr float kCounterAfterStart = 0.1f;
    // Longest input block after a synchronized block.
    static constexpr float kSyncBlockInputTime = 0.1f;
    // Seconds between two experience-orb sounds.
    static constexpr float kOrbSoundPeriod = 0.15f;
    // Kills that unlock the kill achievement.
    static constexpr int32_t kKillAchievementCount = 1000;

    CPlayerAttackComponent();
    ~CPlayerAttackComponent() override;

    // The component as a player attack component, or null.
    static CPlayerAttackComponent* From(CComponent* pComponent);
    // The entity's player attack component, or null.
    static CPlayerAttackComponent* Of(const CEntity* pEntity);

    // With the combat GUI flag the HUD indicator goes off. True.
    bool Initialize() override;
    // The base's, then each empty or dead player sibling looked up again; the base's result.
    bool BindSiblings() override;
    // The ten action names, one text each while the stream holds data.
    void SetParams(base::file::CRntFile& params) override;
    // The next progression item, and the longest time without a drop of some characters.
    void PreBeginPlay() override;
    // Secondary weapon 0 selected.
    void BeginPlay() override;
    // After the inventory was reloaded: enabled again, the combat-mode lock cleared.
    void Reinitialize() override;
    // Enabled again.
    void OnLevelLoaded() override;
    // Buffers, input, open attack, counter window, secondary hold and combat mode.
    void Update(float fElapsed) override;
    // The ammunition, weapon, combat-mode and experience messages; the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's events, then 173 (hold window end) and 184 (fresh flag cleared).
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // The base's; nothing more is drawn.
    void DebugDraw() override;
    // Unless keep attack: the base's, then no attack kind and the end time recorded.
    void EndAttack() override;
    // The hand-over with the player's hit effects.
    int32_t ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) override;
    // The base's, plus the chain-event state and the hold-link slots.
    void ClearHitLists() override;

    // ---- Operations the characters fill in

    // Readies the active weapon: concentrate effect, script event, combat mode; held from here.
    virtual void InitSecondaryWeapon();
    // Each frame of the hold; empty here.
    virtual void HoldSecondaryWeapon() {}
    // Releases the held weapon; in the air it counts an air throw.
    virtual void EndSecondaryWeapon();
    // A weapon chosen by its button: combat mode when any can be used.
    virtual void StartSecondaryWeapon(int32_t iIndex);
    // The node the concentrate effect sits on; empty here.
    virtual base::global::CRntString GetSecondaryWeaponNode(int32_t iIndex) const;
    // Whether the weapon can be used; false here.
    virtual bool CanUseSecondary(int32_t iIndex) const;
    // Empty here.
    virtual void HideSecondaryWeaponProps() {}
    // Experience gained (source "enemy" for drops); the progression script decides level-ups.
    virtual void AddPX(float fAmount, const char* pSource, CEntity* pFrom);
    // Empty here.
    virtual void OnSuperCharged() {}
    // Rebuilds the unlock table from the experience and finds the next item.
    virtual void UpdateNextProgressionItem();

    // ---- Input

    // Reads "ATTACK_INPUT"; false when it was not read.
    bool ProcessInputEvents();
    // Every buffer idle, a held weapon ended, the input's attack list emptied.
    void ResetInputBuffers();
    // Whether a jump may start now (a rising attack may take it instead).
    bool CanJumpDuringAttack() const;
    // Opens the counter window for the time against the enemy, blocks input, the camera and the pad.
    void StartSyncBlock(float fWindow, CEntity* pEnemy, float fCameraValue);
    // True for an empty name, else the unlock table's value (false without an entry).
    bool IsUnlocked(const base::global::CRntString& sName) const;
    // Starts the action; raises the attack number even when it is refused.
    bool PerformAttack(const base::global::CRntString& sName, bool bKeepAttack, int32_t iKind, bool bForce);
    // Turns the player towards the only side with enemies.
    void FaceThreats(int32_t iInput);

    // ---- Combo links, hold links and cancels

    // (min < 0 or attack number >= min) and (max < 0 or attack number < max).
    bool IsAttackNumberInRange(int32_t iMin, int32_t iMax) const;
    // The link of a key's block: the block, next or alternative attack; with bPerform false
    // only whether it would fire (an alternative animation is played either way).
    bool EvaluateLinkEvent(int32_t iKind, CProps& props, bool bPerform);
    // The link key of the input's track at the frame, performed; false without one.
    bool TryLinkAtFrame(int32_t iFrame, int32_t iInput);
    // Follows the hold track's key at the frame for the input: stores, tries and fails it.
    void TrackHoldLinkEvent(int32_t iInput, const base::global::CRntString& sTrack, int32_t iFrame);
    // The hold link of the block when the input was held long enough.
    bool TryHoldLink(int32_t iInput, CProps& props);
    // Once per stored key: the button let go early plays the fail attack or animation.
    void OnHoldLinkEarlyRelease(int32_t iInput);
    // A press cancels the attack where "Attack Cancelable" covers the frame.
    bool TryAttackCancel(int32_t iInput, int32_t iFrame);
    const SHoldLinkSlot& GetHoldLinkSlot(int32_t iInput) const { return m_aHoldLinks[iInput]; }

    // ---- Attack cache and chain damage

    // "actors/characters/<class>/charclasses/cachedattacks.bqvca".
    base::global::CRntString GetAttackCachePath() const;
    // Reads the cache file; false when it is missing or cannot be opened.
    bool LoadAttackCache();
    // The file, or without it the boxes of the animations' "Damage Chain" keys (once).
    void BuildAttackCache();
    void FreeAttackCache() { m_AttackCache.Free(); }
    // The union of the action's boxes of frames iFrom <= f < iTo; false without any.
    bool GetCachedChainBox(const base::global::CRntString& sAction, int32_t iFrom, int32_t iTo,
                           base::math::CBox& out) const {
        return m_AttackCache.GetChainBox(sAction, iFrom, iTo, out);
    }
    // Follows the running action's "Damage Chain" key at the frame and applies it.
    void TrackChainDamageEvent(int32_t iFrame);
    // The current key's hits of the frames passed up to iTo (excluded).
    void ApplyChainDamage(int32_t iTo, const base::global::CRntString& sAction);
    // The hit point on the target along the whip's first node, and the direction.
    void ComputeChainHitPoint(const CEntity& target, base::math::CVector3D& vHitPoint,
                              base::math::CVector3D& vHitDirection) const;
    const CAttackCache& GetAttackCache() const { return m_AttackCache; }
    const SActiveDamageEvent& GetChainEvent() const { return m_ChainEvent; }
    bool IsChainNewKey() const { return m_bChainNewKey; }
    int32_t GetChainLastFrame() const { return m_iChainLastFrame; }
    // The cutscene takes (true) or returns (false) control: buffers dropped, disabled or enabled.
    void SetControlTaken(bool bTaken);

    // ---- Secondary weapons

    void SetActiveSecondaryWeapon(int32_t iIndex);
    // Allowed, a weapon active and ammunition left.
    bool HasSecondaryAmmo() const;
    // The running action forces the throw.
    bool IsSecondaryThrowForced() const;
    int32_t GetCurrentAmmo() const;
    int32_t GetMaxAmmo() const;
    void SetSecondaryAmmo(int32_t iAmount);
    void SetSecondaryMaxAmmo(int32_t iAmount);
    void ConsumeAmmo(int32_t iCost);
    // The held weapon is dropped without a throw (a grip point taken).
    void ClearSecondaryWeaponPrepared();

    // ---- Combat mode

    void EnterCombatMode();
    void UpdateCombatMode(float fElapsed);
    void SetCombatMode(bool bOn, bool bLock);
    void LeaveCombatModeIfClear();
    void CheckEnemiesNear();
    // An inventory item was set.
    void OnInventoryItemChanged(const base::global::CRntString& sItem);
    // The "HUD" display object's active flag.
    void SetHUDIndicatorActive(bool bOn);
    // The HUD shown and its hide countdown restarted (the combat mode entered).
    void WakeUpHUD() { EnterCombatMode(); }
    // The script's close-threats lock: enemy near held at the value.
    void LockCloseThreats(bool bNear);
    void UnlockCloseThreats() { m_bCloseThreatsLocked = false; }
    void UnlockCombatMode() { m_bCombatLocked = false; }
    void SetCombatModeLock(bool bLocked) { m_bCombatLocked = bLocked; }

    // ---- Experience

    // An experience orb was picked up.
    void OnPXOrbCollected(float fAmount);
    // Share of the next item's cost already gained; 0 without a next item or inventory.
    float GetPctPX() const;
    void UnlockCombosByPX();
    void UnlockNextCombo();
    void ToggleAllCombosUnlocked();
    // An enemy killed: the game's kill count and its achievement.
    void CountKill();
    // True once the orb-sound clock passed its period (and restarts it).
    bool TakeOrbSoundTurn();

    // ---- State

    const SBufferedInput& GetBufferedInput(int32_t iInput) const { return m_aInputs[iInput]; }
    const base::global::CRntString& GetActionName(int32_t iAction) const { return m_asActions[iAction]; }
    float GetStickDirection() const { return m_fStickDirection; }
    int32_t GetLastAttackKind() const { return m_iLastAttackKind; }
    int32_t GetAttackNumber() const { return m_iAttackNumber; }
    void SetAttackNumber(int32_t iNumber) { m_iAttackNumber = iNumber; }
    float GetCounterWindowLeft() const { return m_fCounterWindowLeft; }
    CEntity* GetCounterTarget() const { return m_CounterTarget.Get(); }
    bool GetAirFlag(EAirFlag eFlag) const { return m_abAirFlags[eFlag] != 0; }
    int32_t GetAirThrowCount() const { return m_iAirThrowCount; }
    // The marks the player movement reads: an air attack under way, the hang permission, the
    // throws of this jump (while the air-throw mark is set), the hold time that holds it still.
    bool IsAirAttackRunning() const { return IsAttackRunning() && m_abAirFlags[E_AIR_ATTACK_ALLOWED] == 0; }
    bool IsHangAllowed() const { return m_abAirFlags[E_AIR_HANG_ALLOWED] != 0; }
    int32_t GetSecondaryThrowCount() const { return m_abAirFlags[E_AIR_THROWN] != 0 ? m_iAirThrowCount : 0; }
    float GetAttackHoldTime() const { return m_fHoldTime; }
    bool IsHoldingStill() const { return m_bSecondaryHeld && m_fHoldTime > 0.0f; }
    int32_t GetAirComboHitCount() const { return m_iAirComboHits; }
    // The landing: permissions back, no throw, no air-combo hit, the attack number 0.
    void ResetAirState();
    void SetGripMark(bool bOn) { m_bGripMark = bOn; }
    bool HasGripMark() const { return m_bGripMark; }
    bool GetRecordedAttackTime(float& fTime) const;
    bool IsSecondaryAllowed() const { return m_bSecondaryAllowed; }
    int32_t GetActiveSecondaryWeapon() const { return m_iActiveSecondary; }
    bool IsSecondaryHeld() const { return m_bSecondaryHeld; }
    bool IsSuperCharged() const { return m_bSuperCharged; }
    void SetSuperCharged(bool bOn) { m_bSuperCharged = bOn; }
    // The hold keeps the weapon: super charged, or an air throw decided.
    bool IsSecondaryWeaponCommitted() const { return m_bSuperCharged || m_bAirThrow; }
    bool IsAirThrow() const { return m_bAirThrow; }
    void SetAirThrow(bool bOn) { m_bAirThrow = bOn; }
    bool IsInCombat() const { return m_bInCombat; }
    bool IsCombatLocked() const { return m_bCombatLocked; }
    float GetCombatTimeLeft() const { return m_fCombatTimeLeft; }
    bool IsEnemyNear() const { return m_bEnemyNear; }
    bool HasCombatGUI() const { return m_bCombatGUI; }
    bool HasCombatModeParams() const { return m_bCombatModeParams; }
    int32_t GetLevelIndex() const { return m_iLevelIndex; }
    CProgressionDefinition* GetNextProgressionItem() const;
    bool AreAllCombosUnlocked() const { return m_bAllCombosUnlocked; }
    bool WasLastPXFromEnemy() const { return m_bLastPXFromEnemy; }
    // The stored switches "OneHitToCrazy" and "HackDropPX" (cheats read by the enemy lives).
    bool IsOneHitToCrazy() const { return m_bOneHitToCrazy; }
    void SetOneHitToCrazy(bool bOn) { m_bOneHitToCrazy = bOn; }
    bool IsHackDropPX() const { return m_bHackDropPX; }
    void SetHackDropPX(bool bOn) { m_bHackDropPX = bOn; }

    // Sibling references while they live, else null.
    CInputComponent* GetInput() const;
    CPlayerMovement* GetPlayerMovement() const;
    CPlayerReactionComponent* GetReaction() const;
    CInventoryComponent* GetInventory() const;
    CComponent* GetGrab() const;

protected:
    // The unlock table's entry set (added when missing).
    void SetUnlocked(const base::global::CRntString& sItem, bool bUnlocked);
    // Empties the unlock table.
    void ClearUnlockTable();
    // "ITEM_PX" of the inventory (0 when absent).
    float GetInventoryPX() const;
    void SetNextProgressionItem(CProgressionDefinition* pItem);
    // The grab is linked and names the owner as its partner, or a cutscene runs.
    bool IsCombatModeSuppressed() const;
    // The block of the first current damage event: chain key, box, sphere, bone to bone; null for none.
    CProps* FindCurrentDamageEventProps() const;

    CAttackCache m_AttackCache;
    bool m_bAttackCacheBuilt = false;
    base::global::CRntString m_asActions[E_ACTION_COUNT];
    bool m_bOnlyFirstDamageSlomoFX = false;
    int32_t m_iLastAttackKind = -1;
    // The chain-event state ("Damage Chain" keys).
    SActiveDamageEvent m_ChainEvent;
    base::global::CRntString m_sChainAction;
    bool m_bChainNewKey = true;
    int32_t m_iChainLastFrame = 0;
    SBufferedInput m_aInputs[E_INPUT_COUNT];
    float m_fStickDirection = 0.0f;
    SHoldLinkSlot m_aHoldLinks[E_INPUT_COUNT];
    float m_fCounterWindowLeft = -1.0f;
    base::global::CWeakPtr<CEntity> m_CounterTarget;
    uint8_t m_abAirFlags[E_AIR_FLAG_COUNT] = {1, 1, 0};
    int32_t m_iAirThrowCount = 0;
    bool m_bSecondaryAllowed = true;
    int32_t m_iActiveSecondary = -1;
    float m_fHoldTime = 0.0f;
    bool m_bSecondaryHeld = false;
    engine::items::effect::IEffect* m_pConcentrate = nullptr;  // taken from the effect pools
    int32_t m_iAttackNumber = 0;
    float m_fThrowSecondaryMinHoldTime = 1.0f;
    float m_fForceThrowSecondaryWeaponTime = 2.0f;
    bool m_bSuperCharged = false;
    bool m_bCombatModeParams = false;
    bool m_bEnemyNear = false;
    float m_fEnemyCheckTimer = 0.0f;
    bool m_bCloseThreatsLocked = false;
    bool m_bInCombat = false;
    bool m_bCombatLocked = false;
    float m_fCombatTimeLeft = 0.0f;
    float m_fCombatDuration = kCombatDuration;
    bool m_bCombatGUI = true;
    bool m_bAttackInputTaken = false;
    float m_fOpenAttackTimer = 0.0f;
    bool m_bAllCombosUnlocked = false;
    base::global::CRntHash<bool> m_UnlockTable;
    int32_t m_iLevelIndex = 0;
    base::global::CWeakPtr<CTypedObject> m_NextProgressionItem;
    bool m_bAirThrow = false;
    float m_fLastAttackEndTime = 0.0f;
    bool m_bAttackEndRecorded = false;
    float m_fOrbSoundTimer = 0.0f;
    bool m_bLastPXFromEnemy = false;
    float m_fInputBufferTime = 0.2f;
    bool m_bUseInputBuffer = true;
    // Marks the player movement reads and writes.
    int32_t m_iAirComboHits = 0;
    bool m_bGripMark = false;
    // Stored switches: their readers are the enemy lives.
    bool m_bOneHitToCrazy = false;
    bool m_bHackDropPX = false;
    base::global::CWeakPtr<CTypedObject> m_Magic;
    base::global::CWeakPtr<CTypedObject> m_PlayerMovement;
    base::global::CWeakPtr<CTypedObject> m_Reaction;
    base::global::CWeakPtr<CTypedObject> m_PlayerModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Grab;
    base::global::CWeakPtr<CTypedObject> m_Input;
    base::global::CWeakPtr<CTypedObject> m_Inventory;

private:
    // The frame of the running action (0 without one).
    int32_t CurrentFrame() const;
    bool IsInAir() const;
    // Pressed false, ignored false, hold time 0.
    void ClearInput(int32_t iInput);
    void BufferInput(int32_t iInput, float fFrameTime, bool bIgnored);
    void OnInputPressed(int32_t iInput);
    bool StartAttackForInput(int32_t iInput, bool bForce);
    bool ContinueAttackForInput(int32_t iInput);
    // Entity event 173: the stored hold links tried once more, else the "On Air" action.
    void OnHoldWindowEnd(CProps& params);
    // The buffered inputs offered to the running attack's link events.
    void OfferBufferedInputs(int32_t iFrame);
    // Back to the default action (forced), hit lists cleared, the movement's facing and speed again.
    void ReturnToDefaultAction();
    // The floor distance below the owner within the links' probe.
    float FloorDistance() const;
    // The stick turns the player unless the running action ignores rotation.
    void TurnToStick();
    // The facing passed to the movement with its speed, and the yaw set from it.
    void ApplyFacing(const base::math::CVector3D& vFacing);
    void ReleaseConcentrate();
    // The secondary hold of one frame.
    void UpdateSecondaryHold(float fElapsed);
    void ShowIndicatorIfGUI(bool bOn);
};
