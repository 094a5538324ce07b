// CSpawnPointComponent: under "SPAWNPOINT", a logic entity that makes entities
// of one character class at its own position and facing. Its spawn group
// decides when it spawns; scripts, messages and summoning enemies may ask too.
// Each spawn passes the before-generate hooks (which may rename, change the
// class or cancel it), places the new entity, starts its first action, tells
// its AI that it was spawned and reports it to the group. No update.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/entity/Component.h"

class CSpawnGroupComponent;

class CSpawnPointComponent : public CComponent {
    DECLARE_TYPE(CSpawnPointComponent, CComponent)

public:
    // The class a record without one spawns.
    static constexpr const char* kDefaultCharClass = "skeleton_light";
    // Height and radius of the free-space test when the class gives none (radius: half the height).
    static constexpr float kDefaultHeight = 100.0f;
    // Slack of the delay test.
    static constexpr float kTimeEpsilon = 1.1920929e-7f;

    CSpawnPointComponent() = default;

    // The entity's spawn point under "SPAWNPOINT", or null.
    static CSpawnPointComponent* Of(const CEntity* pEntity);
    // The group the named spawn point entity belongs to, or null on any missing link.
    static CSpawnGroupComponent* FindGroupOfSpawnPoint(const base::global::CRntString& sSpawnPoint);

    // --- Component overrides ---

    bool Initialize() override { return true; }
    bool BindSiblings() override { return true; }
    // "sssssb" (group entity, class, start action, OnBeforeGenerate, OnEntityGenerated,
    // SpawnOnFloor), then "b" RequireFreeSpace and "fi" SpawnDelay and MaxToGenerate while
    // data remains; sets the class and asks the group entity, when it exists, to register the point.
    void SetScenarioParams(base::file::CRntFile& params) override;
    int32_t OnMessage(SComponentMessage& message) override;

    // --- Spawning ---

    // Makes one entity; its name, or the empty text when nothing was made.
    base::global::CRntString SpawnEntity();
    // Whether the point may spawn at the group's running time (negative: the delay is not tested).
    bool CanSpawn(float fTime) const;
    // Sets the class, loads it and lists it among the spawned classes; an unsafe name is refused.
    void SetCharClass(const base::global::CRntString& sName);

    const base::global::CRntString& GetCharClass() const { return m_sCharClass; }
    const base::global::CRntString& GetSpawnGroup() const { return m_sSpawnGroup; }
    // The group that accepts the point sets its name.
    void SetSpawnGroup(const base::global::CRntString& sGroup) { m_sSpawnGroup = sGroup; }
    const base::global::CRntString& GetStartAnimation() const { return m_sStartAnimation; }
    const base::global::CRntString& GetOnBeforeGenerate() const { return m_sOnBeforeGenerate; }
    const base::global::CRntString& GetOnEntityGenerated() const { return m_sOnEntityGenerated; }
    bool GetSpawnOnFloor() const { return m_bSpawnOnFloor; }
    bool GetRequireFreeSpace() const { return m_bRequireFreeSpace; }
    float GetSpawnDelay() const { return m_fSpawnDelay; }
    int32_t GetMaxToGenerate() const { return m_iMaxToGenerate; }
    void SetMaxToGenerate(int32_t iMax) { m_iMaxToGenerate = iMax; }
    int32_t GetNumGenerated() const { return m_iNumGenerated; }
    void SetNumGenerated(int32_t iCount) { m_iNumGenerated = iCount; }

protected:
    base::global::CRntString m_sCharClass;
    base::global::CRntString m_sSpawnGroup;
    base::global::CRntString m_sStartAnimation{" "};
    base::global::CRntString m_sOnBeforeGenerate;
    base::global::CRntString m_sOnEntityGenerated;
    bool m_bSpawnOnFloor = false;
    bool m_bRequireFreeSpace = false;
    float m_fSpawnDelay = 0.0f;
    int32_t m_iMaxToGenerate = -1;
    int32_t m_iNumGenerated = 0;

private:
    // Starts the start action on the new entity, else its default action.
    void StartFirstAction(CEntity& entity) const;
};
