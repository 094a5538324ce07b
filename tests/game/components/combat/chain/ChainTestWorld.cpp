// The chain tests' world.
#include "tests/game/components/combat/chain/ChainTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;

namespace chain_test {

namespace {

// The hand's whip groups, each drawn by the one mesh.
const char* const kRigSource = R"(model
mesh
box 1 1 1
material Skin
group OB_Varen_whip 1
group OB_Varen_whipfinal 1
group OB_Varen_whipxx01 1
group OB_Dorwin_whip 1
group OB_Dorwin_whipfinal 1
group Sword 1
draw 0 0 0
draw 0 0 1
draw 0 0 2
draw 0 0 3
draw 0 0 4
draw 0 0 5
node 0 0 0  0 0 0  1 1 1
node -3 0 0  0 0 0  1 1 1
node 3 -1 0  0 0 0  1 1 1
bone Root - 0 0
bone Grip Root 1 0
bone Tip Root 2 0
)";

// The grip stays at (-3, 0); the tip rises 0.1 a frame from (3, -1).
const char* const kSwingSource = R"(skeletalanimation
wrap 0
length 60
track Grip
curve translate.x 0 -3   0 -3   60 -3
curve translate.y 0 0   0 0   60 0
track Tip
curve translate.x 0 3   0 3   60 3
curve translate.y 1 -1   0 0.1 -1   60 0.1 5
)";

// A quad of half size 0.25 in the y-z plane, painted by its material colour.
const char* const kLinkSource = R"(model
vbuffer 0
floats 0 -0.25 -0.25 1   0 -0.25 0.25 1   0 0.25 -0.25 1   0 0.25 0.25 1
ibuffer 0
shorts 0 1 2  2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 0.5 0.5 0.1
stream 0
part 0 0 1
material Link shader_paint
colour 0.5 0.5 0.5 1
cull 4
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";

// The ranges of "Draw Chain" do not touch, so each has a first frame of its own. They vary the
// properties: trail on, trail off, a calculation time given as a float, the same one given as an
// integer, and a last range with no properties. The animation path must match the file Start
// writes, and "DEFAULT" the name MakeHero passes to PopulateActions.
const char* const kClassSource = R"(
class Hero
anim swing 60 RoomA/swing.bcskla 0 1 0 0 0.1 0 0 "" DEFAULT
track "Draw Chain"
range 10 20
prop "Draw Trail" b 1
range 24 26
prop "Draw Trail" b 0
range 30 38
prop "Draw Trail" b 1
prop "Trail Calculation Time" f 0.2
range 40 50
prop "Draw Trail" b 1
prop "Trail Calculation Time" i 1
range 54 56
track "Hide Varen Whip"
range 15 15
)";

// The ribbon: vertex e (the skinning program takes a position's z as its bone
// index) rides the dummy of cell e = row + column x 5 alone; two triangles join
// every four neighbours.
std::string TrailSource() {
    // Builds 4 columns of 5 rows. The counts in the text below are tied to this: 20 vertices of 16
    // bytes, and 3 x 4 cells x 6 indices = 72. Changing the grid means changing them together.
    std::string text = "model\nvbuffer 0\n";
    for (int e = 0; e < 20; ++e) text += "floats 0 0 " + std::to_string(e) + " 1\n";
    text += "ibuffer 0\n";
    for (int c = 0; c < 3; ++c) {
        // Stops one row short, because e + 1 from the last row would be the first cell of the next
        // column.
        for (int r = 0; r < 4; ++r) {
            const int e = r + c * 5;
            const std::string a = std::to_string(e), b = std::to_string(e + 1), d = std::to_string(e + 5),
                              f = std::to_string(e + 6);
            // For c = 1 and r = 2, e is 7 and the triangles are 7 8 12 and 12 8 13, sharing the
            // edge from 8 to 12.
            text += "shorts " + a + " " + b + " " + d + "  " + d + " " + b + " " + f + "\n";
        }
    }
    text += "attribute 0 0 0 16 4 3 20\nindices 0 72 0 1 2\nmesh\nbox 8 8 1\nstream 0\npart 0 2 20";
    // The part lists bones 0 to 19 in order, so the bone index stored in a vertex is also the
    // model's bone number.
    for (int e = 0; e < 20; ++e) text += " " + std::to_string(e);
    text += "\nmaterial Ribbon shader_skin\ndraw 0 0\nnode 0 0 0  0 0 0  1 1 1\n";
    // Bones must be written in vertex order: the eighth, e = 7, is column 1, row 2, named
    // DC_Trail_1_2.
    for (int e = 0; e < 20; ++e) text += "bone " + TrailDummy(e / 5, e % 5) + " - 0 1\n";
    return text;
}

// Writes the bytes under the root, making the folders on the way and replacing an earlier file of
// that name.
void Put(const std::string& sRoot, const std::string& sName, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::path(sRoot) / sName;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line-feed bytes from being translated on Windows. The stream is a
    // temporary, so the file is closed when this statement ends and can be loaded straight away.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Turns model text into file bytes in two steps, parse and write. A failure is recorded with the
// tool's message and the bytes are returned as they stand, since a fatal assertion cannot be used
// in a function that returns a value.
std::vector<uint8_t> ModelFile(const std::string& sSource) {
    tools::render::SModelSource source;
    std::string error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::ParseModelSource(sSource, source, error)) << error;
    EXPECT_TRUE(tools::render::WriteModel(source, bytes, error)) << error;
    return bytes;
}

std::vector<uint8_t> RenderFile(const std::string& sSource) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(sSource, bytes, error)) << error;
    return bytes;
}

// Creates the component by its registered class name, so RegisterAllTypes must have run. Setup
// gives it its key before the entity takes it. An unknown class fails the test and returns null,
// leaving the entity unchanged.
CComponent* AddComponent(CEntity* pEntity, const char* szClass, const char* szKey) {
    auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
    EXPECT_NE(pComponent, nullptr) << szClass;
    if (pComponent == nullptr) return nullptr;
    pComponent->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    return pComponent;
}

}  // namespace

// Column first, then row. The ribbon's bones take their names from here, so both sides of the
// binding change together.
std::string TrailDummy(int iColumn, int iRow) {
    char szName[32];
    std::snprintf(szName, sizeof(szName), "DC_Trail_%d_%d", iColumn, iRow);
    return szName;
}

// Types come first because components are later created by name, and the animation loader must be
// in place before MakeHero needs the swing.
void CChainWorld::Start(const std::string& sRoot) {
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    // The result is dropped: the call is made to bring the instance up, and Stop destroys it.
    CGameManager::GetInstance();
    qvapi::res::InstallSkeletalAnimationResourceLoader();
    Put(sRoot, "RoomA/hero.bcmdl", ModelFile(kRigSource));
    Put(sRoot, "RoomA/swing.bcskla", RenderFile(kSwingSource));
    Put(sRoot, "RoomA/link.bcmdl", ModelFile(kLinkSource));
    Put(sRoot, "RoomA/trail.bcmdl", ModelFile(TrailSource()));
    // The same two models again without the folder, so that a record can name them either way.
    Put(sRoot, "trail.bcmdl", ModelFile(TrailSource()));
    Put(sRoot, "link.bcmdl", ModelFile(kLinkSource));
}

// The hero goes before the class it was given, and both before the engine and the registries. The
// two deleted pointers are nulled; m_pAnim, m_pUpdater and m_pChain are not, and must not be used
// until MakeHero sets them again.
void CChainWorld::Stop() {
    base::mem::Delete(m_pHero);
    m_pHero = nullptr;
    base::mem::Delete(m_pClass);
    m_pClass = nullptr;
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    CGameManager::DestroyInstance();
    // An empty loader replaces the one Start installed, so it does not outlive this world.
    qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_ANIMATION, {});
    ShutdownTypeRegistry();
}

void CChainWorld::MakeHero(const char* szChainClass, const std::vector<std::pair<const char*, const char*>>& extra,
                           const char* szUpdaterClass) {
    // A second hero replaces the first.
    base::mem::Delete(m_pHero);
    base::mem::Delete(m_pClass);
    // Nulled here because the assertions below can return before a new class is loaded, and Stop
    // would then delete the old one twice. m_pHero needs no such step, being reassigned on the
    // next line.
    m_pClass = nullptr;
    m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    m_pAnim = static_cast<CAnimationComponent*>(AddComponent(m_pHero, "CAnimationComponent", "ANIMATION"));
    m_pUpdater = static_cast<CModelUpdaterComponent*>(AddComponent(m_pHero, szUpdaterClass, "MODELUPDATER"));
    m_pChain = static_cast<CChainComponent*>(AddComponent(m_pHero, szChainClass, "CHAIN"));
    for (const auto& [szClass, szKey] : extra) AddComponent(m_pHero, szClass, szKey);
    // A component that could not be created is still null after its cast, so this catches it. A
    // class of the wrong type is not caught.
    ASSERT_TRUE(m_pAnim != nullptr && m_pUpdater != nullptr && m_pChain != nullptr);
    // The actions attach to the model the updater already holds.
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/hero.bcmdl"), CRntString()));
    m_pClass = test_support::LoadClassSource(kClassSource);
    ASSERT_NE(m_pClass, nullptr);
    // The actions come from the class, so it is set before PopulateActions, and "swing" can be
    // started only after that.
    m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
    m_pHero->UpdateComponentCache();
    m_pAnim->PopulateActions("DEFAULT");
    ASSERT_NE(m_pAnim->SetAction(CRntString("swing"), true, true, false), nullptr);
}

base::file::CRntFile CChainWorld::Record(const char* szModel, const std::vector<const char*>& nodes,
                                         const char* szTrail) {
    base::file::CRntFile record;
    // The node count precedes the names, so a reader knows where they end: two nodes write 2,
    // "Grip", "Tip", and a string after those is the trail.
    record.WriteFormatUnchecked("sifi", szModel, 16, 0.5f, static_cast<int32_t>(nodes.size()));
    for (const char* szNode : nodes) record.WriteFormatUnchecked("s", szNode);
    // A null trail writes no field at all, which differs from writing an empty name.
    if (szTrail != nullptr) record.WriteFormatUnchecked("s", szTrail);
    return record;
}

void CChainWorld::SetParams(base::file::CRntFile& record) { m_pChain->SetParams(record); }

// Frames count at 30 a second, so frame 25 is 0.833 s. The time is set first so that the chain's
// update sees that frame. The chain's step stays one thirtieth even when the caller jumps frames.
void CChainWorld::UpdateAt(int iFrame) {
    m_pAnim->SetActionTime(static_cast<float>(iFrame) / 30.0f, false);
    m_pChain->Update(1.0f / 30.0f);
}

// Looks at the first letter alone: 's' sends szText, anything else sends iValue, and the other
// argument is ignored.
int32_t CChainWorld::SendSet(const char* szName, const char* szLetters, const char* szText, int32_t iValue) {
    SComponentMessage message(CRntString("CHAIN"), CRntString(szName), E_MESSAGE_SET);
    if (szLetters[0] == 's') {
        message.m_Parameters.WriteFormatUnchecked("s", szText);
    } else {
        message.m_Parameters.WriteFormatUnchecked("i", iValue);
    }
    // Rewinds the parameters so that the handler reads from the first field.
    message.m_Parameters.Seek(0, 0);
    return m_pChain->OnMessage(message);
}

CComponent* CChainWorld::Get(const char* szKey) const { return m_pHero->GetComponentByName(szKey); }

// An unknown group fails the test and counts as hidden, because the flag starts false.
bool CChainWorld::GroupShown(const char* szGroup) const {
    bool bVisible = false;
    EXPECT_TRUE(m_pUpdater->GetModel()->GetMeshGroupVisible(CStrId(szGroup), bVisible)) << szGroup;
    return bVisible;
}

}  // namespace chain_test
