// Collecting the game's state into a state record.
#include "app/replay/GameStateRecord.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/components/life/LifeComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "window/FrameTimer.h"

namespace {

using base::global::CRntString;

// Turns the running game into named text values in a settled order, so that records of two runs
// can be compared entry by entry. CollectGameState reads the frame timer and the game manager, and
// hands groups of values to AddEntity and AddBlackboard, which put a prefix before each key. Life
// and game time become text with a fixed number of decimals here, while positions go to the record
// as numbers. Without a game manager the record ends early, after an empty mode.
std::string Number(float fValue) {
    char acText[48];
    std::snprintf(acText, sizeof(acText), "%.2f", static_cast<double>(fValue));
    return acText;
}

// The entity's life component, or null (only characters and items have one).
const CLifeComponent* LifeOf(const CEntity* pEntity) {
    CComponent* pComponent = pEntity->GetComponentByName("LIFE");
    // The lookup goes by name and gives the base type, so the run-time type is checked before the
    // static_cast; a component of another class under this name would otherwise be read as a life
    // component.
    if (!CTypedObject::IsA(pComponent, CLifeComponent::GetStaticType())) return nullptr;
    return static_cast<const CLifeComponent*>(pComponent);
}

void AddEntity(replay::CStateRecord& record, const std::string& sPrefix, const CEntity* pEntity) {
    const base::math::CVector3D& vPosition = pEntity->GetPosition();
    record.SetPosition(sPrefix + ".position", vPosition.x, vPosition.y, vPosition.z);
    // Without a life component the key is left out rather than written as zero. A life of 87.5 is
    // stored as "87.50".
    if (const CLifeComponent* pLife = LifeOf(pEntity)) record.Set(sPrefix + ".life", Number(pLife->GetCurrentLife()));
}

// Values are gathered from all sections first, then sorted, then written, so the record does not
// follow the order of the section list. Property "door" in section "crypt" of the "game"
// blackboard gets the key "blackboard.game.crypt.door".
void AddBlackboard(replay::CStateRecord& record, const char* szName, CBlackboard& blackboard) {
    std::vector<std::pair<std::string, std::string>> values;
    for (auto* pElement = blackboard.GetSections().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        CBlackboard::CSection* pSection = pElement->GetValue();
        if (pSection == nullptr || pSection->GetProps() == nullptr) continue;
        CProps& props = *pSection->GetProps();
        base::global::CRntList<CRntString> names;
        PropsCollectNames(props, names);
        for (const CRntString& sName : names) {
            CRntString sText;
            PropsGetValueText(props, sName, sText);
            values.emplace_back(
                std::string("blackboard.") + szName + "." + pElement->GetKey().CStr() + "." + sName.CStr(),
                sText.CStr());
        }
    }
    // Only the keys are compared; equal keys stay in the order they were gathered.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : values) record.Set(key, value);
}

}  // namespace

replay::CStateRecord CollectGameState(uint32_t uFrame) {
    replay::CStateRecord record;
    record.Set("frame", std::to_string(uFrame));
    const CFrameTimer* pTimer = CFrameTimer::GetInstancePtr();
    char acTime[48];
    // A missing timer gives "0.000", so the key is present either way.
    std::snprintf(acTime, sizeof(acTime), "%.3f", pTimer != nullptr ? static_cast<double>(pTimer->GetGameTime()) : 0.0);
    record.Set("game_time", acTime);
    CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame == nullptr) {
        record.Set("mode", "");
        return record;
    }
    const char* szMode = pGame->GetCurrentGameModeName();
    record.Set("mode", szMode != nullptr ? szMode : "");
    const CScenario* pScenario = pGame->GetScenario();
    // Without a scenario, level and scenario are written as empty text, which keeps both keys in
    // the record.
    record.Set("level", pScenario != nullptr ? pScenario->GetLevelID().CStr() : "");
    record.Set("scenario", pScenario != nullptr ? pScenario->GetScenarioID().CStr() : "");

    CEntity* pPlayer = pGame->GetPlayer();
    record.Set("player", pPlayer != nullptr ? pPlayer->GetName().CStr() : "");
    if (pPlayer != nullptr) AddEntity(record, "player", pPlayer);

    // Every living entity with a life but the player, by name; a name given twice is numbered.
    CGameManager::TEntityList entities;
    pGame->GetAllEntities(entities);
    std::vector<std::pair<std::string, const CEntity*>> living;
    for (const CEntity* pEntity : entities) {
        // The player already has its own keys, and frozen entities are left out even when they
        // have life left.
        if (pEntity == nullptr || pEntity == pPlayer || pEntity->IsFrozen()) continue;
        const CLifeComponent* pLife = LifeOf(pEntity);
        if (pLife == nullptr || pLife->IsDead()) continue;
        living.emplace_back(pEntity->GetName().CStr(), pEntity);
    }
    // Entities that share a name keep their order from GetAllEntities, and the numbering below
    // depends on it.
    std::stable_sort(living.begin(), living.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    record.Set("entities", std::to_string(living.size()));
    for (size_t i = 0; i < living.size(); ++i) {
        std::string sName = living[i].first;
        // The number is the place in the whole sorted list, not a count of the duplicates: "bat",
        // "rat", "rat", "rat" become "bat", "rat", "rat#2", "rat#3".
        if (i > 0 && living[i - 1].first == living[i].first) sName += "#" + std::to_string(i);
        AddEntity(record, "entity." + sName, living[i].second);
    }

    record.Set("profile", pGame->GetCurrentProfileName().CStr());
    AddBlackboard(record, "profile", pGame->GetProfileBlackboard());
    AddBlackboard(record, "game", pGame->GetGameBlackboard());
    AddBlackboard(record, "volatile", pGame->GetVolatileBlackboard());
    return record;
}
