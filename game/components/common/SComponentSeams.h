// SComponentSeams: what components ask of sibling components whose classes
// are not built yet (combat, magic, world objects) and of the player movement's
// missing dodging flag. Siblings are found by key; each entry stands for one
// question to such a sibling and takes the sibling found. An empty entry
// answers as an entity without that component would.
#pragma once

#include <cstdint>

class CComponent;
class CEntity;

struct SComponentSeams {
    // ---- Player movement ("MOVEMENT" as a CPlayerMovement): it keeps no dodging flag yet.
    // Sets its dodging flag. Empty: nothing.
    void (*SetDodging)(CComponent* pPlayerMovement) = nullptr;

    // ---- Combat: the player attack component ("ATTACK" as a CPlayerAttackComponent).
    // Drops the buffered attack inputs. Empty: nothing.
    void (*ResetInputBuffers)(CComponent* pAttack) = nullptr;
    // Whether secondary weapon slot iSlot (0 or 1) is available. Empty: false.
    bool (*IsSecondaryWeaponAvailable)(CComponent* pAttack, int32_t iSlot) = nullptr;
    // The active secondary weapon slot. Empty: 0.
    int32_t (*GetActiveSecondaryWeapon)(CComponent* pAttack) = nullptr;
    // Selects secondary weapon slot iSlot. Empty: nothing.
    void (*SelectSecondaryWeapon)(CComponent* pAttack, int32_t iSlot) = nullptr;
    // Seconds left of the counter window after a synchronized block. Empty: 0.
    float (*GetCounterWindowTime)(CComponent* pAttack) = nullptr;

    // ---- Combat: the magic component ("MAGIC").
    // Toggles the light power. Empty: nothing.
    void (*ToggleLightPower)(CComponent* pMagic) = nullptr;
    // Toggles the dark power. Empty: nothing.
    void (*ToggleDarkPower)(CComponent* pMagic) = nullptr;

    // ---- Combat: the faction component ("FACTION").
    // Its faction value (1 players, 2 neutral, 4 enemies). Empty: 0 (none).
    int32_t (*GetFactionValue)(CComponent* pFaction) = nullptr;

    // ---- World objects: the smart-object user ("SMARTOBJECTUSER").
    // The use button went down. Empty: nothing.
    void (*UseSmartObject)(CComponent* pUser) = nullptr;
    // The stick (x, y) of this frame with the elapsed seconds. Empty: nothing.
    void (*SetSmartObjectStick)(CComponent* pUser, float fX, float fY, float fElapsed) = nullptr;
    // Whether the user is using a smart object. Empty: false.
    bool (*IsUsingSmartObject)(CComponent* pUser) = nullptr;

    // ---- Camera: what the camera component asks of combat zones and smart objects.
    // Whether the player stands in a combat zone whose m_bUseCombatCamera is clear. Empty: false.
    bool (*IsInZoneWithoutCombatCamera)(CEntity* pPlayer) = nullptr;
    // Whether the smart-object user uses a smart object that forbids camera tracks. Empty: false.
    bool (*ForbidsCameraTracks)(CComponent* pUser) = nullptr;

    // ---- Camera: what the follow cameras ask of the attack and smart-object user.
    // Whether an attack's animation is playing. Empty: false.
    bool (*IsAttackAnimPlaying)(CComponent* pAttack) = nullptr;
    // The entity of the live smart object in use (use state not idle). Empty: null.
    CEntity* (*GetUsedSmartObjectEntity)(CComponent* pUser) = nullptr;
};

// The component seams; every entry starts empty.
extern SComponentSeams g_ComponentSeams;
