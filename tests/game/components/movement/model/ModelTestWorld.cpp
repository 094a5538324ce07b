// The model updater tests' world.
#include "tests/game/components/movement/model/ModelTestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/core/entity/Entity.h"
#include "tools/render/ModelSource.h"

// Builds the world the model updater tests run in: SetUp turns one source text into model bytes,
// puts them in the scratch files and installs the registry, and a test then makes its hero with an
// updater. Source text passes through ParseModelSource, small edits to the parsed form and
// WriteModel, with problems reported as test failures. The registry is a member that holds plain
// pointers, so TearDown uninstalls it before the base fixture ends.
CEntity* CTestRegistry::FindEntity(const base::global::CRntString& sName) const {
    auto it = m_Entities.find(sName.CStr());
    return it != m_Entities.end() ? it->second : nullptr;
}

std::string ModelWorld::BoxSource() {
    std::ifstream in(std::string(MODEL_FIXTURE_SOURCES) + "/gembox.src");
    EXPECT_TRUE(in.good()) << "gembox.src";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ModelWorld::BuildDrawableModel(const std::string& sSource) {
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(sSource, model, error)) << error;
    // Drawable: pass mask 1, every entry's byte set.
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

void ModelWorld::SetUp() {
    AnimationWorld::SetUp();
    base::global::CGlobalRntStringsMng::GetInstance();
    const std::string sBox = BoxSource();
    m_Files.Put("actors/hero/hero.bcmdl", BuildDrawableModel(sBox));
    m_Files.Put("RoomA/box.bcmdl", BuildDrawableModel(sBox));
    std::string sPlain = sBox;
    // The search restarts from the front after each replacement and ends because the new text does
    // not contain the old one; 13 is the length of "bone DC_Floor".
    for (size_t at = sPlain.find("bone DC_Floor"); at != std::string::npos; at = sPlain.find("bone DC_Floor")) {
        sPlain.replace(at, 13, "bone Tail");
    }
    m_Files.Put("RoomA/plain.bcmdl", BuildDrawableModel(sPlain));
    IEntityRegistry::Install(&m_Registry);
}

void ModelWorld::TearDown() {
    IEntityRegistry::Install(nullptr);
    AnimationWorld::TearDown();
}

void ModelWorld::MakeHeroWithUpdater(const std::string& sClassSource) {
    MakeHero(sClassSource);
    m_pUpdater = static_cast<CModelUpdaterComponent*>(AddComponent("CModelUpdaterComponent", "MODELUPDATER"));
    ASSERT_NE(m_pUpdater, nullptr);
    Rebind();
    // Registered by name so that calls which take an entity name, such as ProceduralNodeMove, can
    // find the hero.
    m_Registry.m_Entities["Hero"] = m_pHero;
}
