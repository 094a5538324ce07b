// The use dummies of a smart object's model: the nearest of "DC_Use", "DC_Use2"...
// taken while the names follow on, and the direction to the chosen one.
#include <gtest/gtest.h>

#include <string>

#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"

using base::global::CRntString;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// The box model with use dummies at the given x (on the origin's height); an empty entry leaves
// that dummy out.
std::string DummyModel(const std::string& sBox, const char* const (&aX)[4]) {
    std::string s = sBox;
    const char* const aNames[4] = {"DC_Use", "DC_Use2", "DC_Use3", "DC_Use4"};
    int iNode = 2;  // after the box's two nodes
    for (int i = 0; i < 4; ++i) {
        if (aX[i][0] == '\0') continue;
        s += std::string("node ") + aX[i] + " 0 0  0 0 0  1 1 1\n";
        s += std::string("bone ") + aNames[i] + " Root " + std::to_string(iNode) + " 0\n";
        ++iNode;
    }
    return s;
}

class SmartObjectDummies : public ModelWorld {};

TEST_F(SmartObjectDummies, TheNearestDummyIsTakenWhileTheNamesFollowOn) {
    struct SCase {
        const char* m_aX[4];
        float m_fUserX;
        const char* m_pDummy;
        float m_fDummyX;
    };
    const SCase kCases[] = {
        // All four: the user stands next to "DC_Use4".
        {{"40", "-40", "-90", "95"}, 100.0f, "DC_Use4", 95.0f},
        // "DC_Use3" missing: "DC_Use4" is never looked at.
        {{"40", "-40", "", "95"}, 100.0f, "DC_Use", 40.0f},
        {{"40", "-40", "", "95"}, -100.0f, "DC_Use2", -40.0f},
        // Only the first.
        {{"40", "", "", ""}, -100.0f, "DC_Use", 40.0f},
    };
    MakeHeroWithUpdater("class Hero\n");
    auto* pSmart = static_cast<CSmartObjectComponent*>(AddComponent("CSmartObjectComponent", "SMARTOBJECT"));
    ASSERT_NE(pSmart, nullptr);
    Rebind();
    int iModel = 0;
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_pDummy + std::string(" at ") + std::to_string(c.m_fUserX));
        const std::string sFile = "RoomA/dummies" + std::to_string(iModel++) + ".bcmdl";
        m_Files.Put(sFile.c_str(), BuildDrawableModel(DummyModel(BoxSource(), c.m_aX)));
        ASSERT_EQ(Send("LoadModel", "s", sFile.c_str()), E_MESSAGE_HANDLED);
        CMatrix4x4 m;
        CRntString sName;
        ASSERT_TRUE(pSmart->FindNearestDummy(CVector3D(c.m_fUserX, 0, 0), m, sName));
        EXPECT_EQ(std::string(sName.CStr()), c.m_pDummy);
        EXPECT_NEAR(m.GetTranslation().x, c.m_fDummyX, 1e-3f);
        // The direction points from the object to its dummy.
        EXPECT_EQ(pSmart->GetDummyDirection(), CVector3D(c.m_fDummyX > 0.0f ? 1.0f : -1.0f, 0, 0));
    }
}

TEST_F(SmartObjectDummies, WithoutADummyNoneIsFound) {
    MakeHeroWithUpdater("class Hero\n");
    auto* pSmart = static_cast<CSmartObjectComponent*>(AddComponent("CSmartObjectComponent", "SMARTOBJECT"));
    ASSERT_NE(pSmart, nullptr);
    Rebind();
    CMatrix4x4 m;
    CRntString sName;
    // No model yet, then the box without use dummies.
    EXPECT_FALSE(pSmart->FindNearestDummy(CVector3D(), m, sName));
    ASSERT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_HANDLED);
    EXPECT_FALSE(pSmart->FindNearestDummy(CVector3D(), m, sName));
}

}  // namespace
