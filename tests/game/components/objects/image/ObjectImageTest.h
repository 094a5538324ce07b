// The world objects' image tests: the effect tests' headless device and
// scratch folder, the chain tests' world (engine, game manager, types), the
// paint program, and models and classes built from the readable sources of a
// data/tests folder by the render and class tools. Models are drawn as the
// scene draws them: every draw entry of each shown model with its matrices.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/render/effects/EffectsFixture.h"
#include "tests/game/components/combat/chain/ChainTestWorld.h"

class CEntity;

namespace engine::items::model {
class CSkeletalModel;
}

namespace objects_image {

class CObjectImageTest : public effects_test::CEffectsDrawTest {
protected:
    // The folder of the sources and the folder of the golden images.
    CObjectImageTest(std::string sSources, std::string sGolden);

    void SetUp() override;
    void TearDown() override;

    // The text of a source file of the folder.
    std::string ReadSource(const std::string& sName) const;
    // Writes the model of the folder's source under the path of the scratch folder.
    void PutModelSource(const std::string& sSource, const std::string& sPath);
    // Registers the class of the folder's source under the name.
    void RegisterClass(const std::string& sSource, const char* szName);
    // An entity of the registered class, kept in the loose list.
    static CEntity* MakeEntity(const char* szClass, const char* szName);

    // The shown models, each updated for no time, drawn in order.
    test::image::SImage Draw(const std::vector<engine::items::model::CSkeletalModel*>& models);
    void ExpectGolden(const test::image::SImage& image, const char* szName) const;

    static constexpr uint32_t kTolerance = 2;

    std::string m_sSources;
    std::string m_sGolden;
    chain_test::CChainWorld m_World;
};

}  // namespace objects_image
