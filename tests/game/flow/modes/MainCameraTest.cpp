// The main camera entity the game manager makes for the in-game mode.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;
using base::math::CVector3D;
using Strings = std::vector<std::string>;

// The camera's script component, under the class name the manager creates.
class CTestCameraScriptComponent : public CRecordingComponent {
    DECLARE_TYPE(CTestCameraScriptComponent, CRecordingComponent)
public:
    bool Initialize() override {
        s_Calls.push_back("Initialize:" + std::string(GetKey().CStr()));
        return true;
    }
};
DEFINE_TYPE_AS(CTestCameraScriptComponent, "CCameraScriptComponent") {}

namespace {

Strings g_cameraCalls;

std::string Text(const CVector3D& v) {
    char sz[64];
    std::snprintf(sz, sizeof(sz), "(%g,%g,%g)", v.x, v.y, v.z);
    return sz;
}

}  // namespace

class MainCameraTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        g_cameraCalls.clear();
        SGameFlowSeams& s = g_GameFlowSeams;
        s.CreateCameraCtrls = [](CComponent* pCamera, float fFov, float fNear, float fFar, const CVector3D& vPosition,
                                 const CVector3D& vDirection) {
            char sz[160];
            std::snprintf(sz, sizeof(sz), "Ctrls:%s:%g,%g,%g", pCamera->GetKey().CStr(), fFov, fNear, fFar);
            g_cameraCalls.push_back(sz + Text(vPosition) + Text(vDirection));
        };
        s.SetCameraTarget = [](CComponent*, const CRntString& sName) {
            g_cameraCalls.push_back(std::string("Target:") + sName.CStr());
        };
        s.PlaceFirstCameraCtrl = [](CComponent*, const CVector3D& vPosition, const CVector3D& vDirection) {
            g_cameraCalls.push_back("Place:" + Text(vPosition) + Text(vDirection));
        };
        s.ActivateCameraCtrl = [](CComponent*, const char* szName) {
            g_cameraCalls.push_back(std::string("Activate:") + szName);
            return true;
        };
    }
};

TEST_F(MainCameraTest, MakesTheCameraEntityAimedAtThePlayer) {
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    pPlayer->StorePosition(CVector3D(100.0f, 200.0f, 300.0f));
    m_pManager->CreateMainCamera();

    CEntity* pCamera = Find("MainCamera");
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(pCamera->IsUpdatedElsewhere());
    EXPECT_TRUE(m_pManager->GetLooseEntities().Contains(pCamera));
    CComponent* pCameraComponent = pCamera->GetComponentByName("CAMERA");
    CComponent* pScript = pCamera->GetComponentByName("SCRIPT");
    ASSERT_NE(pCameraComponent, nullptr);
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pCameraComponent->GetPriority(), 5000);
    EXPECT_EQ(pScript->GetPriority(), 5000);
    EXPECT_NE(std::find(CRecordingComponent::s_Calls.begin(), CRecordingComponent::s_Calls.end(), "Initialize:SCRIPT"),
              CRecordingComponent::s_Calls.end());
    EXPECT_EQ(m_pManager->GetCamera(), pCamera);
    EXPECT_EQ(g_cameraCalls, (Strings{"Ctrls:CAMERA:45,100,60000(0,0,15000)(0,0,-1)", "Target:Hero",
                                      "Place:(100,200,2300)(0,0,-1)", "Activate:PUREFOLLOW"}));
}

TEST_F(MainCameraTest, AnExistingCameraIsKeptAndADyingOneReplaced) {
    m_pManager->CreateMainCamera();
    m_pManager->CreateMainCamera();
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    // Without a player the camera is made but not aimed.
    EXPECT_EQ(g_cameraCalls, (Strings{"Ctrls:CAMERA:45,100,60000(0,0,15000)(0,0,-1)", "Activate:PUREFOLLOW"}));

    m_pManager->FileLooseEntities();
    CEntity* pOld = Find("MainCamera");
    m_pManager->DestroyEntity(pOld);
    m_pManager->CreateMainCamera();
    ASSERT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    EXPECT_NE(m_pManager->GetLooseEntities().GetHead()->m_value, pOld);
}
