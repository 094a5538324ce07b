// The game manager's ring of floating number labels on the real GUI: labels
// made by ThrowPX in the GUI root on stage "Up", moved in ring order, faded
// and deleted as they expire; a label the GUI destroys first is never touched
// again.
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "gui/SGuiSeams.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Stage.h"
#include "gui/widgets/Label.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/gui/TestGUI.h"

using base::global::CRntString;
using base::math::CVector3D;
using Names = std::vector<std::string>;

namespace {

std::vector<std::string> g_fades;

class FloatingLabelsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        g_fades.clear();
        g_GuiSeams.FadeLabel = [](GUI::CDisplayObject* pLabel, float) { g_fades.push_back(pLabel->GetName().CStr()); };
    }
    void TearDown() override {
        g_GuiSeams.FadeLabel = nullptr;
        m_gui.Remove();
        DestroyScriptState();
        FlowTest::TearDown();
    }
    GUI::CLabel* Label(int32_t iSlot) { return static_cast<GUI::CLabel*>(m_pManager->GetLabel(iSlot).display.Get()); }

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
    m_pManager->UpdateLabel(8, 0.4f);
    EXPECT_TRUE(g_fades.empty());
    m_pManager->UpdateLabel(8, 0.2f);
    m_pManager->UpdateLabel(8, 0.2f);
    EXPECT_EQ(g_fades, Names{"Slot8"});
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
