// The "GUI" functions that fill the GUI manager's registries from scripts:
// skins and item types, animations and their tracks, sprite sheets, items,
// aliases and frames, fonts, symbol tables, sprite pools and sounds.
#include <gmock/gmock.h>

#include <string>

#include "base/global/RntString.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectStateDef.h"
#include "gui/core/DisplayObjectTrack.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Skin.h"
#include "gui/core/SpriteSheet.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/core/Stage.h"
#include "gui/core/TrackSet.h"
#include "gui/widgets/SymbolTable.h"
#include "tests/script/GuiScriptTestSupport.h"

using base::global::CRntString;
using GUI::CDisplayObjectAnimationDef;
using GUI::CGUIManager;

namespace {

// The helpers turn tracks and keys into short strings, so one comparison covers names, lengths and
// order together.
class GuiSkinSheetFunctionsTest : public GuiScriptTest {
protected:
    CGUIManager& Gui() { return *CGUIManager::GetInstance(); }
    // The root set's tracks of the animation, "property:keys" each, in order.
    std::string Tracks(const char* pszAnimation) {
        CDisplayObjectAnimationDef* pDef = Gui().FindAnimation(pszAnimation);
        if (pDef == nullptr) return "<none>";
        return Describe(pDef->GetRootSet());
    }
    // Writes the set's own tracks first, then calls itself for each child set and puts the result
    // in brackets. GetLength is one past the last key's frame: keys at frames 0 and 10 print as
    // ":11", and a track without keys prints ":0".
    static std::string Describe(const GUI::CTrackSet& set) {
        std::string text;
        for (const GUI::IDisplayObjectTrack* pTrack : set.GetTracks()) {
            if (!text.empty()) text += " ";
            text += std::string(pTrack->GetPropertyName().CStr()) + ":" + std::to_string(pTrack->GetLength());
        }
        // The space before the bracket is written even when nothing precedes it. A child set
        // "Child" that holds no tracks but a nested "Sub" therefore prints as "[Child  [Sub
        // Text:4]]" with two spaces, which the expected strings must repeat.
        for (const GUI::CTrackSet* pChild : set.GetChildSets())
            text += " [" + std::string(pChild->GetName().CStr()) + " " + Describe(*pChild) + "]";
        return text;
    }
    // The float track's keys, "frame=value" each.
    static std::string Keys(const GUI::IDisplayObjectTrack* pTrack) {
        // The cast is unchecked, so the caller must pass a track whose values are floats. A bool
        // or text track may not be given here.
        const auto* pFloats = static_cast<const GUI::CDisplayObjectTrack<float>*>(pTrack);
        std::string text;
        for (const auto& key : pFloats->GetKeys()) {
            char acKey[48];
            // "%g" drops trailing zeros, so keys 1.0 and 0.5 at frames 0 and 2 read "0=1 2=0.5".
            std::snprintf(acKey, sizeof(acKey), "%s%d=%g", text.empty() ? "" : " ", key.m_iFrame,
                          static_cast<double>(key.m_value));
            text += acKey;
        }
        return text;
    }
};

TEST_F(GuiSkinSheetFunctionsTest, TheFirstSkinIsTheDefaultUntilAnotherIsSet) {
    // 'SkinA' is created a second time after 'SkinB', which must neither fail nor move the
    // default.
    Ok("GUI.CreateSkin('SkinA') GUI.CreateSkin('SkinB') GUI.CreateSkin('SkinA')");
    ASSERT_NE(Gui().FindSkin("SkinB"), nullptr);
    EXPECT_EQ(Gui().GetDefaultSkin(), Gui().FindSkin("SkinA"));
    Ok("GUI.SetDefaultSkin('NoSkin')");
    EXPECT_EQ(Gui().GetDefaultSkin(), Gui().FindSkin("SkinA")) << "an unknown name keeps the default";
    Ok("GUI.SetDefaultSkin('SkinB')");
    EXPECT_EQ(Gui().GetDefaultSkin(), Gui().FindSkin("SkinB"));
    // Destroying an unknown skin is no script error. 'SkinB' is the default at this point, and the
    // remaining 'SkinA' does not take over.
    Ok("GUI.DestroySkin('SkinB') GUI.DestroySkin('NoSkin')");
    EXPECT_EQ(Gui().FindSkin("SkinB"), nullptr);
    EXPECT_EQ(Gui().GetDefaultSkin(), nullptr) << "the destroyed default leaves none";
}

TEST_F(GuiSkinSheetFunctionsTest, LoadSkinImportsItsScriptOnlyWhileTheSkinIsMissing) {
    // The script counts its own runs in the global "loads" and creates the skin itself. The second
    // LoadSkin thus finds the skin present and leaves the count at 1, while 'SkinMissing', for
    // which no script was added, must still run without an error.
    m_gui.AddScript("gui/scripts/skinloaded.lua", "loads = (loads or 0) + 1 GUI.CreateSkin('SkinLoaded')");
    Ok("GUI.LoadSkin('SkinLoaded') GUI.LoadSkin('SkinLoaded') GUI.LoadSkin('SkinMissing')");
    EXPECT_NE(Gui().FindSkin("SkinLoaded"), nullptr);
    EXPECT_EQ(Eval("loads"), "1");
}

TEST_F(GuiSkinSheetFunctionsTest, ItemTypeDefinitionsFollowTheirDottedPaths) {
    // A path names its parents from the top, so 'Panel.Title' has to exist before
    // 'Panel.Title.Icon'. The second 'Panel' is dropped whole, class and properties alike, which
    // is why Width stays 1 below. The last two calls, with a missing middle name and an unknown
    // skin, change nothing and raise nothing.
    Ok("GUI.CreateSkin('SkinA')"
       "GUI.CreateSkinItemTypeDef('SkinA', 'Panel', 'CDisplayObjectContainer', {Width = 1})"
       "GUI.CreateSkinItemTypeDef('SkinA', 'Panel', 'CLabel', {Width = 2})"
       "GUI.CreateSkinItemTypeDef('SkinA', 'Panel.Title', 'CLabel', {})"
       "GUI.CreateSkinItemTypeDef('SkinA', 'Panel.Title.Icon', 'CSprite', {})"
       "GUI.CreateSkinItemTypeDef('SkinA', 'Panel.Missing.Icon', 'CSprite', {})"
       "GUI.CreateSkinItemTypeDef('NoSkin', 'Panel', 'CLabel', {})");
    GUI::CSkin* pSkin = Gui().FindSkin("SkinA");
    ASSERT_NE(pSkin, nullptr);
    GUI::CDisplayObjectDef* pPanel = pSkin->FindItemType(CRntString("Panel"));
    ASSERT_NE(pPanel, nullptr);
    EXPECT_STREQ(pPanel->GetClassName().CStr(), "CDisplayObjectContainer") << "the first definition stays";
    int32_t iWidth = 0;
    ASSERT_NE(pPanel->GetProps(), nullptr);
    EXPECT_TRUE(pPanel->GetProps()->GetInt(CRntString("Width"), iWidth, false));
    EXPECT_EQ(iWidth, 1);
    GUI::CDisplayObjectDef* pTitle = pPanel->FindChildDef(CRntString("Title"));
    ASSERT_NE(pTitle, nullptr);
    EXPECT_NE(pTitle->FindChildDef(CRntString("Icon")), nullptr);
    // The one child is 'Title'. Had 'Panel.Missing.Icon' created its missing parent, the count
    // would be 2.
    EXPECT_EQ(pPanel->GetChildDefs().GetCount(), 1u) << "a missing middle name adds nothing";
    EXPECT_EQ(pSkin->GetItemTypes().GetCount(), 1u);
    // A property key that is not a string raises a script error, and the failed call must leave no
    // 'Other' behind in the skin.
    EXPECT_THAT(Run("GUI.CreateSkinItemTypeDef('SkinA', 'Other', 'CLabel', {[true] = 1})"),
                ::testing::HasSubstr("string expected"));
    EXPECT_EQ(pSkin->FindItemType(CRntString("Other")), nullptr);
}

TEST_F(GuiSkinSheetFunctionsTest, OnEnterTracksGoToTheStatesOfTopLevelItemTypes) {
    // The arguments after the state are the value type, the target path with its property, the
    // frames and the values. The part before the colon names a child, so 'Label:Alpha' lands in a
    // child set called "Label", while 'Visible' goes to the root set.
    Ok("GUI.CreateSkin('SkinA') GUI.CreateSkinItemTypeDef('SkinA', 'Entry', 'CButton', {})"
       "GUI.AddSkinItemTypeOnEnterAnimationTrack('SkinA', 'Entry', 'Focused', 'f', 'Label:Alpha', {0, 10}, {0, 1})"
       "GUI.AddSkinItemTypeOnEnterAnimationTrack('SkinA', 'Entry', 'focused', 'b', 'Visible', {0, 4, 8}, {true})"
       "GUI.AddSkinItemTypeOnEnterAnimationTrack('SkinA', 'Entry', 'Idle', 's', 'Text', {2}, {'A', 'B'})"
       "GUI.AddSkinItemTypeOnEnterAnimationTrack('SkinA', 'Entry', 'Idle', 'x', 'Alpha', {0}, {1})"
       "GUI.AddSkinItemTypeOnEnterAnimationTrack('SkinA', 'Nothing', 'Idle', 'f', 'Alpha', {0}, {1})");
    GUI::CDisplayObjectDef* pEntry = Gui().FindSkin("SkinA")->FindItemType(CRntString("Entry"));
    ASSERT_NE(pEntry, nullptr);
    // The two are 'Focused', which also took the track sent to 'focused', and 'Idle'. The call for
    // the unknown type 'Nothing' adds no state anywhere.
    ASSERT_EQ(pEntry->GetStateDefs().GetCount(), 2u) << "state names compare without case";
    GUI::CDisplayObjectStateDef* pFocused = pEntry->FindStateDef(CRntString("Focused"));
    ASSERT_NE(pFocused, nullptr);
    ASSERT_NE(pFocused->GetOnEnterAnimation(), nullptr);
    EXPECT_STREQ(pFocused->GetOnEnterAnimation()->GetName().CStr(), "Focused");
    // 'Visible' has three frames but a single value, so one key at frame 0 is made and the length
    // is 1. 'Alpha' has its last key at frame 10 and so the length 11.
    EXPECT_EQ(Describe(pFocused->GetOnEnterAnimation()->GetRootSet()), "Visible:1 [Label Alpha:11]")
        << "one key per pair of frame and value";
    // The animation is as long as its longest track, and tracks in child sets count too: 11 comes
    // from the one under "Label".
    EXPECT_EQ(pFocused->GetOnEnterAnimation()->GetLength(), 11);
    GUI::CDisplayObjectAnimationDef* pIdle = pEntry->FindStateDef(CRntString("Idle"))->GetOnEnterAnimation();
    ASSERT_NE(pIdle, nullptr);
    // The one frame, 2, pairs with 'A' and gives length 3; 'B' has no frame and is dropped. The
    // 'x' call leaves no "Alpha" track.
    EXPECT_EQ(Describe(pIdle->GetRootSet()), "Text:3") << "another value type adds nothing";
}

TEST_F(GuiSkinSheetFunctionsTest, AnimationTracksReplaceTheirTargetsTrack) {
    Ok("GUI.CreateAnimation('Pulse') GUI.CreateAnimation('Pulse')"
       "GUI.AddAnimationTrack('Pulse', 'f', 'Alpha', {0, 4}, {0, 1})"
       "GUI.AddAnimationTrack('Pulse', 'f', 'ScaleX', {0, 9}, {1, 2})"
       "GUI.AddAnimationTrack('Pulse', 'f', 'Alpha', {0, 2, 6}, {1, 0.5})");
    // This pointer is used again after the later snippets, so adding and replacing tracks must
    // change the animation in place.
    CDisplayObjectAnimationDef* pPulse = Gui().FindAnimation("Pulse");
    ASSERT_NE(pPulse, nullptr);
    // Replacing removes the old track and appends the new one at the end, so ScaleX now comes
    // first. Alpha got three frames and two values: keys at 0 and 2, frame 6 dropped, length 3.
    EXPECT_EQ(Tracks("Pulse"), "ScaleX:10 Alpha:3") << "the last track took the old one's place";
    EXPECT_EQ(Keys(pPulse->GetRootSet().GetTracks()[1]), "0=1 2=0.5");

    Ok("GUI.AddAnimationTrack('Pulse', 'f', 'ScaleX', 5)");
    // ScaleX was removed and added again, so it moved behind Alpha. Its ten frames are gone as
    // well, which brings the animation's length down from 10 to Alpha's 3.
    EXPECT_EQ(Tracks("Pulse"), "Alpha:3 ScaleX:0") << "a number for the values: a track without keys";
    EXPECT_EQ(pPulse->GetLength(), 3) << "the length follows the tracks that stay";
    // The old track is taken out although this call puts no new one in its place, so Alpha
    // disappears.
    Ok("GUI.AddAnimationTrack('Pulse', 'b', 'Alpha', {0}, {true})");
    EXPECT_EQ(Tracks("Pulse"), "ScaleX:0") << "type b only removes";
    Ok("GUI.AddAnimationTrack('Pulse', 's', 'Child.Sub:Text', {1, 3}, {'A', 'B'}, 'extra')");
    // The dots in 'Child.Sub:Text' nest one child set in another and the colon splits off the
    // property. "Child" has no track of its own, and the last key at frame 3 gives "Sub" a track
    // of length 4.
    EXPECT_EQ(Tracks("Pulse"), "ScaleX:0 [Child  [Sub Text:4]]") << "a sixth argument keeps the keys";
    EXPECT_EQ(pPulse->GetLength(), 4);
    Ok("GUI.AddAnimationTrack('NoAnimation', 'f', 'Alpha', {0}, {1})");
    // Adding a track to an unknown animation must not create that animation.
    EXPECT_EQ(Gui().FindAnimation("NoAnimation"), nullptr);
}

TEST_F(GuiSkinSheetFunctionsTest, SheetsItemsAndAliases) {
    // Sizes are rounded to the nearest whole number, so 255.5 becomes 256 and 255.4 becomes 255. A
    // second call for the same sheet does not overwrite its size, and a negative size becomes 0.
    Ok("GUI.AddSpriteSheet('gui/a.tex', 255.5, 255.4) GUI.AddSpriteSheet('gui/a.tex', 8, 8)"
       "GUI.AddSpriteSheet('gui/b.tex', -3, 64)");
    GUI::CSpriteSheet* pA = Gui().FindSpriteSheet("gui/a.tex");
    ASSERT_NE(pA, nullptr);
    EXPECT_EQ(pA->GetWidth(), 256u);
    EXPECT_EQ(pA->GetHeight(), 255u);
    EXPECT_EQ(Gui().FindSpriteSheet("gui/b.tex")->GetWidth(), 0u);
    // Sizes past the texel range are held to it; NaN counts 0.
    Ok("GUI.AddSpriteSheet('gui/huge.tex', math.huge, 0/0) GUI.AddSpriteSheet('gui/low.tex', -math.huge, 1e30)");
    EXPECT_EQ(Gui().FindSpriteSheet("gui/huge.tex")->GetWidth(), 0xFFFFFFFFu);
    EXPECT_EQ(Gui().FindSpriteSheet("gui/huge.tex")->GetHeight(), 0u);
    EXPECT_EQ(Gui().FindSpriteSheet("gui/low.tex")->GetWidth(), 0u);
    EXPECT_EQ(Gui().FindSpriteSheet("gui/low.tex")->GetHeight(), 0xFFFFFFFFu);

    // 'Square' is added to two sheets, and each sheet keeps its own item. 'gui/c.tex' was never
    // added, so the 'Dot' call creates that sheet and sizes it from TextureWidth and
    // TextureHeight. Unlike AddSpriteSheet, it does not round: 16.5 gives 0.
    Ok("GUI.AddSpriteSheetItem('Square', 'gui/a.tex', {UPixelScale = 64, VPixelScale = 51})"
       "GUI.AddSpriteSheetItem('Square', 'gui/b.tex', {UScale = 1, VScale = 1})"
       "GUI.AddSpriteSheetItem('Round', '', {})"
       "GUI.AddSpriteSheetItem('Dot', 'gui/c.tex', {TextureWidth = 32, TextureHeight = 16.5})");
    GUI::CSpriteSheetItem* pSquare = Gui().FindSpriteSheetItem("Square");
    ASSERT_NE(pSquare, nullptr);
    EXPECT_EQ(pSquare->GetSheet(), pA) << "the hash keeps the first item of a name";
    // The second 'Square' exists, but is reached through its sheet and not through the manager's
    // lookup by name.
    EXPECT_NE(Gui().FindSpriteSheet("gui/b.tex")->FindItem(CRntString("Square")), nullptr);
    EXPECT_EQ(Gui().FindSpriteSheetItem("Round")->GetSheet(), Gui().FindSpriteSheet(CGUIManager::kAliasSheet));
    GUI::CSpriteSheet* pC = Gui().FindSpriteSheet("gui/c.tex");
    ASSERT_NE(pC, nullptr);
    EXPECT_EQ(pC->GetWidth(), 32u);
    EXPECT_EQ(pC->GetHeight(), 0u) << "a size that is no int counts 0";

    Ok("GUI.SetSpriteSheetItemAlias('Pick', 'Square', false)");
    GUI::CSpriteSheetItem* pPick = Gui().FindSpriteSheetItem("Pick");
    ASSERT_NE(pPick, nullptr);
    EXPECT_EQ(pPick->GetSheet(), pA) << "the alias takes the item's texture";
    // The alias carries the frame of 'Square' too: 64 pixels of a sheet 256 wide are 0.25.
    EXPECT_FLOAT_EQ(pPick->GetFrame(0).m_fDU, 0.25f);
    // 'Pick' is still a valid alias here. Pointing it at a missing item drops the old alias
    // instead of keeping it.
    Ok("GUI.SetSpriteSheetItemAlias('Pick', 'NoItem', true)");
    EXPECT_EQ(Gui().FindSpriteSheetItem("Pick"), nullptr) << "an unknown item leaves no alias";
    Ok("GUI.SetSpriteSheetItemAlias('Pick', 'Square', false) GUI.DestroySpriteSheetItemAlias('Pick', true)");
    EXPECT_EQ(Gui().FindSpriteSheetItem("Pick"), nullptr);

    Ok("GUI.DestroySpriteSheet('gui/a.tex', true) GUI.DestroySpriteSheet('gui/none.tex', true)");
    EXPECT_EQ(Gui().FindSpriteSheet("gui/a.tex"), nullptr);
    // 'gui/b.tex' still has its own 'Square', yet the name now finds nothing: the lookup does not
    // fall back to the other sheet's item.
    EXPECT_EQ(Gui().FindSpriteSheetItem("Square"), nullptr) << "the hash forgets the sheet's items";
}

TEST_F(GuiSkinSheetFunctionsTest, FramePropertiesAndTheItemsScreenSize) {
    // Pixel keys are divided by the sheet's size, 200 by 100. UPixelOffset 50 gives 50 / 200 =
    // 0.25 and beats UOffset 0.5, and VPixelScale 10 gives 10 / 100 = 0.1. The calls with index -1
    // and with an unknown item do nothing.
    Ok("GUI.AddSpriteSheet('gui/a.tex', 200, 100) GUI.AddSpriteSheetItem('Square', 'gui/a.tex', {})"
       "GUI.SetSpriteSheetItemFrameProperties('Square', 2, {UOffset = 0.5, UPixelOffset = 50, VOffset = 0.25,"
       " AngleOffset = 3, UScale = 0.1, VPixelScale = 10})"
       "GUI.SetSpriteSheetItemFrameProperties('Square', -1, {UOffset = 0.9})"
       "GUI.SetSpriteSheetItemFrameProperties('NoItem', 0, {UOffset = 0.9})");
    GUI::CSpriteSheetItem* pSquare = Gui().FindSpriteSheetItem("Square");
    ASSERT_NE(pSquare, nullptr);
    ASSERT_EQ(pSquare->GetFrameCount(), 3u) << "the frames grow to the index";
    const GUI::CSpriteSheetItem::STexUV frame = pSquare->GetFrame(2);
    EXPECT_FLOAT_EQ(frame.m_fU, 0.25f) << "the pixel key wins over its float key";
    EXPECT_FLOAT_EQ(frame.m_fV, 0.25f);
    EXPECT_FLOAT_EQ(frame.m_fDU, 0.1f);
    EXPECT_FLOAT_EQ(frame.m_fDV, 0.1f);
    EXPECT_FLOAT_EQ(frame.m_fAngle, 3.0f);
    // Frame 0 is untouched by the growth, and the 0.9 sent with index -1 did not end up here.
    EXPECT_FLOAT_EQ(pSquare->GetFrame(0).m_fU, 0.0f);

    // A growth the allocator refuses changes nothing.
    Ok("GUI.SetSpriteSheetItemFrameProperties('Square', 2147483647, {UOffset = 0.9})");
    EXPECT_EQ(pSquare->GetFrameCount(), 3u);

    Ok("GUI.SetSpriteSheetItemFrameProperties('Square', 0, {UScale = 0.5, VScale = 0.5})");
    // The expected size comes from the same native method the script result should match. This
    // checks that the function uses the named stage's scene slot and does not pin down the size
    // itself.
    const base::math::CVector2D vExpected = pSquare->GetScreenSize(Gui().FindStage("Up")->GetSceneSlot());
    Ok("local t = GUI.GetSpriteSheetItemProps('Square', 'Up') r = string.format('%.4f %.4f', t.ScaleX, t.ScaleY)");
    char acExpected[64];
    std::snprintf(acExpected, sizeof(acExpected), "%.4f %.4f", static_cast<double>(vExpected.x),
                  static_cast<double>(vExpected.y));
    EXPECT_EQ(Eval("r"), acExpected);
    // select('#') counts the returned values, so "0" means that nothing came back. A returned nil
    // would count as 1.
    EXPECT_EQ(Eval("select('#', GUI.GetSpriteSheetItemProps('Square', 'NoStage'))"), "0");
    EXPECT_EQ(Eval("select('#', GUI.GetSpriteSheetItemProps('NoItem', 'Up'))"), "0");
}

TEST_F(GuiSkinSheetFunctionsTest, FontsSymbolsPoolsAndSounds) {
    // The fourth argument is the outline kind: 3 is out of range and stored as 0, while 2 is kept.
    Ok("GUI.AddFont('Title', '', 'Big', 3, true) GUI.AddFont('Body', '', 'Small', 2, false)");
    EXPECT_EQ(Gui().GetFontKind("Title"), 0) << "an outline kind outside 0 to 2 is none";
    EXPECT_TRUE(Gui().GetFontFlag("Title"));
    EXPECT_STREQ(Gui().GetFontSecondName("Title").CStr(), "Big");
    EXPECT_EQ(Gui().GetFontKind("Body"), 2);

    // The negative index is ignored and does not end up in slot 0. 'Pad' and 'Keys' share slot 2,
    // where the later one wins.
    Ok("GUI.AddSymbolTable(-1, 'Negative') GUI.AddSymbolTable(2, 'Pad') GUI.AddSymbolTable(2, 'Keys')");
    EXPECT_EQ(Gui().GetSymbolTable(0), nullptr);
    ASSERT_NE(Gui().GetSymbolTable(2), nullptr);
    EXPECT_STREQ(Gui().GetSymbolTable(2)->GetName().CStr(), "Keys") << "the slot's table is replaced";
    // Checked here is just that both calls run without a script error, for slot 5, which this test
    // never filled, and for slot 2, which holds 'Keys'.
    Ok("GUI.AddSymbolGlyphTable(5, 'Glyphs', 'gui/symbols/none.uct', '') "
       "GUI.AddSymbolGlyphTable(2, 'Glyphs', 'gui/symbols/none.uct', '')");

    Ok("GUI.CreateSprite2DPool('gui/a.tex', 3) GUI.CreateSprite2DPool('gui/a.tex', 9)"
       "GUI.CreateSprite2DPool('gui/b.tex', -4)");
    ASSERT_NE(Gui().FindSprite2DPool("gui/a.tex"), nullptr);
    EXPECT_EQ(Gui().FindSprite2DPool("gui/a.tex")->m_uCapacity, 3u) << "an existing pool stays";
    ASSERT_NE(Gui().FindSprite2DPool("gui/b.tex"), nullptr);
    EXPECT_EQ(Gui().FindSprite2DPool("gui/b.tex")->m_uCapacity, 0u) << "a negative count makes an empty pool";

    // A name asked for twice is stored once, and the list keeps the order of first requests, so
    // 'Hum' is at index 1.
    Ok("GUI.PrefetchPersistentSound('Click') GUI.PrefetchPersistentSound('Click') GUI.PrefetchPersistentSound('Hum')");
    ASSERT_EQ(Gui().GetPersistentSounds().GetCount(), 2u);
    EXPECT_STREQ(Gui().GetPersistentSounds()[1].CStr(), "Hum");
}

}  // namespace
