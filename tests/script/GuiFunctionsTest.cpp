// The "GUI" library's display-object, property, stage and switch functions,
// and its bindings, event handlers, focus and drag and drop, called from
// scripts on the real GUI manager.
#include <gmock/gmock.h>

#include <string>

#include "base/global/RntString.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/Binding.h"
#include "gui/core/EventHandlerTable.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Layout.h"
#include "gui/core/Stage.h"
#include "script/gui/GuiLibrary.h"
#include "tests/script/GuiScriptTestSupport.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::CGUIManager;
using ::testing::HasSubstr;

namespace {

class GuiFunctionsTest : public GuiScriptTest {
protected:
    // The instance is used without a null check, so call this only while the GUI manager exists.
    CGUIManager& Gui() { return *CGUIManager::GetInstance(); }
    // A focusable container that takes the focus.
    CDisplayObjectContainer* Focusable(const char* pszName, CDisplayObjectContainer* pParent = nullptr) {
        // Without a parent the container goes directly under the root, so scripts find it by its
        // bare name.
        CDisplayObjectContainer* pObject = Container(pszName, pParent);
        pObject->SetFocusable(true);
        return pObject;
    }
};

// An object that answers "GetDragNDrop" with "CanDragNDrop" true.
class CDraggable : public CDisplayObjectContainer {
public:
    void HandleEvent(GUI::SGUIEvent& event) override {
        // The answer is written into the event's own properties, where the sender can read it once
        // the event has been handled.
        if (event.m_iType == GUI::E_GUI_EVENT_GET_DRAG_N_DROP)
            event.GetProps()->SetBool(CRntString("CanDragNDrop"), true);
        // Every event goes on to the base class, the answered one included, so the object
        // otherwise behaves like a plain container.
        CDisplayObjectContainer::HandleEvent(event);
    }
};

TEST_F(GuiFunctionsTest, TheTableHoldsEveryFamilysFunctions) {
    // The number covers the whole table, so it has to change with each function added or removed.
    EXPECT_EQ(GetGuiScriptFunctionCount(), 71);
    EXPECT_EQ(Eval("type(GUI.CreateDisplayObject)"), "function");
    EXPECT_EQ(Eval("type(GUI.HACK_SetMinimapSelectorFocusEnabled)"), "function");
}

TEST_F(GuiFunctionsTest, ObjectArgumentsArePathsOrHandles) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    Label("Caption", pPanel);
    Label("Note");
    struct SCase {
        const char* pszExpression;
        const char* pszExpected;
    };
    // Parentheses cut a Lua call down to exactly one value, so a lookup that returns nothing shows
    // up as nil. The two select('#') rows show that there really is no value, not a returned nil.
    // The last row also shows that an extra argument makes the lookup give nothing, even for an
    // existing object.
    const SCase aCases[] = {
        {"GUI.GetDisplayObject('[rOOt]').Path", "Root"},
        {"GUI.GetDisplayObject('panel.caption').Path", "Root.Panel.Caption"},
        {"(GUI.GetDisplayObject('Note.Caption'))", "nil"},
        {"(GUI.GetDisplayObject('Panel.Missing'))", "nil"},
        {"select('#', GUI.GetDisplayObject('Nowhere'))", "0"},
        {"select('#', GUI.GetDisplayObject('Panel', 'extra'))", "0"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Eval(c.pszExpression), c.pszExpected) << c.pszExpression;
    // A number names nothing and raises nothing; another userdata type raises.
    Ok("GUI.SetProperties(5, {Visible = false})");
    EXPECT_TRUE(pPanel->GetLocal().m_bVisible);
    EXPECT_THAT(Run("GUI.SetProperties(V3D(0, 0, 0), {})"), HasSubstr("__DisplayObjectType expected"));
    // A handle from GetDisplayObject works wherever a path does, and here it changes the same
    // panel that the number 5 left alone.
    Ok("GUI.SetProperties(GUI.GetDisplayObject('Panel'), {Visible = false})");
    EXPECT_FALSE(pPanel->GetLocal().m_bVisible);
}

TEST_F(GuiFunctionsTest, CreateDisplayObjectAddsToAContainerOrLeavesTheObjectWithoutParent) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    Label("Caption", pPanel);
    // The property table is applied as part of the creation, so X and Visible already hold their
    // values when the call returns.
    Ok("box = GUI.CreateDisplayObject('[ROOT]', 'Box', 'CDisplayObjectContainer', {X = 0.5, Visible = false})");
    CDisplayObject* pBox = Root()->FindChild(CRntString("Box"));
    ASSERT_NE(pBox, nullptr);
    EXPECT_FLOAT_EQ(pBox->GetLocal().m_transform.m_fX, 0.5f);
    EXPECT_FALSE(pBox->GetLocal().m_bVisible);
    EXPECT_EQ(Eval("box.Path"), "Root.Box");
    // A second child of a name (letter case ignored): a new object without parent, the old child stays.
    Ok("twin = GUI.CreateDisplayObject('Panel', 'CAPTION', 'CLabel', {})");
    // An object without a parent gives an empty text for Parent, not nil.
    EXPECT_EQ(Eval("twin.Parent"), "");
    EXPECT_EQ(pPanel->GetNumChildren(), 1);
    // The path still leads to the first child, so the second object can be reached only through
    // the handle in "twin".
    EXPECT_EQ(Eval("GUI.GetDisplayObject('Panel.Caption') == twin"), "false");
    // A parent that is no container: the object is made without parent.
    Ok("loose = GUI.CreateDisplayObject('Panel.Caption', 'Inner', 'CLabel', {})");
    EXPECT_EQ(Eval("loose.Parent"), "");
    // The object made without any parent.
    Ok("free = GUI.CreateDisplayObjectEx('Free', 'CDisplayObjectContainer', {})");
    EXPECT_EQ(Eval("free.Path"), "Free");
    // No container holds these three objects, so destroying the root would not reach them. The
    // test has to destroy them through their handles.
    Ok("GUI.DestroyDisplayObject(twin) GUI.DestroyDisplayObject(loose) GUI.DestroyDisplayObject(free)");
}

TEST_F(GuiFunctionsTest, AnObjectDestroyedByTheEnabledEventOfItsJoiningIsNotHandedOut) {
    Container("Panel");
    // The new child's "Enabled" event passes through Panel, whose handler receives the child as
    // "o" and destroys it before CreateDisplayObject has returned. The call must then give no
    // value, since a handle would point to a dead object. The count is stored in "n" within the
    // same chunk, because repeating the call would create another child.
    Ok("GUI.AddLuaEventHandler('Panel', 'Enabled', function(o) GUI.DestroyDisplayObject(o) return false end) "
       "n = select('#', GUI.CreateDisplayObject('Panel', 'Kid', 'CDisplayObjectContainer', {}))");
    EXPECT_EQ(Eval("n"), "0");
    EXPECT_EQ(Eval("(GUI.GetDisplayObject('Panel.Kid'))"), "nil");
}

TEST_F(GuiFunctionsTest, CreateDisplayObjectMakesNothingForBadClassesOrArguments) {
    // CScriptComponent is a registered type. The calls that use it therefore fail because it is no
    // display object class, not because the name is unknown.
    ASSERT_NE(FindType(CRntString("CScriptComponent")), nullptr);
    const char* const aszCalls[] = {
        "GUI.CreateDisplayObject('[Root]', 'A', 'CScriptComponent', {})",
        "GUI.CreateDisplayObject('[Root]', 'A', 'NoSuchClass', {})",
        "GUI.CreateDisplayObject('[Root]', 'A', 'CLabel')",
        "GUI.CreateDisplayObject('[Root]', 'A', 'CLabel', {}, 1)",
        "GUI.CreateDisplayObject('Nowhere', 'A', 'CLabel', {})",
        "GUI.CreateDisplayObjectEx('A', 'CScriptComponent', {})",
        "GUI.CreateDisplayObjectEx('A', 'CLabel')",
    };
    for (const char* pszCall : aszCalls) {
        EXPECT_EQ(Eval(std::string("select('#', ") + pszCall + ")"), "0") << pszCall;
        // Checked after every call, so that an object left under the root by a failed creation
        // shows up at the call that left it.
        EXPECT_EQ(Root()->GetNumChildren(), 0) << pszCall;
    }
    // Arguments of the wrong type raise an error, unlike the cases above: here a nil class name,
    // then a property table whose key is itself a table.
    EXPECT_THAT(Run("GUI.CreateDisplayObject('[Root]', 'A', nil, {})"), HasSubstr("string expected"));
    EXPECT_THAT(Run("GUI.CreateDisplayObject('[Root]', 'A', 'CLabel', {[{}] = 1})"), HasSubstr("string expected"));
}

// The component name "Badge" leads to gui/scripts/badge.lua, and the Create function there
// receives the instance name and the properties. The script defines Badge.Create without making
// the table Badge, so that table must exist before the script runs.
TEST_F(GuiFunctionsTest, CreateCompInstanceExTakesTheObjectThatCreateReturns) {
    // The file store holds the names as the library manager asks for them: in lower case.
    m_gui.AddScript("gui/scripts/badge.lua",
                    "function Badge.Create(name, props) "
                    "return GUI.CreateDisplayObject('[Root]', name, 'CDisplayObjectContainer', props) end");
    m_gui.AddScript("gui/scripts/broken.lua", "function Broken.Create() error('no badge') end");
    m_gui.AddScript("gui/scripts/number.lua", "function Number.Create() return 5 end");
    EXPECT_EQ(Eval("GUI.CreateCompInstanceEx('Badge01', 'Badge', {Visible = false}).Path"), "Root.Badge01");
    CDisplayObject* pBadge = Root()->FindChild(CRntString("Badge01"));
    ASSERT_NE(pBadge, nullptr);
    EXPECT_FALSE(pBadge->GetLocal().m_bVisible);
    // These are three ways to fail: Create raises an error, Create returns something that is no
    // display object, and the component has no script. Each gives the caller no value and no
    // error.
    for (const char* pszComponent : {"Broken", "Number", "Missing"})
        EXPECT_EQ(Eval(std::string("select('#', GUI.CreateCompInstanceEx('X', '") + pszComponent + "', {}))"), "0")
            << pszComponent;
}

TEST_F(GuiFunctionsTest, DestroyDisplayObjectUnlinksAndDeletesButKeepsTheRoot) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    Label("Caption", pPanel);
    // The handle is taken while the label lives. Destroying the panel takes its child along, and
    // the script then still holds a handle to a dead object.
    Ok("caption = GUI.GetDisplayObject('Panel.Caption') GUI.DestroyDisplayObject('Panel')");
    EXPECT_EQ(Root()->GetNumChildren(), 0);
    // Reading a property through a dead handle gives nil and raises no error.
    EXPECT_EQ(Eval("caption.Visible"), "nil");
    // The root stays: the GUI manager holds it.
    Container("Other");
    // The pointer is kept to show that the same root survives, not a new one made in its place.
    // Both ways of naming it are tried, by path and by handle, and its child stays too.
    CDisplayObjectContainer* pRoot = Root();
    Ok("GUI.DestroyDisplayObject('[Root]') GUI.DestroyDisplayObject(GUI.GetDisplayObject('[root]'))");
    EXPECT_EQ(Root(), pRoot);
    EXPECT_EQ(Eval("GUI.GetDisplayObject('Other').Path"), "Root.Other");
}

TEST_F(GuiFunctionsTest, HierarchyPropertiesReachDescendantsByPath) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    CDisplayObjectContainer* pBox = Container("Box", pPanel);
    GUI::CLabel* pLabel = Label("Label", pBox);
    // In a key, the part before ":" is a path starting at Panel and the part after it is the
    // property. A key without ":" belongs to Panel itself. The key ":Visible" must not override
    // the plain "Visible": Panel ends hidden, and Box stays visible.
    Ok("GUI.SetHierarchyProperties('Panel', {['Box.Label:Text'] = 'Hi', Visible = false, [':Visible'] = true})");
    EXPECT_STREQ(pLabel->GetText().CStr(), "Hi");
    EXPECT_FALSE(pPanel->GetLocal().m_bVisible);
    EXPECT_TRUE(pBox->GetLocal().m_bVisible);
    // On an object that is no container the whole table goes to the object.
    Ok("GUI.SetHierarchyProperties('Panel.Box.Label', {Visible = false})");
    EXPECT_FALSE(pLabel->GetLocal().m_bVisible);
}

TEST_F(GuiFunctionsTest, LayoutsAndLabelTexts) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    GUI::CLabel* pLabel = Label("Caption", pPanel);
    Ok("GUI.SetLayout('Panel', 'CVerticalLayout', {})");
    ASSERT_NE(pPanel->GetLayout(), nullptr);
    EXPECT_TRUE(CTypedObject::IsA(pPanel->GetLayout(), FindType(CRntString("CVerticalLayout"))));
    // An unknown layout class does not keep the old layout. The container is left with none.
    Ok("GUI.SetLayout('Panel', 'NoSuchLayout', {})");
    EXPECT_EQ(pPanel->GetLayout(), nullptr);
    // Not a container: nothing.
    Ok("GUI.SetLayout('Panel.Caption', 'CVerticalLayout', {})");
    // The second call names a container, which is no label, and passes without effect or error.
    Ok("GUI.SetLabelText('Panel.Caption', 'Hello') GUI.SetLabelText('Panel', 'Ignored')");
    EXPECT_STREQ(pLabel->GetText().CStr(), "Hello");
    // The redraw happens within the call, so the label is no longer marked as waiting for one when
    // it returns.
    Ok("GUI.ForceRedraw()");
    EXPECT_FALSE(pLabel->IsRedrawDirty());
}

TEST_F(GuiFunctionsTest, SetStageEnabledAppliesBlendAndCameraOnlyOnAChange) {
    GUI::CStage* pUp = Gui().FindStage("Up");
    ASSERT_NE(pUp, nullptr);
    // The stage must start disabled, or the first call below would be no change and would not set
    // the camera.
    ASSERT_FALSE(pUp->IsEnabled());
    CEngine* pEngine = CEngine::GetInstance();
    Ok("GUI.SetStageEnabled('Up', true)");
    EXPECT_TRUE(pUp->IsEnabled());
    EXPECT_TRUE(pEngine->IsActiveCamera(pUp->GetCamera(), pUp->GetSceneSlot()));
    // Takes the stage's camera away without the stage taking part. The stage is already enabled,
    // so the next call is no change and must not bring the camera back; a function that set it on
    // every call would fail the check that follows.
    pEngine->SetActiveCamera(nullptr, pUp->GetSceneSlot());
    Ok("GUI.SetStageEnabled('Up', true) GUI.SetStageEnabled('NoStage', true)");
    EXPECT_FALSE(pEngine->IsActiveCamera(pUp->GetCamera(), pUp->GetSceneSlot()));
    // The name is found in any letter case: "up" disables the stage called "Up".
    Ok("GUI.SetStageEnabled('up', false)");
    EXPECT_FALSE(pUp->IsEnabled());
}

TEST_F(GuiFunctionsTest, SwitchesOfInputEditModeAndDebugSelection) {
    Container("Panel");
    Ok("GUI.FlushInput() GUI.SetEditMode(true) GUI.SetIgnoreInput(true) GUI.SetDebugSelectedDisplayObject('Panel')");
    EXPECT_TRUE(Gui().IsSkippingInput());
    EXPECT_TRUE(Gui().IsEditMode());
    EXPECT_EQ(Eval("GUI.GetDebugSelectedDisplayObject() == GUI.GetDisplayObject('Panel')"), "true");
    EXPECT_EQ(Eval("GUI.AreAcceptCancelButtonsInverted()"), "false");
    // A missing argument raises an error and is not taken as false.
    EXPECT_THAT(Run("GUI.SetIgnoreInput()"), HasSubstr("boolean expected"));
    Ok("GUI.Log() GUI.LogDisplayObjects() GUI.LogSprite2DPools()");
    Ok("GUI.DestroyDisplayObject('Panel')");
    // Destroying the selected object also ends the selection, so no handle to a dead object is
    // given out.
    EXPECT_EQ(Eval("select('#', GUI.GetDebugSelectedDisplayObject())"), "0");
}

TEST_F(GuiFunctionsTest, BindKeepsTheFirstOfANameAndBindsAgainAfterUnbind) {
    // The two names differ only in letter case and so count as one. The second call is dropped
    // whole: the period is the default 0.25 and not its 2, and the letter "S" of the first is kept
    // as "s".
    Ok("GUI.Bind('Life', 'S', 'Blackboard:Hero->Life', 'LuaCallback:OnLife') "
       "GUI.Bind('life', 's', 'Blackboard:Hero->Other', 'LuaCallback:OnOther', 2)");
    ASSERT_EQ(Gui().GetBindingCount(), 1);
    EXPECT_EQ(Gui().FindBinding("Life")->GetValueLetter(), 's');
    EXPECT_FLOAT_EQ(Gui().FindBinding("Life")->GetPeriod(), 0.25f);
    // Once the name is free, the call that was ignored before takes effect, and the period becomes
    // 2.
    Ok("GUI.Unbind('LIFE') GUI.Bind('Life', 's', 'Blackboard:Hero->Other', 'LuaCallback:OnOther', 2)");
    ASSERT_EQ(Gui().GetBindingCount(), 1);
    EXPECT_FLOAT_EQ(Gui().FindBinding("Life")->GetPeriod(), 2.0f);
    // "F" is the float type; a fifth argument that is no number keeps the default period.
    Ok("GUI.Bind('Speed', 'F', 'CompMsg:Hero', 'LuaCallback:OnSpeed', 'fast')");
    ASSERT_NE(Gui().FindBinding("Speed"), nullptr);
    // The letter is stored in lower case, so "F" reads back as "f".
    EXPECT_EQ(Gui().FindBinding("Speed")->GetValueLetter(), 'f');
    EXPECT_FLOAT_EQ(Gui().FindBinding("Speed")->GetPeriod(), 0.25f);
    // A binding text without ":" makes no binding.
    Ok("GUI.Bind('Bad', 's', 'Blackboard', 'LuaCallback:OnBad') GUI.ForceRefreshBinding('Life')");
    EXPECT_EQ(Gui().FindBinding("Bad"), nullptr);
}

// Handlers on a button inside a panel; each notes its name in "seen".
class GuiHandlerTest : public GuiFunctionsTest {
protected:
    void SetUp() override {
        GuiFunctionsTest::SetUp();
        m_pPanel = Container("Panel");
        m_pButton = Container("Button", m_pPanel);
        // Note returns a handler that adds its name to "seen" and gives the fixed answer, which
        // decides whether the event goes on. "seen" is a global looked up at each run, so a test
        // can assign a new table and handlers added earlier write to that one. Seen joins the
        // names in the order in which the handlers ran.
        Ok("seen = {} function Note(name, answer) "
           "return function(o, n, p) seen[#seen + 1] = name return answer end end "
           "function Seen() return table.concat(seen, ',') end");
    }
    // Both pointers are valid only until a script destroys the objects. A test that builds the
    // panel again must set them again.
    CDisplayObjectContainer* m_pPanel = nullptr;
    CDisplayObjectContainer* m_pButton = nullptr;
};

TEST_F(GuiHandlerTest, ANilAnswerStopsTheEventAndFalseLetsItGoOn) {
    // The newest connection of an object runs first. "second" therefore runs before "first", and
    // its nil answer stops the event, so neither "first" nor the handler of the panel sees it.
    Ok("GUI.AddLuaEventHandler('Panel', 'Activated', Note('panel', false)) "
       "GUI.AddLuaEventHandler('Panel.Button', 'Activated', Note('first', false)) "
       "GUI.AddLuaEventHandler('Panel.Button', 'Activated', Note('second', nil)) "
       "GUI.DispatchEvent('Panel.Button', 'Activated', {})");
    EXPECT_EQ(Eval("Seen()"), "second");
    Ok("seen = {} GUI.AddLuaEventHandler('Panel.Button', 'Activated', Note('third', false)) "
       "GUI.DispatchEvent('Panel.Button', 'activated', {})");
    // "third" was added last and runs first. Its false lets the event go on to "second", which
    // stops it again. The event name was given in lower case and still found its handlers.
    EXPECT_EQ(Eval("Seen()"), "third,second");
    // Every answer whose number is 0 goes on; any other number stops.
    Ok("seen = {} GUI.AddLuaEventHandler('Panel', 'Cancel', Note('panel', 0)) "
       "GUI.AddLuaEventHandler('Panel.Button', 'Cancel', Note('text', 'go')) "
       "GUI.AddLuaEventHandler('Panel.Button', 'Cancel', Note('one', true)) "
       "GUI.DispatchEvent('Panel.Button', 'Cancel', {})");
    // Here true does not stop the event. Neither true nor the text "go" converts to a number, so
    // both count as 0, and the event climbs on to the panel.
    EXPECT_EQ(Eval("Seen()"), "one,text,panel");
    Ok("seen = {} GUI.AddLuaEventHandler('Panel.Button', 'Cancel', Note('stop', 1)) "
       "GUI.DispatchEvent('Panel.Button', 'Cancel', {})");
    // The newest handler answers 1, so the three older ones do not run.
    EXPECT_EQ(Eval("Seen()"), "stop");
}

TEST_F(GuiHandlerTest, AHandlerSeesTheTargetTheNameAndTheProperties) {
    // The handler sits on Panel but the event is sent to the button, so "o" is the target and not
    // the handler's holder. The name arrives as "Selected" although it was dispatched as
    // "selected".
    Ok("GUI.AddLuaEventHandler('Panel', 'Selected', function(o, n, p) "
       "got = tostring(o == GUI.GetDisplayObject('Panel.Button')) .. ',' .. n .. ',' .. p.Key .. ',' .. p.fSpeed "
       "return false end) "
       "GUI.DispatchEvent(GUI.GetDisplayObject('Panel.Button'), 'selected', {Key = 'v', fSpeed = 2})");
    EXPECT_EQ(Eval("got"), "true,Selected,v,2");
    // An unknown name connects but never runs, and dispatches nothing.
    Ok("GUI.AddLuaEventHandler('Panel', 'NoEvent', Note('never', false)) "
       "GUI.DispatchEvent('Panel', 'NoEvent', {})");
    EXPECT_EQ(Eval("Seen()"), "");
    // Without a function or an object nothing is added.
    Ok("GUI.AddLuaEventHandler('Panel', 'Cancel', 'Note') GUI.AddLuaEventHandler('Nowhere', 'Cancel', Note('x'))");
    // The panel has a handler table because of its "Selected" handler, so the table must be there.
    // What must be absent is a connection for Cancel.
    ASSERT_NE(m_pPanel->GetEventHandlers(), nullptr);
    EXPECT_EQ(m_pPanel->GetEventHandlers()->FindConnections(GUI::E_GUI_EVENT_CANCEL), nullptr);
}

TEST_F(GuiHandlerTest, ACaptureHandlerRunsForADescendantsEventNotItsOwn) {
    // The fifth argument makes this a capture handler, and the nil before it leaves the owner
    // open. For the panel's own event it stays silent.
    Ok("GUI.AddLuaEventHandler('Panel', 'Activated', Note('capture', false), nil, true) "
       "GUI.DispatchEvent('Panel', 'Activated', {})");
    EXPECT_EQ(Eval("Seen()"), "");
    Ok("GUI.DispatchEvent('Panel.Button', 'Activated', {})");
    EXPECT_EQ(Eval("Seen()"), "capture");
}

TEST_F(GuiHandlerTest, AHandlerRunsOnlyWhileItsOwnerLives) {
    Container("Owner");
    // The fourth argument names the owner, which need not be on the event's path. Two events are
    // sent with the owner's end between them, and "owned" is noted only for the first.
    Ok("GUI.AddLuaEventHandler('Panel.Button', 'Activated', Note('owned', false), 'Owner') "
       "GUI.DispatchEvent('Panel.Button', 'Activated', {}) GUI.DestroyDisplayObject('Owner') "
       "GUI.DispatchEvent('Panel.Button', 'Activated', {})");
    EXPECT_EQ(Eval("Seen()"), "owned");
}

// Handlers that destroy objects of the event's path while it passes: the
// dispatch goes on only over what lives (the sanitizer build checks the memory).
TEST_F(GuiHandlerTest, ObjectsDestroyedByHandlersLeaveTheDispatchOnLiveObjects) {
    struct SCase {
        const char* pszSetup;
        const char* pszSeen;
    };
    const SCase aCases[] = {
        // The target destroys itself; its older connection and the bubbling path miss the event.
        {"GUI.AddLuaEventHandler('Panel.Button', 'Activated', Note('older', false)) "
         "GUI.AddLuaEventHandler('Panel.Button', 'Activated', function(o) Note('self', false)() "
         "GUI.DestroyDisplayObject(o) return false end)",
         "self"},
        // The target destroys its parent, which takes the target with it.
        {"GUI.AddLuaEventHandler('Panel.Button', 'Activated', function() Note('parent', false)() "
         "GUI.DestroyDisplayObject('Panel') return false end)",
         "parent"},
        // A capture handler of the parent destroys the target.
        {"GUI.AddLuaEventHandler('Panel', 'Activated', function() Note('capture', false)() "
         "GUI.DestroyDisplayObject('Panel.Button') return false end, nil, true) "
         "GUI.AddLuaEventHandler('Panel.Button', 'Activated', Note('target', false))",
         "capture"},
        // A bubbling handler destroys its own holder; the root's handler still runs.
        {"GUI.AddLuaEventHandler('[Root]', 'Activated', Note('root', false)) "
         "GUI.AddLuaEventHandler('Panel', 'Activated', Note('older', false)) "
         "GUI.AddLuaEventHandler('Panel', 'Activated', function() Note('panel', false)() "
         "GUI.DestroyDisplayObject('Panel') return false end)",
         "panel"},
    };
    for (const SCase& c : aCases) {
        // From the second case on the panel is gone, so it is built anew together with its button.
        // The first case uses the pair made in SetUp.
        if (Root()->FindChild(CRntString("Panel")) == nullptr) {
            m_pPanel = Container("Panel");
            m_pButton = Container("Button", m_pPanel);
        }
        // The setup and the dispatch run as one chunk on an empty "seen", so the names noted
        // belong to this case alone.
        Ok(std::string("seen = {} ") + c.pszSetup + " GUI.DispatchEvent('Panel.Button', 'Activated', {})");
        EXPECT_EQ(Eval("Seen()"), c.pszSeen) << c.pszSetup;
        // Removes the handlers of this case along with the objects that hold them. A case may
        // already have destroyed the panel, and a path that names nothing raises no error.
        Ok("GUI.DestroyDisplayObject('Panel')");
    }
}

TEST_F(GuiFunctionsTest, AFocusedObjectDestroyedByItsUnselectedHandlerLeavesTheFocusChange) {
    Focusable("A");
    Focusable("B");
    // A gets its "Unselected" event in the middle of the change to B and destroys itself there.
    // The change must not touch A again and must still finish with B focused.
    Ok("GUI.SetFocused('A') GUI.AddLuaEventHandler('A', 'Unselected', function(o) "
       "GUI.DestroyDisplayObject(o) return false end) GUI.SetFocused('B')");
    EXPECT_EQ(Root()->FindChild(CRntString("A")), nullptr);
    EXPECT_EQ(Gui().GetFocused(), Root()->FindChild(CRntString("B")));
}

// The object to be focused is the parent of the focused one, and a handler of
// the old one's "Unselected" bubbling through it destroys it.
TEST_F(GuiFunctionsTest, AnObjectDestroyedBeforeItTakesTheFocusIsNotFocused) {
    CDisplayObjectContainer* pPanel = Focusable("Panel");
    Focusable("Inner", pPanel);
    // The handler on Panel receives Inner as "o", since Inner is the target, so it destroys Panel
    // by path. That takes Inner along, and both the old and the new object of the focus change are
    // gone. The focus must end as null and not keep a pointer to either.
    Ok("GUI.SetFocused('Panel.Inner') GUI.AddLuaEventHandler('Panel', 'Unselected', function(o) "
       "GUI.DestroyDisplayObject('Panel') return false end) GUI.SetFocused('Panel')");
    EXPECT_EQ(Root()->GetNumChildren(), 0);
    EXPECT_EQ(Gui().GetFocused(), nullptr);
}

TEST_F(GuiFunctionsTest, SetFocusedOnADisabledObjectClearsTheFocus) {
    CDisplayObjectContainer* pA = Focusable("A");
    CDisplayObjectContainer* pB = Focusable("B");
    pB->SetEnabled(false);
    Ok("GUI.SetFocused('A')");
    EXPECT_EQ(Gui().GetFocused(), pA);
    // The handler shows that A is told of its loss. The focus is taken away properly even though
    // the disabled B cannot receive it.
    Ok("left = false GUI.AddLuaEventHandler('A', 'Unselected', function() left = true return false end) "
       "GUI.SetFocused('B')");
    EXPECT_EQ(Gui().GetFocused(), nullptr);
    EXPECT_EQ(Eval("left"), "true");
}

TEST_F(GuiFunctionsTest, TheFocusRootKeepsTheFocusInsideIt) {
    CDisplayObjectContainer* pOutside = Focusable("Outside");
    CDisplayObjectContainer* pPanel = Container("Panel");
    CDisplayObjectContainer* pInner = Focusable("Inner", pPanel);
    // The focused object lies outside the new root, so the focus must move at once. Panel itself
    // is not focusable, and Inner is the first object inside it that is.
    Ok("GUI.SetFocused('Outside') GUI.SetFocusRoot('Panel')");
    EXPECT_EQ(Gui().GetFocusRoot(), pPanel);
    EXPECT_EQ(Gui().GetFocused(), pInner);
    // Cleared: the focus moves on to the next object after the focused one.
    Ok("GUI.ClearFocusRoot()");
    EXPECT_EQ(Gui().GetFocusRoot(), nullptr);
    // Outside is the only other focusable object, so the step onward from Inner comes round to it.
    EXPECT_EQ(Gui().GetFocused(), pOutside);
    Ok("GUI.SetDirectionalFocusEnabled(true) GUI.HACK_SetMinimapSelectorFocusEnabled(true)");
}

TEST_F(GuiFunctionsTest, StartDragNDropCentresTheObjectAndDragsOnlyWhatAnswers) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    pPanel->SetPos(CVector2D(0.2f, 0.1f));
    CDisplayObjectContainer* pBox = Container("Box", pPanel);
    pBox->SetSize(CVector2D(0.2f, 0.1f));
    Gui().SetLastPointer(CVector2D(0.5f, 0.5f));
    // The parent's global placement as this world computes it (its y is 0 without a back buffer).
    const GUI::SDisplayTransform& parent = pPanel->GetGlobals().m_transform;
    Ok("GUI.StartDragNDrop('Panel.Box')");
    // The box measures 0.2 by 0.1, so centring it on the pointer at (0.5, 0.5) puts its corner at
    // (0.4, 0.45) in global terms. Taking off the parent's position and dividing by its scale
    // makes this local: with a parent at x 0.2 and scale 1, the local x would be 0.2.
    EXPECT_NEAR(pBox->GetLocal().m_transform.m_fX, (0.5f - 0.1f - parent.m_fX) / parent.m_fScaleX, 1e-5f);
    EXPECT_NEAR(pBox->GetLocal().m_transform.m_fY, (0.5f - 0.05f - parent.m_fY) / parent.m_fScaleY, 1e-5f);
    // Box does not answer the drag question, so it has been moved to the pointer but no drag has
    // begun.
    EXPECT_EQ(Eval("GUI.IsInDragNDrop()"), "false");

    auto* pDraggable = base::mem::New<CDraggable>(base::mem::E_ALLOC_GUI);
    // The object needs its name before the script below can find it as "Handle". It is built here
    // and not by a script because the class exists only in this test.
    pDraggable->Init(CRntString("Handle"), nullptr);
    ASSERT_TRUE(Root()->AddChild(pDraggable));
    Ok("started = false GUI.AddLuaEventHandler('Handle', 'OnStartDragNDrop', function() started = true end) "
       "GUI.StartDragNDrop('Handle')");
    EXPECT_EQ(Eval("GUI.IsInDragNDrop()"), "true");
    EXPECT_EQ(Eval("started"), "true");

    // The drag in progress ends first; its end handler destroys the next object.
    auto* pNext = base::mem::New<CDraggable>(base::mem::E_ALLOC_GUI);
    pNext->Init(CRntString("Next"), nullptr);
    ASSERT_TRUE(pPanel->AddChild(pNext));
    // Starting with Next ends the drag of Handle first. The end handler then destroys Panel, and
    // Next with it, so the object must be found dead before its own drag starts.
    Ok("GUI.AddLuaEventHandler('Handle', 'OnEndDragNDrop', function() GUI.DestroyDisplayObject('Panel') end) "
       "GUI.StartDragNDrop('Panel.Next')");
    EXPECT_EQ(Root()->FindChild(CRntString("Panel")), nullptr);
    // The old drag has ended and the dead object has not begun one, so nothing is being dragged.
    EXPECT_EQ(Eval("GUI.IsInDragNDrop()"), "false");
}

TEST_F(GuiFunctionsTest, AMinimapMarkMadeByClassNameAnswersItsMethods) {
    Ok("mark = GUI.CreateDisplayObject('[Root]', 'Mark', 'CMinimapMark', {})");
    ASSERT_NE(Root()->FindChild(CRntString("Mark")), nullptr);
    EXPECT_EQ(Eval("mark:GetMarkerState()"), "0");
    EXPECT_EQ(Eval("mark:IsNew()"), "true");
    // The brackets make the empty text visible in the result. They also rule out nil, because
    // joining nil to a text raises an error in Lua.
    EXPECT_EQ(Eval("'[' .. mark:GetText() .. ']'"), "[]");
    // Without a panel, a minimap or a text entry the note editor still opens.
    Ok("mark:EditText()");
    // The state was 0 before EditText and is 3 after it, so the call has taken effect even with
    // nothing around the mark.
    EXPECT_EQ(Eval("mark:GetMarkerState()"), "3");
}

}  // namespace
