// The model updater tests' world: the animation tests' engine, class tool and
// "Hero", the render loaders over a scratch folder holding the box model of
// data/rmodel/gembox.src (as "actors/hero/hero.bcmdl" and "RoomA/box.bcmdl")
// and a variant without its floor node ("RoomA/plain.bcmdl"), and a small
// entity registry with a player and named entities.
#pragma once

#include <map>
#include <string>

#include "base/math/Vector3D.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

// The registry the tests install: entities by name, a player, a scenario.
class CTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { (void)pEntity; }
    CEntity* FindEntity(const base::global::CRntString& sName) const override;
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CEntity* GetPlayer() override { return m_pPlayer; }
    CScenario* GetScenario() const override { return m_pScenario; }

    std::map<std::string, CEntity*> m_Entities;
    CEntity* m_pPlayer = nullptr;
    CScenario* m_pScenario = nullptr;
};

class ModelWorld : public AnimationWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The gembox source text (the test fails when it cannot be read).
    static std::string BoxSource();
    // The file of a model source, drawable by the projected paint program.
    static std::vector<uint8_t> BuildDrawableModel(const std::string& sSource);

    // "Hero" of the class source with a model updater under "MODELUPDATER".
    void MakeHeroWithUpdater(const std::string& sClassSource);
    // Sends a set message with the fields written by the letters; the handler's result.
    template <class... Args>
    int32_t Send(const char* szName, const char* szLetters, Args... values);

    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
    CTestRegistry m_Registry;
    CModelUpdaterComponent* m_pUpdater = nullptr;
};

template <class... Args>
int32_t ModelWorld::Send(const char* szName, const char* szLetters, Args... values) {
    SComponentMessage message(base::global::CRntString("MODELUPDATER"), base::global::CRntString(szName),
                              E_MESSAGE_SET);
    if (sizeof...(Args) > 0) message.m_Parameters.WriteFormatUnchecked(szLetters, values...);
    message.m_Parameters.Seek(0, 0);
    return m_pUpdater->OnMessage(message);
}
