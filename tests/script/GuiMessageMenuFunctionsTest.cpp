// The "GUI" functions of the queued messages, the menu lists, the in-game
// menu mode and the HUD's magic and weapon buttons, called from scripts on the
// real GUI manager, its message manager and the game manager's modes.
#include <gmock/gmock.h>

#include <string>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageManager.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/script/GuiScriptTestSupport.h"
#include "tests/support/attack/TestPlayerAttack.h"

using base::global::CRntString;
using GUI::CGUIManager;
using GUI::CList;
using GUI::CMenuEntryDataSet;
using GUI::CMessageManager;

namespace {

// The player attack, noting the secondary weapon it is asked to select.
class CNotingPlayerAttack : public CTestPlayerAttack {
    DECLARE_TYPE(CNotingPlayerAttack, CTestPlayerAttack)
public:
    // The index is appended, not stored, so the text records both how many calls came and in what
    // order: "0" is one call for index 0, and an empty text means that no call came.
    void StartSecondaryWeapon(int32_t iIndex) override { m_sSelected += std::to_string(iIndex); }
    // Sets the inherited active index directly, so a case can start from a chosen weapon without
    // going through StartSecondaryWeapon, which here only takes notes and changes no active index.
    void ForceActive(int32_t iIndex) { m_iActiveSecondary = iIndex; }
    std::string m_sSelected;
};
DEFINE_TYPE(CNotingPlayerAttack) {}

// The magic with its active power and powers set by the test.
class CNotingMagic : public CMagicComponent {
    DECLARE_TYPE(CNotingMagic, CMagicComponent)
};
DEFINE_TYPE(CNotingMagic) {}

// The fixture adds short helpers to the script fixture. Tests drive the "GUI" functions as script
// text and then read the result from the C++ side, through the message manager, the list's data
// set or the pending game mode. MenuList, EnterIngame and Add prepare the state that a call works
// on, while Entries and Requested turn the outcome into text that can be compared in one step.
class GuiMessageMenuFunctionsTest : public GuiScriptTest {
protected:
    void SetUp() override {
        GuiScriptTest::SetUp();
        RegisterAllTypes();
    }
    CGUIManager& Gui() { return *CGUIManager::GetInstance(); }
    // The manager is created on demand and not in SetUp, because one test first checks what a
    // script gets while there is none. Every call asks for creation again, so tests call this once
    // and keep the reference.
    CMessageManager& Messages() {
        Gui().CreateMessageManager();
        return *CGUIManager::FindMessageManager();
    }
    // A list under the root with the data set "a", "b", "c" (texts "A", "B", "C").
    CList* MenuList() {
        auto* pList = base::mem::New<CList>(base::mem::E_ALLOC_GUI);
        pList->Init(CRntString("Menu"), nullptr);
        EXPECT_TRUE(Root()->AddChild(pList));
        auto* pData = base::mem::New<CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, 3u);
        for (const char* psz : {"a", "b", "c"}) {
            // Makes the upper-case text from the id's letter: 'b' - 'a' + 'A' is 'B', followed by
            // the terminator. Id and text thus differ only in case.
            const char acText[2] = {static_cast<char>(psz[0] - 'a' + 'A'), '\0'};
            // The three flags are enabled, new and updated, so an untouched entry reads "a=A:100".
            pData->AddEntry(CRntString(psz), CRntString(acText), true, false, false);
        }
        pList->SetDataSet(pData);
        return pList;
    }
    // The list's entries, "id=text:enabled new updated" each (flags as 0 and 1).
    static std::string Entries(const CList* pList) {
        const GUI::IDataSet* pData = pList->GetDataSet();
        if (pData == nullptr) return "<none>";
        std::string text;
        for (uint32_t i = 0; i < pData->GetCount(); ++i) {
            if (!text.empty()) text += " ";
            text += std::string(pData->GetId(i).CStr()) + "=" + pData->GetText(i).CStr() + ":" +
                    (pData->IsEnabled(i) ? "1" : "0") + (pData->IsNew(i) ? "1" : "0") +
                    (pData->IsUpdated(i) ? "1" : "0");
        }
        return text;
    }
    // Registers a mode that logs, makes "INGAME" current.
    void EnterIngame() {
        AddTestMode(m_pGame, "INGAME");
        // The request only makes the mode pending; SwitchGameMode then serves it. Without the
        // second step "INGAME" would not be current and Requested would still report it.
        m_pGame->RequestGameMode(CRntString("INGAME"));
        m_pGame->SwitchGameMode();
    }
    std::string Requested() {
        return m_pGame->IsGameModeChangePending() ? m_pGame->GetRequestedGameMode().CStr() : "<none>";
    }
    template <class T>
    T* Add(CEntity* pEntity, const char* pszKey) {
        T* pComponent = CreateComponent<T>(T::GetStaticType());
        EXPECT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        // The cache is refreshed after the component has been added, so that it takes in the new
        // component.
        pEntity->UpdateComponentCache();
        return pComponent;
    }
};

TEST_F(GuiMessageMenuFunctionsTest, MessagesTakeIdsInTurnAndUnknownStylesAnswerMinusOne) {
    EXPECT_EQ(Eval("GUI.ShowMessage('Hint', 'Before')"), "-1") << "no message manager before the main menu";
    CMessageManager& messages = Messages();
    // The container has to exist before the styles are added: a style whose object is not found is
    // not registered, as 'Nowhere' shows.
    Container("HintBox");
    Ok("GUI.AddMessageStyle('Hint', 'HintBox', {Time = 0}) GUI.AddMessageStyle('Whole', '[Root]', {})"
       "GUI.AddMessageStyle('Nowhere', 'NoBox', {})");
    ASSERT_NE(messages.FindStyle("Hint"), nullptr);
    EXPECT_EQ(messages.FindStyle("Whole"), nullptr) << "the root is no style's object";
    EXPECT_EQ(messages.FindStyle("Nowhere"), nullptr);
    EXPECT_EQ(Eval("GUI.ShowMessage('NoStyle', 'Lost')"), "-1");
    // -1 is what a failed ShowMessage returns, so a script may pass it straight on; hiding it must
    // run without an error.
    Ok("GUI.HideMessage(-1)");
    Ok("first = GUI.ShowMessage('Hint', 'One', {Priority = 1}) second = GUI.ShowMessage('Hint', 'Two', 5)");
    // Only the difference is checked, so the test does not depend on the number at which the ids
    // start.
    EXPECT_EQ(Eval("second - first"), "1");
    // The two failed calls queued nothing: just 'One' and 'Two' are counted.
    ASSERT_EQ(messages.GetQueueLength(), 2);
    const GUI::SMessage* pSecond = messages.FindMessage(std::stoi(Eval("second")));
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pSecond->m_pInfo->m_pProps, nullptr) << "a third argument that is no table: an empty set";
    EXPECT_EQ(pSecond->m_pInfo->m_pProps->GetCount(), 0);
    Ok("GUI.HideMessage(first)");
    EXPECT_EQ(messages.GetQueueLength(), 1);
    EXPECT_EQ(messages.GetShownId(), pSecond->m_iId);
}

TEST_F(GuiMessageMenuFunctionsTest, AcceptingFlushingAndDisablingTheMessages) {
    CMessageManager& messages = Messages();
    GUI::CDisplayObjectContainer* pBox = Container("DialogBox");
    // The callback appends the Tag of the accepted message's props, so the text shows which
    // messages were accepted and in what order.
    Ok("accepted = '' dialogs = {OnAccept = function(obj, props) accepted = accepted .. props.Tag end}");
    // The style takes the display object itself here instead of its name, and the callback as a
    // dotted path to a function in a script table.
    Ok("GUI.AddMessageStyle('Dialog', GUI.GetDisplayObject('DialogBox'), {OnAccept = 'dialogs.OnAccept'})");
    Ok("GUI.ShowMessage('Dialog', 'One', {Tag = 'A'}) GUI.ShowMessage('Dialog', 'Two', {Tag = 'B'})");
    Ok("GUI.OnAcceptActiveMessage()");
    EXPECT_EQ(Eval("accepted"), "B") << "new messages first: the second is shown";
    EXPECT_EQ(messages.GetQueueLength(), 1);

    Ok("GUI.SetMessageManagerEnabled(false, 'extra')");
    EXPECT_FALSE(messages.IsEnabled());
    EXPECT_FALSE(pBox->GetLocal().m_bEnabled) << "the shown message is suspended";
    // Enabling the box by hand makes a second suspension visible: if the repeated call did the
    // work again, the box would be disabled once more.
    pBox->SetEnabled(true);
    Ok("GUI.SetMessageManagerEnabled(false)");
    EXPECT_TRUE(pBox->GetLocal().m_bEnabled) << "the same value again suspends nothing";
    Ok("GUI.SetMessageManagerEnabled(true)");
    EXPECT_TRUE(messages.IsEnabled());
    EXPECT_EQ(messages.GetSuspendedId(), -1);

    // 'One' is still queued from before and 'Three' is now shown. The flush with true accepts
    // 'Three', turning "B" into "BC", and drops 'One' without its callback, so no "A" appears.
    Ok("GUI.ShowMessage('Dialog', 'Three', {Tag = 'C'}) GUI.FlushMessages(true)");
    EXPECT_EQ(Eval("accepted"), "BC") << "only the shown message is accepted";
    EXPECT_EQ(messages.GetQueueLength(), 0);
    // With the queue empty, both calls must still run without an error and have nothing to accept.
    Ok("GUI.FlushMessages(true) GUI.OnAcceptActiveMessage()");
}

TEST_F(GuiMessageMenuFunctionsTest, EntryFlagsAndValuesMarkTheListOnAChange) {
    CList* pList = MenuList();
    struct SCase {
        const char* pszCall;
        const char* pszEntries;
        bool bMarked;
    };
    // The rows build on each other, so their order matters: each expected text holds the changes
    // of the rows before. Repeating a flag that is already set leaves no mark. In the 'Cee' row c
    // goes from 101 to 011, because the call sets enabled and new but keeps updated. For the
    // unknown id 'x' the flag call leaves no mark, while SetMenuListValue marks the list although
    // no entry changes.
    const SCase aCases[] = {
        {"GUI.SetMenuListNewFlag('Menu', 'B', true)", "a=A:100 b=B:110 c=C:100", true},
        {"GUI.SetMenuListNewFlag('Menu', 'b', true)", "a=A:100 b=B:110 c=C:100", false},
        {"GUI.SetMenuListUpdatedFlag('Menu', 'c', true)", "a=A:100 b=B:110 c=C:101", true},
        {"GUI.SetMenuListUpdatedFlag('Menu', 'x', true)", "a=A:100 b=B:110 c=C:101", false},
        {"GUI.SetMenuListValueFlags('Menu', 'a', false, true, true)", "a=A:011 b=B:110 c=C:101", true},
        {"GUI.SetMenuListValueFlags('Menu', 'a', false, true, true)", "a=A:011 b=B:110 c=C:101", false},
        {"GUI.SetMenuListValue('Menu', 'c', 'Cee', false, true)", "a=A:011 b=B:110 c=Cee:011", true},
        {"GUI.SetMenuListValue('Menu', 'x', 'Ex', true, true)", "a=A:011 b=B:110 c=Cee:011", true},
        {"GUI.SetMenuListValue('[Root]', 'a', 'Root', true, true)", "a=A:011 b=B:110 c=Cee:011", false},
    };
    for (const SCase& c : aCases) {
        pList->RefreshItemValues();  // the renderers take the marks
        // Checked before the call, so that a mark found afterwards can only come from this row.
        ASSERT_FALSE(pList->AreValuesToRefresh()) << c.pszCall;
        Ok(c.pszCall);
        EXPECT_EQ(Entries(pList), c.pszEntries) << c.pszCall;
        EXPECT_EQ(pList->AreValuesToRefresh(), c.bMarked) << c.pszCall;
    }
}

TEST_F(GuiMessageMenuFunctionsTest, SetMenuListValuesBuildsTheDataSet) {
    CList* pList = MenuList();
    struct SCase {
        // The tables are ids, texts, enabled, new and updated flags; the last boolean asks for
        // sorting.
        const char* pszArguments;
        const char* pszEntries;
    };
    // Unsorted, ids and texts must be equal in number: three ids with two texts leave the old set
    // in place. The flag tables then limit the entries: two enabled flags for three ids give x and
    // y only, and empty new and updated tables give an empty set.
    const SCase aCases[] = {
        {"{'x', 'y', 'z'}, {'X', 'Y'}, {true, true, true}, {}, {}, false", "a=A:100 b=B:100 c=C:100"},
        {"{'x', 'y', 'z'}, {'X', 'Y', 'Z'}, {true, false}, {true, false, true}, {false, true, false}, false",
         "x=X:110 y=Y:001"},
        {"{'x', 'y', 'z'}, {'X', 'Y', 'Z'}, {true, true, true}, {}, {}, false", ""},
        {"{'b1', 'A2', 'a1'}, {'V', 'W', 'V'}, {true, true, false}, {true, true, true}, {true, true, true}, true",
         "a1=V:000 A2=W:100 b1=V:100"},
        {"{'Ab', 'ab', 'b'}, {'Z', 'Z', 'A'}, {true, false, true}, {}, {}, true", "ab=Z:000 Ab=Z:100 b=A:100"},
    };
    // The sorted rows follow other rules. Entries are ordered by id without regard to case, giving
    // a1, A2, b1, where a case-sensitive order would put A2 first. The new and updated tables are
    // not used: given as true they still read 0, and left empty they do not shorten the list. Of
    // 'Ab' and 'ab', equal without case, 'ab' comes out first although it was given second.
    for (const SCase& c : aCases) {
        Ok(std::string("GUI.SetMenuListValues('Menu', ") + c.pszArguments + ")");
        EXPECT_EQ(Entries(pList), c.pszEntries) << c.pszArguments;
    }
    EXPECT_THAT(Run("GUI.SetMenuListValues('Menu', {}, {}, {}, {}, {})"), ::testing::HasSubstr("boolean expected"));
    Ok("GUI.SetMenuListValues('Menu', {'x'}, {'X'}, {true}, {}, {}, false, 'extra')");
    // Still the result of the last row: neither the call lacking its boolean nor the one with an
    // argument too many has replaced the data set.
    EXPECT_EQ(Entries(pList), "ab=Z:000 Ab=Z:100 b=A:100");
    Ok("GUI.SetMenuListValues('[Root]', {'x'}, {'X'}, {true}, {}, {}, false)");
}

TEST_F(GuiMessageMenuFunctionsTest, TheItemSelectedCallbackIsReplacedOnlyByAFunction) {
    CList* pList = MenuList();
    Ok("GUI.SetListOnItemSelectedCallback('Menu', function() end)");
    // The pointer is kept to show that a later call with a string leaves the very same function in
    // place.
    ILuaFunction* pFirst = pList->GetOnItemSelectedCallback();
    ASSERT_NE(pFirst, nullptr);
    Ok("GUI.SetListOnItemSelectedCallback('Menu', 'NotAFunction')");
    EXPECT_EQ(pList->GetOnItemSelectedCallback(), pFirst);
    Ok("GUI.SetListOnItemSelectedCallback('Menu', function() end)");
    EXPECT_NE(pList->GetOnItemSelectedCallback(), nullptr);
}

TEST_F(GuiMessageMenuFunctionsTest, TheIngameMenuOpensAndClosesFromItsModes) {
    Ok("GUI.SetIngameMenuModeEnabled(true) GUI.OpenIngameMenuMode('OnLeave') GUI.CloseIngameMenuMode()");
    EXPECT_EQ(Requested(), "<none>") << "no mode yet";
    auto* pMenu = base::mem::New<CIngameMenuMode>(base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(m_pGame->AddGameMode(pMenu, false));
    EnterIngame();

    Ok("cancelled = 0 guicallbacks = {OnCancelIngameMenuMode = function() cancelled = cancelled + 1 end}");
    Ok("GUI.SetIngameMenuModeEnabled(true)");
    // The mode is requested but never switched to in this test, so closing meets a request that is
    // still waiting.
    EXPECT_EQ(Requested(), "INGAME_MENU");
    Ok("GUI.CloseIngameMenuMode()");
    EXPECT_EQ(Requested(), "<none>") << "the request not yet served is cancelled";
    EXPECT_EQ(Eval("cancelled"), "1");
    Ok("GUI.CloseIngameMenuMode() GUI.SetIngameMenuModeEnabled(false)");
    EXPECT_EQ(Eval("cancelled"), "1") << "nothing pending: nothing to cancel";
    EXPECT_EQ(Requested(), "<none>");

    Ok("GUI.OpenIngameMenuMode('menus.OnLeave')");
    EXPECT_EQ(Requested(), "INGAME_MENU");
    EXPECT_STREQ(pMenu->GetClosingCallback().CStr(), "menus.OnLeave");
}

TEST_F(GuiMessageMenuFunctionsTest, TheMenuResetsNeedTheirModes) {
    // Neither mode has been added, so both calls must run through without an error and build
    // nothing under the root.
    Ok("GUI.ResetMainMenuGUI('gui/scripts/menu_root.lua', '') GUI.ResetIngameMenuGUI('a.lua', 'b.lua')");
    EXPECT_EQ(Root()->GetChildren().GetCount(), 0u);
}

TEST_F(GuiMessageMenuFunctionsTest, TheHudButtonsReachThePlayersMagicWeaponsAndScriptWaits) {
    Ok("GUI.OnMagicButtonActivated('light') GUI.OnSecondaryWeaponButtonActivated('weapona')");  // no player
    // select('#', ...) counts the returned values, which tells no value at all from a returned
    // nil.
    EXPECT_EQ(Eval("select('#', GUI.OnSecondaryWeaponButtonActivated('weapona'))"), "0");
    CEntity* pHero = MakeScripted("Hero");  // script waits call script functions
    auto* pInput = Add<CInputComponent>(pHero, "INPUT");
    auto* pAttack = Add<CNotingPlayerAttack>(pHero, "ATTACK");
    m_pGame->MarkAsPlayer(pHero);
    Ok("waits = '' hud = {OnPressed = function() waits = waits .. '+' end}");

    struct SCase {
        int32_t iActive;
        const char* pszWeapon;
        uint32_t uMask;
        const char* pszSelected;
        const char* pszWaits;
    };
    // Selecting a weapon and ending a script wait are separate effects. With index 0 active,
    // 'weapona' selects nothing but still triggers the wait on 64. With index 1 active and the
    // wait on 128, 'weapona' selects index 0 and the wait stays silent. 'WeaponB' is found despite
    // its capitals, and the unknown 'weaponc' does neither, even with both bits in the mask.
    const SCase aCases[] = {
        {-1, "weapona", 64, "0", "+"}, {0, "weapona", 64, "", "+"},      {0, "WeaponB", 128, "1", "+"},
        {1, "weapona", 128, "0", ""},  {0, "weaponc", 64 | 128, "", ""},
    };
    for (const SCase& c : aCases) {
        pAttack->ForceActive(c.iActive);
        // Notes and waits are emptied for each row, so an expected empty text means that this very
        // call did nothing.
        pAttack->m_sSelected.clear();
        pInput->SetCallback(CInputComponent::E_CALLBACK_TRIGGERED, "hud.OnPressed", c.uMask, false);
        Ok("waits = ''");
        Ok(std::string("GUI.OnSecondaryWeaponButtonActivated('") + c.pszWeapon + "')");
        EXPECT_EQ(pAttack->m_sSelected, c.pszSelected) << c.pszWeapon;
        EXPECT_EQ(Eval("waits"), c.pszWaits) << c.pszWeapon;
    }

    // Magic needs its component too; the texts compare without case.
    auto* pMagic = Add<CNotingMagic>(pHero, "MAGIC");
    pMagic->BindSiblings();
    // One function writes 'ok' and the other 'no', so the text shows which of the two was called.
    Ok("changes = '' Sound = {OnMagicChanged = function() changes = changes .. 'ok' end,"
       " OnMagicChangeFailure = function() changes = changes .. 'no' end}");
    for (const auto& c : {std::pair<const char*, uint32_t>{"LIGHT", 512u}, {"Dark", 1024u}}) {
        pInput->SetCallback(CInputComponent::E_CALLBACK_TRIGGERED, "hud.OnPressed", c.second, false);
        Ok("waits = '' changes = ''");
        Ok(std::string("GUI.OnMagicButtonActivated('") + c.first + "')");
        // The wait is triggered even though the change of power fails, so a script can wait for
        // the button itself.
        EXPECT_EQ(Eval("waits"), "+") << c.first;
        EXPECT_EQ(Eval("changes"), "no") << c.first << ": a power not obtained fails to change";
    }
    // An unknown power name reaches neither the wait nor the sound functions; joining both texts
    // checks the two at once.
    Ok("waits = '' changes = '' GUI.OnMagicButtonActivated('fire')");
    EXPECT_EQ(Eval("waits .. changes"), "");
}

}  // namespace
