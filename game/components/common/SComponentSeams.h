// SComponentSeams: what components ask of sibling components whose classes
// are not built yet (the player movement, combat, magic, world objects, and
// later the AI, enemies, script components and the GUI). Siblings are found by key;
// each entry stands for one question to such a sibling and takes the sibling
// found. An empty entry answers as an entity without that component would.
// The issue building each component replaces its entries.
#pragma once

#include <cstdint>

class CComponent;
class CEntity;

struct SComponentSeams {
    // ---- Player movement ("MOVEMENT" as a CPlayerMovement; its class is built later).
    // Stops the player: speed, timers, swing and hang state cleared, the default loop requested. Empty: nothing.
    void (*ResetMotion)(CComponent* pPlayerMovement) = nullptr;
    // Whether it plays a swing (rappel phases 4 and 5 included). Empty: false.
    bool (*IsAnimSwinging)(CComponent* pPlayerMovement) = nullptr;
    // Whether it hangs (grip, ledge or quick-hang). Empty: false.
    bool (*IsHanging)(CComponent* pPlayerMovement) = nullptr;
    // Whether it sprints. Empty: false.
    bool (*IsAnimSprinting)(CComponent* pPlayerMovement) = nullptr;
    // The sprint request. Empty: nothing.
    void (*StartSprint)(CComponent* pPlayerMovement) = nullptr;
    // The stop-sprint operation. Empty: nothing.
    void (*StopSprint)(CComponent* pPlayerMovement, bool bAbrupt) = nullptr;
    // The analog input of this frame: stick x, look value, look value beyond 0.5 (else 0). Empty: nothing.
    void (*SetAnalogInput)(CComponent* pPlayerMovement, float fStickX, float fLook, float fLookFiltered) = nullptr;
    // Seconds spent in the air. Empty: 0.
    float (*GetAirTime)(CComponent* pPlayerMovement) = nullptr;
    // Whether its current frame has the "In Magnetic Field" flag. Empty: false.
    bool (*IsAnimInMagneticField)(CComponent* pPlayerMovement) = nullptr;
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

    // ---- Camera: what the follow cameras ask of the player movement, attack and smart-object user.
    // Whether the player movement's current action prefix is "swim" or "dive". Empty: false.
    bool (*IsSwimming)(CComponent* pPlayerMovement) = nullptr;
    // Whether the player movement is in a free jump (jump flag set; not hanging, swinging, ducking,
    // on a rope, on a "Slow Fall Track" key, in a magnetic field or using a smart object). Empty: false.
    bool (*IsInFreeAir)(CComponent* pPlayerMovement) = nullptr;
    // Whether an attack's animation is playing. Empty: false.
    bool (*IsAttackAnimPlaying)(CComponent* pAttack) = nullptr;
    // The entity of the live smart object in use (use state not idle). Empty: null.
    CEntity* (*GetUsedSmartObjectEntity)(CComponent* pUser) = nullptr;

    // ---- Other families add their blocks below, one block per subsystem.
};

// The component seams; every entry starts empty.
extern SComponentSeams g_ComponentSeams;
