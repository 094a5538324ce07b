// The level scene: light sets loaded into scene lights, and the scene a slot
// builds from a scenario's description, models and light set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/ParamFunctor.h"
#include "engine/render/lights/IRenderLight.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/lights/SceneLight.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "engine/scene/registry/Scene.h"
#include "tests/engine/items/lights/LightFilesFixture.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tools/level/SceneSource.h"

using engine::scene::CScene;
using engine::scene::CSceneManager;
using engine::scene::CSceneSlot;
using engine::scene::sceneItems::CSceneLight;
using engine::scene::sceneItems::CSceneModelSkeletal;
using engine::scene::sceneItems::ISceneItem;
using tools::render::SLightSource;

namespace {

// Sets just the three values these tests compare and leaves the rest of the record at its
// defaults. Kinds 1 to 4 load as directional, spot, omni and ambient lights; the tests use other
// numbers for records that must give no light.
SLightSource Record(const char* szName, int32_t iKind, float fFactor) {
    SLightSource light;
    light.name = szName;
    light.iKind = iKind;
    light.fFactor = fFactor;
    return light;
}

// The names of a scene's items, in the organizer's order.
class FNames : public base::global::IParamFunctor<ISceneItem*> {
public:
    // The name is copied into a string, so the list stays valid after the item or its scene is
    // gone.
    void Call(ISceneItem* pItem) override { names.push_back(pItem->GetName().CStr()); }
    std::vector<std::string> names;
};

// Walks the scene with FNames. The order is kept, so comparing the result checks both which items
// exist and how they are arranged.
std::vector<std::string> Names(CScene& scene) {
    FNames names;
    scene.ForEach(names);
    return names.names;
}

// A missing item gives null instead of a crash, so callers can check the result with ASSERT_NE.
// The cast relies on GetInterface returning the address of the CSceneLight part, which is why the
// same class name is asked for.
CSceneLight* LightOf(ISceneItem* pItem) {
    return pItem != nullptr ? static_cast<CSceneLight*>(pItem->GetInterface("CSceneLight")) : nullptr;
}

// Tests first put a room's files on the data device and then call Load, because the slot builds
// its scene from whatever files are there at that moment.
class LevelSceneTest : public lighttest::CLightFilesTest {
protected:
    static constexpr int kSlot = 3;  // a 3-D slot without the default light

    // Turns the text form of a description into the binary file the engine reads. The second step
    // runs only if parsing worked, so the error shown belongs to the step that failed. A failed
    // ASSERT leaves this helper only; the calling test carries on.
    void PutScene(const std::string& source) {
        tools::level::SSceneSource scene;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseSceneSource(source, &scene, &error) &&
                    tools::level::WriteSceneFile(scene, &bytes, &error))
            << error;
        PutBytes("maps/levels/LevelA/RoomA/RoomA.bqvsd", bytes);
    }
    // Three usable records and one of kind 7. A scene that keeps the whole set therefore has three
    // lights, not four.
    void PutRoomLights() {
        PutBytes("maps/levels/LevelA/RoomA/RoomA.bclgt",
                 lighttest::WriteLights({Record("KeyLight", 2, 4.0f), Record("Fill", 3, 2.0f), Record("Sky", 4, 0.5f),
                                         Record("Odd", 7, 1.0f)}));
    }
    // Loads RoomA of the given level and hands back the slot's own scene. The pointer is good only
    // until the slot is unloaded.
    CScene* Load(int iSlot = kSlot, const char* szLevel = "LevelA") {
        m_pEngine->LoadSceneIntoSlot(iSlot, "", szLevel, "RoomA", false);
        return m_pEngine->GetSceneSlot(iSlot)->GetScene();
    }
};

}  // namespace

TEST_F(LevelSceneTest, LightSetGivesOneActiveBoundLightPerKnownRecord) {
    // Two names differ only in letter case, so the table has to cope with a duplicate under its
    // case-blind lookup.
    PutBytes("lights/Set.bclgt",
             lighttest::WriteLights({Record("Sun", 1, 1.0f), Record("Lamp", 2, 2.0f), Record("lamp", 3, 3.0f),
                                     Record("Sky", 4, 4.0f), Record("Odd", 5, 5.0f), Record("None", 0, 6.0f)}));
    CSceneManager* pManager = m_pEngine->GetSceneManager();
    CSceneSlot::TLightTable lights;
    pManager->LoadLightSet("lights/Set.bclgt", lights);
    ASSERT_EQ(lights.GetCount(), 4);
    std::vector<std::string> classes;
    for (auto* e = lights.GetHead(); e != nullptr; e = e->m_pNext) {
        CSceneLight* pLight = e->m_value;
        EXPECT_TRUE(pLight->GetRenderLight()->IsVisible()) << "activated";
        EXPECT_NE(pLight->GetResource(), nullptr);
        for (const char* szClass :
             {"CSceneLightDirectional", "CSceneLightSpot", "CSceneLightOmni", "CSceneLightAmbient"}) {
            // A light that answered to two of these names would add two entries, so the comparison
            // below also proves that each light is of one kind only.
            if (pLight->GetInterface(szClass) != nullptr) classes.push_back(szClass);
        }
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"CSceneLightDirectional", "CSceneLightSpot", "CSceneLightOmni",
                                                 "CSceneLightAmbient"}))
        << "in file order, kinds 5 and 0 skipped";
    // Both lights of one name stay; the name finds the newest.
    EXPECT_NE(lights.FindByName("LAMP")->m_value->GetInterface("CSceneLightOmni"), nullptr);
    // The factor comes from the record: 4 is the value given to Sky alone.
    EXPECT_EQ(lights.FindByName("Sky")->m_value->GetFactor(), 4.0f);

    // Each light holds its own references; once they are gone the set is too.
    base::res::CRes* pRes = lights.GetHead()->m_value->GetResource();
    // Two references for each of the four lights give 8; the lights share one loaded set.
    EXPECT_EQ(pRes->GetRefCount(), 2 * 4);
    // Deleting a light leaves its table entry in place, so the next pointer can still be read. The
    // entries then hold dead pointers until Clear removes them.
    for (auto* e = lights.GetHead(); e != nullptr; e = e->m_pNext) pManager->DeleteSceneItem(e->m_value);
    lights.Clear();
    // Released graphics lights are deleted here, so the set can be expected to be gone only after
    // this call. It is looked up by name because pRes may no longer be valid.
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    EXPECT_EQ(base::res::CResManager::GetInstance()->FindResource(base::global::CStrId("lights/Set.bclgt")), nullptr);

    // No file: the table is emptied and stays empty.
    pManager->LoadLightSet("lights/Missing.bclgt", lights);
    EXPECT_EQ(lights.GetCount(), 0);
}

TEST_F(LevelSceneTest, ListedLightsAreKeptWithTheirMaskAndTheOthersDeleted) {
    PutRoomLights();
    // The floor is renderable, without flag 2, in group 2; the blocker has the opposite flags and
    // group 40. The ignoredmodel and lasttext lines add no item, and neither does the light
    // Missing, which has no record in the set.
    PutScene(
        "model RoomA_Floor 1 0 2\nmodel RoomA_Blocker 0 1 40\nignoredmodel Old 1 1 1\n"
        "light keylight 5\nlight Missing 1\nlasttext End\n");
    CScene* pScene = Load();
    ASSERT_NE(pScene, nullptr);
    // Models come before lights, and Fill and Sky are absent because no line lists them.
    EXPECT_EQ(Names(*pScene), (std::vector<std::string>{"RoomA_Floor", "RoomA_Blocker", "keylight"}));

    auto* pFloor =
        static_cast<CSceneModelSkeletal*>(pScene->FindItemByName("RoomA_Floor")->GetInterface("CSceneModel"));
    auto* pBlocker =
        static_cast<CSceneModelSkeletal*>(pScene->FindItemByName("RoomA_Blocker")->GetInterface("CSceneModel"));
    ASSERT_NE(pFloor, nullptr);
    ASSERT_NE(pBlocker, nullptr);
    EXPECT_TRUE(pFloor->IsRenderable());
    EXPECT_FALSE(pBlocker->IsRenderable()) << "in the scene, never drawn";
    EXPECT_FALSE(pFloor->GetRenderFlag2());
    EXPECT_TRUE(pBlocker->GetRenderFlag2());
    EXPECT_EQ(pFloor->GetRenderGroup(), 2u);
    EXPECT_EQ(pBlocker->GetRenderGroup(), 0u) << "a group above 31 becomes 0";
    EXPECT_FALSE(pFloor->GetRenderFlag1());
    EXPECT_FALSE(pFloor->IsUpdatable()) << "a model without per-frame work";
    EXPECT_EQ(pFloor->GetResource(), nullptr) << "no model file: kept without a resource";
    EXPECT_FALSE(pFloor->IsHidden());

    // The light is found regardless of case and takes the description's name.
    CSceneLight* pKey = LightOf(pScene->FindItemByName("keylight"));
    ASSERT_NE(pKey, nullptr);
    // The mask is the number on the light's line: 5 sets bits 0 and 2.
    EXPECT_EQ(pKey->GetLightMask(), 5u);
    EXPECT_FALSE(pKey->GetLightFlag());
    EXPECT_TRUE(pKey->IsUpdatable());
    // Factor 4 shows that keylight was matched to the KeyLight record.
    EXPECT_EQ(pKey->GetFactor(), 4.0f);
    EXPECT_FALSE(pKey->IsHidden());
    // The unlisted lights are gone with their references: only the kept light's remain.
    base::res::CRes* pSet = base::res::CResManager::GetInstance()->FindResource(
        base::global::CStrId("maps/levels/LevelA/RoomA/RoomA.bclgt"));
    ASSERT_NE(pSet, nullptr);
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    // Three lights were made from the set with two references each. Deleting Fill and Sky takes 6
    // down to 2, which is why the flush has to come first.
    EXPECT_EQ(pSet->GetRefCount(), 2);
}

TEST_F(LevelSceneTest, LevelModelsWithoutPerFrameWorkStopUpdating) {
    // Declared before anything is loaded and still alive when the slot is unloaded on the last
    // line of the test.
    rmodel_test::CLoaderScope loaders;
    // The same rig twice; only the second has an animation of its own.
    PutBytes("maps/levels/LevelA/RoomA/models/RoomA_Wall.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
    PutBytes("maps/levels/LevelA/RoomA/models/RoomA_Fan.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
    PutBytes("maps/levels/LevelA/RoomA/models/RoomA_Fan.bcskla",
             rmodel_test::BuildRenderFile(rmodel_test::kWalkSource));
    // Both lines have the same values, so the animation file named after RoomA_Fan is the only
    // thing that can make the two models differ.
    PutScene("model RoomA_Wall 1 0 0\nmodel RoomA_Fan 1 0 0\n");
    CScene* pScene = Load();
    ASSERT_NE(pScene, nullptr);
    for (const char* szName : {"RoomA_Wall", "RoomA_Fan"}) {
        SCOPED_TRACE(szName);
        auto* pModel = static_cast<CSceneModelSkeletal*>(pScene->FindItemByName(szName)->GetInterface("CSceneModel"));
        ASSERT_NE(pModel, nullptr);
        ASSERT_NE(pModel->GetResource(), nullptr);
        engine::render::IRenderModel* pRender = pModel->GetRenderModel();
        ASSERT_NE(pRender, nullptr);
        EXPECT_TRUE(pRender->GetLevelFlag());
        const bool bAnimated = std::string(szName) == "RoomA_Fan";
        EXPECT_EQ(pRender->NeedsUpdate(), bAnimated);
        // The scene model follows its render model: the wall needs no update and is switched off,
        // while the fan stays on.
        EXPECT_EQ(pModel->IsUpdatable(), bAnimated);
    }
    m_pEngine->UnloadSceneSlot(kSlot);
}

TEST_F(LevelSceneTest, DescriptionWithoutLightsKeepsTheWholeSetWithMask3) {
    PutRoomLights();
    // An empty description lists no lights. That keeps the full set, whereas a single light line
    // would make the list decide.
    PutScene("");
    CScene* pScene = Load();
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(Names(*pScene), (std::vector<std::string>{"KeyLight", "Fill", "Sky"}));
    for (const char* szName : {"KeyLight", "Fill", "Sky"}) {
        CSceneLight* pLight = LightOf(pScene->FindItemByName(szName));
        ASSERT_NE(pLight, nullptr) << szName;
        // Mask 3 sets bits 0 and 1.
        EXPECT_EQ(pLight->GetLightMask(), 3u) << szName;
    }
}

// Every case must give a scene that exists but has no items. LevelA has both a description and
// lights, so the HUD slot case is empty because of the slot and not for lack of files.
TEST_F(LevelSceneTest, MissingPartsGiveAnEmptyScene) {
    PutRoomLights();
    PutScene("model RoomA_Floor 1 0 2\n");
    struct SCase {
        const char* szWhat;
        int iSlot;
        const char* szLevel;
    };
    // This description ends inside its record, and nothing from it may reach the scene.
    PutBytes("maps/levels/LevelC/RoomA/RoomA.bqvsd", {'B', 'Q', 'V', 'S', 'D', '0', '0', '1', 1, 0, 0, 0, 'A', 0, 1});
    // The last name would lead back to LevelA's real files if it were used as a path, so an empty
    // scene shows that the name itself is refused.
    for (const SCase& c :
         {SCase{"a HUD slot", 1, "LevelA"}, SCase{"no level", kSlot, ""}, SCase{"no description", kSlot, "LevelB"},
          SCase{"a record cut short", kSlot, "LevelC"}, SCase{"a level name leaving its folder", kSlot, ".."},
          SCase{"a level name with a folder", kSlot, "LevelA/../LevelA"}}) {
        SCOPED_TRACE(c.szWhat);
        CScene* pScene = Load(c.iSlot, c.szLevel);
        ASSERT_NE(pScene, nullptr);
        EXPECT_TRUE(Names(*pScene).empty());
        // Empties the slot so that the next case does not see this one's scene.
        m_pEngine->UnloadSceneSlot(c.iSlot);
    }
    // Asks the slot directly with a null level name. The scene is returned to the test, which has
    // to destroy it through the same slot.
    CScene* pScene = m_pEngine->GetSceneSlot(kSlot)->LoadLevelScene("", nullptr, "RoomA", false);
    ASSERT_NE(pScene, nullptr);
    EXPECT_TRUE(Names(*pScene).empty());
    m_pEngine->GetSceneSlot(kSlot)->DestroyScene(pScene);
}
