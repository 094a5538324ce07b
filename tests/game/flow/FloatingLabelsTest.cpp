// The game manager's ring of floating number labels on the real GUI: labels
// made by ThrowPX in the GUI root on stage "Up", moved in ring order, faded
// and deleted as they expire; a label the GUI destroys first is never touched
// again.
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "gui/core/FadeFX.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Stage.h"
#include "gui/widgets/Label.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/gui/TestGUI.h"

using base::global::CRntString;
using base::math::CVector3D;
using Names = std::vector<std::string>;

namespace {

class FloatingLabelsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
    }
    void TearDown() override {
        m_gui.Remove();
        DestroyScriptState();
        FlowTest::TearDown();
    }
    GUI::CLabel* Label(int32_t iSlot) { return static_cast<GUI::CLabel*>(m_pManager->GetLabel(iSlot).display.Get()); }
    // The label's fade effect (every number label has one, for its fade colour).
    GUI::CFadeFX* Fade(int32_t iSlot) { return static_cast<GUI::CFadeFX*>(Label(iSlot)->FindEffect("FadeFX")); }

    test::CTestGUI m_gui;
};

TEST_F(FloatingLabelsTest, TheRingKeepsAtMostNineThrownNumbersInTheRoot) {
    EXPECT_FALSE(m_pManager->ThrowPX(5.0f, CVector3D()));  // labels off
    EXPECT_TRUE(m_gui.RootChildren().empty());
    m_pManager->EnablePXInfo(true);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(m_pManager->ThrowPX(static_cast<float>(i), CVector3D(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(m_gui.RootChildren().size(), 9u);
    ASSERT_NE(Label(8), nullptr);
    EXPECT_EQ(Label(8)->GetName(), CRntString("ThrowPX8"));
    EXPECT_EQ(Label(8)->GetLocal().m_iStage, GUI::CGUIManager::GetInstance()->FindStage("Up")->GetSceneSlot());
    EXPECT_FLOAT_EQ(m_pManager->GetLabel(8).fTimeLeft, 1.5f);
    EXPECT_FLOAT_EQ(m_pManager->GetLabel(8).vVelocity.y, 150.0f);

    // The tenth drops the oldest: slot 0's label leaves the root, slot 9's joins it.
    EXPECT_TRUE(m_pManager->ThrowPX(9.0f, CVector3D()));
    Names names = m_gui.RootChildren();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ThrowPX0"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ThrowPX9"), 1);
    EXPECT_TRUE(m_pManager->ThrowPX(10.0f, CVector3D()));
    names = m_gui.RootChildren();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ThrowPX1"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ThrowPX0"), 1);
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(m_pManager->GetFirstLabel(), 2);
    EXPECT_EQ(m_pManager->GetLabelEnd(), 1);
}

TEST_F(FloatingLabelsTest, LabelsMoveInRingOrderFadeAndExpire) {
    // Slots 8, 9, 0, 1 live.
    for (int32_t i : {8, 9, 0, 1}) {
        SFloatingLabel& label = m_pManager->GetLabel(i);
        label.fValue = static_cast<float>(i) + 0.6f;
        label.fTimeLeft = 10.0f;
        label.vVelocity = CVector3D(0.0f, 10.0f, 0.0f);
        label.display = CGameManager::CreateNumberLabel(("Slot" + std::to_string(i)).c_str());
        ASSERT_NE(label.display.Get(), nullptr);
    }
    m_pManager->SetLabelRing(8, 2);
    m_pManager->UpdateLabels(0.5f);
    // "%.0f" rounds.
    EXPECT_EQ(Label(8)->GetRawText(), CRntString("9"));
    EXPECT_EQ(Label(9)->GetRawText(), CRntString("10"));
    EXPECT_EQ(Label(0)->GetRawText(), CRntString("1"));
    EXPECT_EQ(Label(1)->GetRawText(), CRntString("2"));
    EXPECT_FLOAT_EQ(m_pManager->GetLabel(9).vPosition.y, 5.0f);

    // Slot 8 with 1 s left: it fades once from 0.5 s and goes when its time is up.
    m_pManager->GetLabel(8).fTimeLeft = 1.0f;
    for (int32_t i : {9, 0, 1}) m_pManager->GetLabel(i).fTimeLeft = 100.0f;
    ASSERT_NE(Fade(8), nullptr);
    m_pManager->UpdateLabel(8, 0.4f);
    EXPECT_FALSE(Fade(8)->IsActive());
    m_pManager->UpdateLabel(8, 0.2f);
    EXPECT_TRUE(Fade(8)->IsActive());
    EXPECT_NEAR(Fade(8)->GetDuration(), 0.4f, 1e-5f);
    // Started once: a later update leaves the running fade alone.
    Label(8)->Update(0.1f);
    m_pManager->UpdateLabel(8, 0.2f);
    EXPECT_NEAR(Fade(8)->GetElapsed(), 0.1f, 1e-5f);
    m_pManager->UpdateLabels(0.25f);
    EXPECT_EQ(m_pManager->GetLabel(8).display.Get(), nullptr);
    EXPECT_EQ(m_gui.Find("Slot8"), nullptr) << "deleted from the GUI";
    EXPECT_EQ(m_pManager->GetFirstLabel(), 9);

    // A slot without a display object expires quietly.
    m_pManager->GetLabel(2).fTimeLeft = 0.5f;
    m_pManager->SetLabelRing(2, 3);
    m_pManager->UpdateLabels(1.0f);
    EXPECT_EQ(m_pManager->GetFirstLabel(), 3);
}

// A thrown number lives 1.5 s: it keeps its colour until 0.5 s are left, then
// fades its alpha alone with the GUI's updates, and is gone the frame its time
// reaches 0.
TEST_F(FloatingLabelsTest, AThrownNumberFadesOverItsLastHalfSecond) {
    m_pManager->EnablePXInfo(true);
    ASSERT_TRUE(m_pManager->ThrowPX(7.0f, CVector3D()));
    GUI::CLabel* pLabel = Label(0);
    ASSERT_NE(pLabel, nullptr);
    pLabel->SetColor(engine::spatial::CColor(0.5f, 0.25f, 1.0f, 1.0f));
    const auto step = [&](float fDt) {
        m_pManager->UpdateLabels(fDt);
        if (m_pManager->GetLabel(0).display.Get() != nullptr) pLabel->Update(fDt);
    };
    for (int i = 0; i < 3; ++i) step(0.25f);  // 0.75 s left
    EXPECT_FLOAT_EQ(pLabel->GetLocal().m_transform.m_color.a, 1.0f);
    EXPECT_FALSE(Fade(0)->IsActive());
    step(0.25f);  // 0.5 s left: the fade starts over them and runs half way
    EXPECT_NEAR(pLabel->GetLocal().m_transform.m_color.a, 0.5f, 1e-5f);
    step(0.25f);
    EXPECT_NEAR(pLabel->GetLocal().m_transform.m_color.a, 0.0f, 1e-5f);
    const engine::spatial::CColor& c = pLabel->GetLocal().m_transform.m_color;
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_NE(m_pManager->GetLabel(0).display.Get(), nullptr);
    step(0.25f);  // its time reaches 0
    EXPECT_EQ(m_pManager->GetLabel(0).display.Get(), nullptr);
    EXPECT_EQ(m_gui.Find("ThrowPX0"), nullptr);
}

// The GUI's shut-down destroys its root's children before the game manager
// lets its ring go: the ring reads its labels as gone and touches none of them.
TEST_F(FloatingLabelsTest, ALabelDestroyedWithTheGUIRootIsNeverTouchedAgain) {
    m_pManager->EnablePXInfo(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_pManager->ThrowPX(static_cast<float>(i), CVector3D()));
    GUI::CGUIManager::GetInstance()->GetRoot()->DestroyChildren();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(m_pManager->GetLabel(i).display.Get(), nullptr);
    m_pManager->UpdateLabels(0.5f);
    m_pManager->UpdateLabels(5.0f);
    EXPECT_TRUE(m_pManager->ThrowPX(3.0f, CVector3D()));
    EXPECT_EQ(m_gui.RootChildren(), Names{"ThrowPX3"});
}

}  // namespace
