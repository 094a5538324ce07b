// The "Game" family of player switching, culling, lights, effects, materials
// and presets: creating or swapping the player, the engine's culling and
// default light, the effects of an entity's effect component and free-standing
// effects, material colours at once or over time, the damage presets, the
// under-water test, enemy counts, a few queries (cutscene, entity, literal)
// and the easing codes. A missing entity or component does nothing.
#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/math/Easing.h"
#include "base/math/Vector3D.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypedObject.h"
#include "game/flow/DebugManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "script/ScriptBinding.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using engine::spatial::CColor;

namespace {

// The kinds of SpawnUnlinkedEffect.
enum EUnlinkedKind : int32_t {
    // Scripts pass these numbers in directly as the first argument of SpawnUnlinkedEffect, so
    // changing a value changes what existing scripts spawn. The values skip 6, which falls to the
    // default case of the switch there.
    E_UNLINKED_POOLED = 0,
    E_UNLINKED_RAGDOLL = 1,
    E_UNLINKED_LIGHT = 2,
    E_UNLINKED_MODEL = 3,
    E_UNLINKED_CUSTOM_MATERIAL = 4,
    E_UNLINKED_LIGHTNING = 5,
    E_UNLINKED_CURVE_PARTICLES = 7
};

// The result is null when no entity has the name, so callers test it before use.
CEntity* FindNamed(const char* pszEntity) { return CGameManager::Get().FindEntity(ScriptText(pszEntity)); }

// Folds two failures into one null, no such entity and an entity without an "FX" component, so
// callers need a single test.
CFXComponent* EffectsOfNamed(const char* pszEntity) {
    CEntity* pEntity = FindNamed(pszEntity);
    return pEntity != nullptr ? pEntity->GetComponent<CFXComponent>(CRntString("FX")) : nullptr;
}

// "ss": entity name, class.
int CreatePlayer(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszClass)) return 0;
    CGameManager& manager = CGameManager::Get();
    if (manager.GetPlayer() != nullptr) return 0;  // one player at a time
    // The script gives the entity name first, but the manager takes the class first; both are
    // text, so a mix-up here would still compile.
    manager.CreatePlayer(ScriptText(pszClass), ScriptText(pszEntity));
    return 0;
}

// "ssb": entity name, class, destroy the old player.
int ChangePlayer(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszClass = nullptr;
    bool bDestroyOld = false;
    if (!LuaReadArgs(pState, "ssb", &pszEntity, &pszClass, &bDestroyOld)) return 0;
    // The order of class and entity is turned round as in CreatePlayer. There is no test for an
    // existing player here, since replacing one is the purpose.
    CGameManager::Get().ChangePlayer(ScriptText(pszClass), ScriptText(pszEntity), bDestroyOld);
    return 0;
}

// "sb": entity name, on. Works on one entity's model, where EnableCulling below goes to the engine
// itself.
int SetEntityCulling(lua_State* pState) {
    const char* pszEntity = nullptr;
    bool bOn = false;
    if (!LuaReadArgs(pState, "sb", &pszEntity, &bOn)) return 0;
    CEntity* pEntity = FindNamed(pszEntity);
    CModelUpdaterComponent* pUpdater = pEntity != nullptr ? CModelUpdaterComponent::Of(pEntity) : nullptr;
    // The updater can be there without a model, so both are tested before the switch is passed on.
    if (pUpdater != nullptr && pUpdater->GetModel() != nullptr) pUpdater->GetModel()->SetCullingEnabled(bOn);
    return 0;
}

// "b": on. Takes no entity, because the setting belongs to the engine.
int EnableCulling(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    CEngine::GetInstance()->EnableCulling(bOn);
    return 0;
}

int EnableDefaultLight(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    CEngine::GetInstance()->EnableDefaultLight(bOn);
    return 0;
}

// Clip plane and fog only make sure the engine exists.
int SetClipPlane(lua_State* pState) {
    // The six numbers are read only to check the call; nothing below uses them.
    float af[6] = {};
    if (!LuaReadArgs(pState, "ffffff", &af[0], &af[1], &af[2], &af[3], &af[4], &af[5])) return 0;
    CEngine::GetInstance();
    return 0;
}

// Serves two rows of the table, EnableClipPlane and EnableFog. The flag has to read as "b", but
// its value goes nowhere.
int EnsureEngineWithFlag(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    CEngine::GetInstance();
    return 0;
}

// "sf": the entity is looked up, nothing more.
int LightFade(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fSeconds)) return 0;
    FindNamed(pszEntity);
    return 0;
}

// "sb": entity name, on. Acts on the effect component as a whole, so no effect name is taken.
int SetEntitySelectedFXEnabled(lua_State* pState) {
    const char* pszEntity = nullptr;
    bool bOn = false;
    if (!LuaReadArgs(pState, "sb", &pszEntity, &bOn)) return 0;
    if (CFXComponent* pEffects = EffectsOfNamed(pszEntity)) pEffects->SetSelectedFXEnabled(bOn);
    return 0;
}

// The activation switch of a named effect is its emission.
int SetEntityFXActive(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszEffect = nullptr;
    bool bOn = false;
    if (!LuaReadArgs(pState, "ssb", &pszEntity, &pszEffect, &bOn)) return 0;
    // The entity name goes through ScriptText inside the lookup, while the effect name is handed
    // to the component as the script gave it.
    if (CFXComponent* pEffects = EffectsOfNamed(pszEntity)) pEffects->SetEmittingByName(pszEffect, bOn);
    return 0;
}

// The enabled switch of a named effect is its visibility.
int SetEntityFXEnabled(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszEffect = nullptr;
    bool bOn = false;
    if (!LuaReadArgs(pState, "ssb", &pszEntity, &pszEffect, &bOn)) return 0;
    CFXComponent* pEffects = EffectsOfNamed(pszEntity);
    // The effect is looked up only when the component was found, so a missing entity, component or
    // effect all end as the same null.
    engine::items::effect::IEffect* pEffect = pEffects != nullptr ? pEffects->FindEffect(pszEffect) : nullptr;
    if (pEffect != nullptr) pEffect->SetVisible(bOn);
    return 0;
}

// "ssfffbb": entity, effect, then the fade takes arguments 3, 5, 4, 6 and 7.
int SetEntityFXFadeIntensity(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszEffect = nullptr;
    // Holds arguments 3, 4 and 5 in the order the script gives them.
    float af[3] = {};
    bool bShowFirst = false;
    bool bHideAtEnd = false;
    if (!LuaReadArgs(pState, "ssfffbb", &pszEntity, &pszEffect, &af[0], &af[1], &af[2], &bShowFirst, &bHideAtEnd))
        return 0;
    // The last two numbers change places on the way. A script that passes 1, 2, 3 has the fade
    // called with 1, 3, 2, so keep the indices 0, 2, 1 when editing.
    if (CFXComponent* pEffects = EffectsOfNamed(pszEntity))
        pEffects->FadeEffectIntensity(pszEffect, af[0], af[2], af[1], bShowFirst, bHideAtEnd);
    return 0;
}

// "isffffff": kind, effect name, position, orientation.
int SpawnUnlinkedEffect(lua_State* pState) {
    int32_t iKind = 0;
    const char* pszName = nullptr;
    CVector3D vPosition;
    CVector3D vRotation;
    if (!LuaReadArgs(pState, "isffffff", &iKind, &pszName, &vPosition.x, &vPosition.y, &vPosition.z, &vRotation.x,
                     &vRotation.y, &vRotation.z))
        return 0;
    // Fetched once before the switch because every kind that spawns needs it: kind 0 calls it
    // directly, the others hand it on as their last argument.
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    switch (iKind) {
        // The pool manager takes the name first and then position and rotation; the component's
        // functions below take position and rotation first and then the name.
        case E_UNLINKED_POOLED: pPools->SpawnEffect(pszName, vPosition, vRotation, true); break;
        case E_UNLINKED_RAGDOLL: CFXComponent::SpawnUnlinkedRagdollEffect(vPosition, vRotation, pszName, pPools); break;
        case E_UNLINKED_LIGHT: CFXComponent::SpawnUnlinkedLightEffect(vPosition, vRotation, pszName, pPools); break;
        case E_UNLINKED_MODEL: CFXComponent::SpawnUnlinkedModelEffect(vPosition, vRotation, pszName, pPools); break;
        case E_UNLINKED_CUSTOM_MATERIAL:
            CFXComponent::SpawnUnlinkedCustomMaterialEffect(vPosition, vRotation, pszName, pPools);
            break;
        case E_UNLINKED_LIGHTNING:
            CFXComponent::SpawnUnlinkedLightningEffect(vPosition, vRotation, pszName, pPools);
            break;
        case E_UNLINKED_CURVE_PARTICLES:
            CFXComponent::SpawnUnlinkedCurveParticlesEffect(vPosition, vRotation, pszName, pPools);
            break;
        default: break;  // 6 and the rest spawn nothing
    }
    return 0;
}

// The model of the entity, else of the cutscene entity of exactly that name; null without one.
engine::items::model::CSkeletalModel* MaterialModelOf(const char* pszEntity) {
    // The manager's entities come first; the cutscene lists are searched only when this finds
    // nothing.
    CEntity* pEntity = FindNamed(pszEntity);
    if (pEntity == nullptr) {
        const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
        if (pPlayer == nullptr) return nullptr;  // no cutscene player: no entity
        // Walks the two lists through pointers, so neither is copied. The update list comes before
        // the pending list, and that order decides which actor wins when both hold the name.
        for (const auto* pList : {&pPlayer->GetUpdateList(), &pPlayer->GetPendingList()}) {
            for (CEntity* pActor : *pList) {
                // The null test keeps the first match. The loops run on to the end, but a later
                // actor of the same name cannot replace the one found.
                if (pEntity == nullptr && pActor->GetName() == pszEntity) pEntity = pActor;
            }
        }
    }
    // From here an entity of the manager and a cutscene actor are treated alike; one without an
    // updater gives null.
    CModelUpdaterComponent* pUpdater = pEntity != nullptr ? CModelUpdaterComponent::Of(pEntity) : nullptr;
    return pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
}

// The colour with each channel given at or above 0 set (clamped); the rest kept.
CColor ApplyChannels(CColor colour, const float af[4]) {
    // A negative number means "keep", while 0 is a real value, so a channel can be turned fully
    // off. With the colour (0.2, 0.4, 0.6, 1) and the numbers (1, -1, 0, -1) the result is (1,
    // 0.4, 0, 1). The colour is passed by value, so the caller's own stays unchanged.
    if (af[0] >= 0.0f) colour.SetRed(af[0]);
    if (af[1] >= 0.0f) colour.SetGreen(af[1]);
    if (af[2] >= 0.0f) colour.SetBlue(af[2]);
    if (af[3] >= 0.0f) colour.SetAlpha(af[3]);
    return colour;
}

// The property's current colour, (1, 1, 1, 1) when the model does not have it.
CColor CurrentColour(engine::items::model::CSkeletalModel& model, const CStrId& material, const CStrId& property) {
    // White has to be set before the read, because the outcome of the read is not tested and this
    // value is what remains when the property is missing.
    CColor colour(1.0f, 1.0f, 1.0f, 1.0f);
    model.GetMaterialProperty(material, property, colour);
    return colour;
}

// "sssffff": entity, material, property, red, green, blue, alpha.
int SetMaterialProperty(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszMaterial = nullptr;
    const char* pszProperty = nullptr;
    float af[4] = {};
    if (!LuaReadArgs(pState, "sssffff", &pszEntity, &pszMaterial, &pszProperty, &af[0], &af[1], &af[2], &af[3]))
        return 0;
    engine::items::model::CSkeletalModel* pModel = MaterialModelOf(pszEntity);
    if (pModel == nullptr) return 0;
    // The same two ids serve the read of the current colour and the write, so both address the
    // same property.
    const CStrId material(pszMaterial);
    const CStrId property(pszProperty);
    // Reads, changes and writes back the whole colour, since the model takes all four channels
    // together. On a property the model does not have, the kept channels come from white: (-1, 0,
    // 0, -1) gives (1, 0, 0, 1).
    pModel->SetMaterialProperty(material, property, ApplyChannels(CurrentColour(*pModel, material, property), af));
    return 0;
}

// "sssfffffffff": entity, material, property, start colour, end colour, seconds.
int SetMaterialPropertyTransition(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszMaterial = nullptr;
    const char* pszProperty = nullptr;
    float afFrom[4] = {};
    float afTo[4] = {};
    float fSeconds = 0.0f;
    // The nine numbers are four for the start, four for the end and then the seconds; the pointers
    // must follow that order.
    if (!LuaReadArgs(pState, "sssfffffffff", &pszEntity, &pszMaterial, &pszProperty, &afFrom[0], &afFrom[1], &afFrom[2],
                     &afFrom[3], &afTo[0], &afTo[1], &afTo[2], &afTo[3], &fSeconds))
        return 0;
    engine::items::model::CSkeletalModel* pModel = MaterialModelOf(pszEntity);
    if (pModel == nullptr) return 0;
    const CStrId material(pszMaterial);
    const CStrId property(pszProperty);
    // Read once, before the transition is set, so both ends take their kept channels from the same
    // colour. With a current red of 0.5, a start of -1 and an end of 1 run from 0.5 to 1, and -1
    // at both ends holds red at 0.5.
    const CColor current = CurrentColour(*pModel, material, property);
    pModel->SetMaterialPropertyTransition(material, property, ApplyChannels(current, afFrom),
                                          ApplyChannels(current, afTo), fSeconds);
    return 0;
}

// "t": the preset's values.
int LoadDamagePreset(lua_State* pState) {
    // Checks the table at stack index 1 before it is read into the values below.
    ScriptCheckTableKeys(pState, 1);
    CProps values;
    if (!LuaReadArgs(pState, "t", &values)) return 0;
    // The values are a local of this call, so the pointer is good only until the return.
    CGameManager::Get().LoadDamagePreset(&values);
    return 0;
}

// Null when the manager has no preset of that name; the caller tests for it.
CLogicFXPreset* PresetNamed(const char* pszPreset) {
    return CGameManager::Get().FindLogicFXPreset(ScriptText(pszPreset));
}

// Raw: preset, variable, value.
int SetDamagePresetValue(lua_State* pState) {
    // Unlike LuaReadArgs, which lets the function return quietly, luaL_checkstring raises a Lua
    // error when the argument is neither a string nor a number, and the function does not go on.
    const char* pszPreset = luaL_checkstring(pState, 1);
    const char* pszVariable = luaL_checkstring(pState, 2);
    CLogicFXPreset* pPreset = PresetNamed(pszPreset);
    // The value stays on the Lua stack and only its index, 3, is passed, because its type is not
    // fixed by this function. Without a preset the && stops before the setter is called.
    const bool bSet = pPreset != nullptr && CTypedObject::SetVariableFromLua(3, pState, pPreset, pszVariable);
    // Once the two names have read, the script gets a boolean either way, so it can tell a missing
    // preset or a refused value from success.
    return LuaPushResults(pState, "b", bSet ? 1 : 0);
}

// Takes no arguments. It only ever switches the under-water state on: an entity found outside
// water keeps the state it had.
int CheckUnderwaterEntities(lua_State*) {
    const CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario == nullptr) return 0;  // no scenario: no water
    for (CEntity* pEntity : pScenario->GetEntities()) {
        // Entities without a movement component are passed over, as only that component can search
        // for water and hold the state.
        CMovementComponent* pMovement = pEntity->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT);
        if (pMovement != nullptr && pMovement->FindWaterTriggerAtPoint(pEntity->GetPosition()) != nullptr)
            pMovement->SetUnderwater(true);
    }
    return 0;
}

// "i": the number of members the team manager holds. The count is cast to int to match the "i" of
// the result.
int GetNumEnemiesRegistered(lua_State* pState) {
    return LuaPushResults(pState, "i", static_cast<int>(CTeamManager::GetInstance()->GetMembers().GetCount()));
}

// "i": counted from the team manager's combatants, a separate collection from the members above.
int GetNumEnemiesInCombat(lua_State* pState) {
    return LuaPushResults(pState, "i", static_cast<int>(CTeamManager::GetInstance()->GetCombatants().GetCount()));
}

// "b": false also when there is no cutscene player, so the script gets an answer in either case.
int IsCutscenePlaying(lua_State* pState) {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return LuaPushResults(pState, "b", pPlayer != nullptr && pPlayer->IsPlaying() ? 1 : 0);
}

// "b": whether the manager finds the entity. The cutscene lists that MaterialModelOf falls back on
// are not searched here, so a material call can reach an actor for which this gives false.
int Exists(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    return LuaPushResults(pState, "b", FindNamed(pszEntity) != nullptr ? 1 : 0);
}

// "s": the literal of the key; "" when the argument does not read.
int Translate(lua_State* pState) {
    const char* pszKey = nullptr;
    if (!LuaReadArgs(pState, "s", &pszKey)) return LuaPushResults(pState, "s", "");
    // Held in a named local so that the text behind CStr() is still alive while the result is
    // pushed.
    const CRntString sText = CLiteralTable::GetInstance()->GetLiteral(ScriptText(pszKey));
    return LuaPushResults(pState, "s", sText.CStr());
}

// "fs": value, easing codes.
int Factorizer(lua_State* pState) {
    float fValue = 0.0f;
    const char* pszCodes = nullptr;
    if (!LuaReadArgs(pState, "fs", &fValue, &pszCodes)) return 0;
    // Arguments that do not read give no result at all, not 0, so a script sees nil there.
    return LuaPushResults(pState, "f", static_cast<double>(base::math::EvaluateEasingCodes(pszCodes, fValue)));
}

// "s": the codes become the debug manager's easing test text; the run shows nothing.
int FactorizerTest(lua_State* pState) {
    const char* pszCodes = nullptr;
    if (!LuaReadArgs(pState, "s", &pszCodes)) return 0;
    // The codes are stored as given and not evaluated here, unlike in Factorizer.
    CDebugManager::GetInstance()->SetEasingTestText(pszCodes);
    return 0;
}

// Pairs the name a script uses with its function. The two may differ, and one function may serve
// several rows, as LightFade does for fading in and out, so a change to it reaches each of them.
// The row of two nulls marks the end and has to stay last.
constexpr luaL_Reg kRows[] = {
    {"CreatePlayer", &CreatePlayer},
    {"ChangePlayer", &ChangePlayer},
    {"SetEntityCulling", &SetEntityCulling},
    {"EnableCulling", &EnableCulling},
    {"SetClipPlane", &SetClipPlane},
    {"EnableClipPlane", &EnsureEngineWithFlag},
    {"EnableFog", &EnsureEngineWithFlag},
    {"EnableDefaultLight", &EnableDefaultLight},
    {"LightFadeIn", &LightFade},
    {"LightFadeOut", &LightFade},
    {"SetEntitySelectedFXEnabled", &SetEntitySelectedFXEnabled},
    {"SetEntityFXActive", &SetEntityFXActive},
    {"SetEntityFXEnabled", &SetEntityFXEnabled},
    {"SetEntityFXFadeIntensity", &SetEntityFXFadeIntensity},
    {"SpawnUnlinkedEffect", &SpawnUnlinkedEffect},
    // The listings show nothing.
    {"PrintPools", &ScriptNoOp},
    {"PrintPushables", &ScriptNoOp},
    {"SetMaterialProperty", &SetMaterialProperty},
    {"SetMaterialPropertyTransition", &SetMaterialPropertyTransition},
    {"LoadDamagePreset", &LoadDamagePreset},
    {"SetDamagePresetValue", &SetDamagePresetValue},
    {"CheckUnderwaterEntities", &CheckUnderwaterEntities},
    {"GetNumEnemiesRegistered", &GetNumEnemiesRegistered},
    {"GetNumEnemiesInCombat", &GetNumEnemiesInCombat},
    {"IsCutscenePlaying", &IsCutscenePlaying},
    {"Exists", &Exists},
    {"Translate", &Translate},
    {"base::math::utils::Factorizer", &Factorizer},
    {"FactorizerTest", &FactorizerTest},
    {nullptr, nullptr},
};

}  // namespace

// Stands outside the unnamed namespace so that other files can link to it. The table has static
// storage, so the pointer stays good for the whole run.
const luaL_Reg* GetGamePlayerFxPresetFunctions() { return kRows; }
