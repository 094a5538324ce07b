// CPlayerStats: how the player fights, for enemies and scripts that adapt to
// it. Ten times a second it samples six conditions of the player entity (on
// air, dodge, magic dodge, block, wide and direct attack) into rolling lists of
// per-second samples (newest first, at most 29 each), and it keeps the game
// times of the last grab and of the latest damage events, per event kind and
// per key name. Samples are never cleared while the game runs.
//
// A singleton: made by the game manager's start-up, destroyed by its shut-down.
// While it lives the game manager's condition world answers the statistics
// queries from it.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDList.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"

class CEntity;

class CPlayerStats : public base::global::ISingleton<CPlayerStats> {
public:
    using TSamples = base::global::CRntDList<float>;
    using TEventTimes = base::global::CRntHash<float>;
    // Where Tick finds the player entity; null answers mean no player.
    using TPlayerSource = CEntity* (*)();

    // The event kinds, numbered as their records.
    enum EEvent : int32_t {
        E_EVENT_PLAYER_DAMAGE = 1,
        E_EVENT_PLAYER_HIT = 2,
        E_EVENT_PLAYER_DAMAGE_OTHER = 3,
        E_EVENT_ENEMY_HIT = 4
    };
    // Samples a list keeps at most.
    static constexpr int32_t kMaxSamples = 29;

    // Sets where Tick finds the player (the game manager installs its own).
    static void SetPlayerSource(TPlayerSource pfnSource) { s_pfnPlayerSource = pfnSource; }

    // Once a frame: at most one sampling tick, when a sampling period has gathered.
    void Tick(float fDt);

    // The sum of the newest n samples (fewer when the list is shorter) divided by n; 0 for n of 0 or less.
    static float GetAverage(const TSamples& samples, int32_t n);
    // The lists, newest sample first.
    const TSamples& GetOnAirSamples() const { return m_OnAirSamples; }
    const TSamples& GetDodgeSamples() const { return m_DodgeSamples; }
    const TSamples& GetMagicDodgeSamples() const { return m_MagicDodgeSamples; }
    const TSamples& GetBlockSamples() const { return m_BlockSamples; }
    const TSamples& GetWideAttackSamples() const { return m_WideAttackSamples; }
    const TSamples& GetDirectAttackSamples() const { return m_DirectAttackSamples; }
    // A list by its number of the condition language (EPlayerStatSamples); null for another number.
    const TSamples* GetSamplesOfList(int32_t iList) const;
    // Seconds gathered toward the next sampling tick.
    float GetTickAccumulator() const { return m_fTickAccumulator; }

    // The last grab happened now (the grab component, when a grab ends or is cancelled).
    void SetLastGrabTime();
    // Game time of the last grab; 0 before any.
    float GetLastGrabTime() const { return m_fLastGrabTime; }

    // The player took damage from an attacker of that character class (kind 1).
    void RecordPlayerDamage(const base::global::CRntString& sKey) { Record(E_EVENT_PLAYER_DAMAGE, sKey); }
    // The player's life component applied a hit (kind 2).
    void RecordPlayerHit(const base::global::CRntString& sKey) { Record(E_EVENT_PLAYER_HIT, sKey); }
    // The player took damage from an attacker without a character class (kind 3).
    void RecordPlayerDamageOther(const base::global::CRntString& sKey) { Record(E_EVENT_PLAYER_DAMAGE_OTHER, sKey); }
    // An enemy's life component applied a hit (kind 4).
    void RecordEnemyHit(const base::global::CRntString& sKey) { Record(E_EVENT_ENEMY_HIT, sKey); }
    // Game time of the last event of a kind (EEvent); 0 before any or for another number.
    float GetEventTime(int32_t iKind) const;
    // The game time of the last event of a kind under the key; false when the key never had one.
    bool GetEventTime(int32_t iKind, const base::global::CRntString& sKey, float& fTime) const;

    CPlayerStats(const CPlayerStats&) = delete;
    CPlayerStats& operator=(const CPlayerStats&) = delete;

private:
    friend class base::global::ISingleton<CPlayerStats>;
    CPlayerStats() = default;
    ~CPlayerStats() = default;

    // Sets a kind's time and its table's entry for the key to now.
    void Record(int32_t iKind, const base::global::CRntString& sKey);
    // One sampling tick of one list: a sample starts when its second has filled.
    void Sample(TSamples& samples, float& fSecond, bool bHolds);
    // The table of a kind, or null.
    TEventTimes* TableOf(int32_t iKind);
    const TEventTimes* TableOf(int32_t iKind) const;

    float m_fLastGrabTime = 0.0f;
    float m_fTickAccumulator = 0.0f;
    float m_fSamplingPeriod = 0.1f;
    TSamples m_DodgeSamples;
    TSamples m_MagicDodgeSamples;
    TSamples m_BlockSamples;
    float m_fDodgeSecond = 0.0f;
    float m_fMagicDodgeSecond = 0.0f;
    float m_fBlockSecond = 0.0f;
    TSamples m_OnAirSamples;
    float m_fOnAirSecond = 0.0f;
    TSamples m_WideAttackSamples;
    TSamples m_DirectAttackSamples;
    float m_fWideAttackSecond = 0.0f;
    float m_fDirectAttackSecond = 0.0f;
    float m_fPlayerDamageTime = 0.0f;
    float m_fPlayerHitTime = 0.0f;
    float m_fOtherDamageTime = 0.0f;
    float m_fEnemyHitTime = 0.0f;
    TEventTimes m_PlayerDamageTimes;
    TEventTimes m_PlayerHitTimes;
    TEventTimes m_OtherDamageTimes;
    TEventTimes m_EnemyHitTimes;

    static TPlayerSource s_pfnPlayerSource;
};
