-- The menus' root: the library "menu_root", made by the main-menu mode as the
-- script component "MainMenu" and by the in-game mode as "IngameMenu", each
-- under the GUI root. Screens are libraries of their own
-- ("gui/scripts/<Screen>.lua"); PushItemByClassName builds the named one inside
-- the root shown last and hides the one under it, PopCurrentItem goes back to
-- it, PopAllItems empties the stack. The in-game menu is left only through
-- scripts (Game.CloseIngameMenu, Game.GoToMainMenu).
menu_root = menu_root or {}

-- The root's container and its stack of shown screens ({object, name}), of the
-- menu made last.
menu_root.root = nil
menu_root.rootName = nil
menu_root.stack = {}
-- The screen shown and its library's name (the top of the stack).
menu_root.screen = nil
menu_root.screenName = nil

-- Menu sounds, each a sound of "system.pkg" (data/sounds/sounds.txt).
menu_root.BackSound = "ui/back"
menu_root.ConfirmSound = "ui/confirm"

local function Top()
    local top = menu_root.stack[#menu_root.stack]
    menu_root.screen = top ~= nil and top.object or nil
    menu_root.screenName = top ~= nil and top.name or nil
    if top ~= nil then
        GUI.SetProperties(top.object, {Enabled = true})
        local screen = _G[top.name]
        if type(screen) == "table" and type(screen.OnShown) == "function" then
            screen.OnShown(top.object)
        end
    end
end

function menu_root.Create(sName)
    local root = GUI.CreateDisplayObjectEx(sName, "CDisplayObjectContainer", {})
    menu_root.root = root
    menu_root.rootName = sName
    menu_root.stack = {}
    menu_root.screen = nil
    menu_root.screenName = nil
    if sName == "IngameMenu" then
        -- The frozen room shows, blurred, around a dark panel.
        GUI.CreateDisplayObject(root, "Background", "CSprite",
                                {SpriteSheetItem = "WhiteSquare", X = 0.05, Y = 0.08, SizeX = 0.5, SizeY = 0.7,
                                 Autosize = false, ColorR = 0.02, ColorG = 0.02, ColorB = 0.05, ColorA = 0.75})
        local title = GUI.CreateDisplayObject(root, "Title", "CLabel",
                                              {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.12})
        GUI.SetLabelText(title, "PAUSED")
    else
        -- A dark ground over the whole screen and the demo's title on it.
        GUI.CreateDisplayObject(root, "Background", "CSprite",
                                {SpriteSheetItem = "WhiteSquare", ColorR = 0.05, ColorG = 0.06, ColorB = 0.1})
        local title = GUI.CreateDisplayObject(root, "Title", "CLabel",
                                              {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.12})
        GUI.SetLabelText(title, "DUSKMERE DEMO")
    end
    return root
end

-- The screen of the library sClassName shows over the one shown, which is
-- hidden until it is shown again (its library's OnHidden, then OnShown, tell it).
function menu_root.PushItemByClassName(sClassName)
    local screen = _G[sClassName]
    if menu_root.root == nil or type(screen) ~= "table" or type(screen.Create) ~= "function" then
        print("demo: no menu screen " .. tostring(sClassName))
        return
    end
    local top = menu_root.stack[#menu_root.stack]
    if top ~= nil then
        GUI.SetProperties(top.object, {Enabled = false})
        local hidden = _G[top.name]
        if type(hidden) == "table" and type(hidden.OnHidden) == "function" then
            hidden.OnHidden(top.object)
        end
    end
    local object = screen.Create(menu_root.root)
    if object == nil then
        Top()
        return
    end
    table.insert(menu_root.stack, {object = object, name = sClassName})
    menu_root.screen = object
    menu_root.screenName = sClassName
    print("demo: menu screen " .. sClassName)
end

-- The screen of the library sClassName in place of the one shown.
function menu_root.ReplaceItemByClassName(sClassName)
    local top = table.remove(menu_root.stack)
    if top ~= nil then
        GUI.DestroyDisplayObject(top.object)
    end
    menu_root.PushItemByClassName(sClassName)
end

-- Back to the screen under the one shown; the last one stays.
function menu_root.PopCurrentItem()
    if #menu_root.stack <= 1 then
        return
    end
    local top = table.remove(menu_root.stack)
    GUI.DestroyDisplayObject(top.object)
    Top()
end

function menu_root.PopAllItems()
    while #menu_root.stack > 0 do
        local top = table.remove(menu_root.stack)
        GUI.DestroyDisplayObject(top.object)
    end
    -- The in-game menu's hero view (IngameMenuStartScreen) went with its screen.
    if menu_root.rootName == "IngameMenu" then
        GUI.SetStageEnabled("3D", false)
    end
    menu_root.screen = nil
    menu_root.screenName = nil
end

-- The in-game menu closed (back to the room or on to the main menu).
function menu_root.OnIngameMenuClosed()
    print("demo: in-game menu closed")
end

-- The height of a list's row (the skin's "MenuEntry"), a fraction of the screen.
menu_root.RowHeight = 0.07
-- The fade bands above and below a scrolling list's rows.
menu_root.FadeHeight = 0.01
-- The scroll bar's width and its gap to the rows.
menu_root.ScrollBarWidth = 0.012
menu_root.ScrollBarGap = 0.015

-- A panel's frame under parent: a 9-grid (CSpriteGrid) of the frame's parts
-- (GUIManager.FrameItems) at (fX, fY), fW by fH; its corners keep their size.
function menu_root.CreateFrame(parent, sName, fX, fY, fW, fH)
    local frame = GUI.CreateDisplayObject(parent, sName, "CSpriteGrid", {X = fX, Y = fY})
    if frame == nil then
        return nil
    end
    -- The HUD draws a grid's colours at a quarter: 4 is the texture's own colour.
    frame:SetDefaultCellColor(4.0, 4.0, 4.0, 1.0)
    local items = GUIManager.FrameItems
    frame:Set9Grid(items[1], items[2], items[3], items[4], items[5], items[6], items[7], items[8], items[9], fW, fH)
    return frame
end

-- A list (menu_root.CreateList) of iRows rows at (fX, fY) that scrolls a longer
-- list of entries: its rows sit in a scroll pane ("EntryPane", fade bands above
-- and below) and a scroll bar ("EntryScrollBar", its track "EntryScrollTrack")
-- right of them follows the rows shown, so the thumb shows where the selected
-- entry lies. Answers the list and the scroller.
function menu_root.CreateScrollList(parent, entries, values, enabled, fnActivated, fnCancel, fX, fY, iRows)
    local iShown = math.min(iRows, #entries)
    local fRows = menu_root.RowHeight * iShown
    local fFade = menu_root.FadeHeight
    local pane = GUI.CreateDisplayObject(parent, "EntryPane", "CScrollPane",
                                         {X = fX, Y = fY - fFade, SizeX = 0.4, SizeY = fRows + 2 * fFade,
                                          AlphaDeltaHeight = fFade})
    local list = menu_root.CreateList(pane, entries, values, enabled, fnActivated, fnCancel, 0.0, fFade, iShown)
    local fBarX = fX + 0.4 + menu_root.ScrollBarGap
    GUI.CreateDisplayObject(parent, "EntryScrollTrack", "CSprite",
                            {SpriteSheetItem = "WhiteSquare", X = fBarX, Y = fY, SizeX = menu_root.ScrollBarWidth,
                             SizeY = fRows, Autosize = false, ColorR = 0.6, ColorG = 0.6, ColorB = 0.8,
                             ColorA = 0.8})
    local bar = GUI.CreateDisplayObject(parent, "EntryScrollBar", "CScrollBar",
                                        {SkinItemType = "ListScrollBar", X = fBarX, Y = fY})
    local scroller = bar ~= nil and bar:FindChild("Scroller") or nil
    if scroller ~= nil then
        -- The thumb runs from the track's top to its bottom; the list tells it
        -- its rows, the thumb never takes the focus from the list.
        GUI.SetProperties(scroller, {InitPosY = 0.0, EndPosY = fRows - 0.1})
        scroller:SetControlledDisplayObject(list)
    end
    return list, scroller
end

-- A list of entries under parent, focused, as the menus show them: ids, shown
-- values (nil: none), enabled flags; fnActivated(sItem, sDirection) runs on an
-- entry's activation, fnCancel() on the cancel button. Left and right
-- activate an entry too, with the direction "Left" or "Right".
-- iRows (nil: all) is the number of rows shown: a longer list scrolls its rows
-- to keep the selected entry among them.
function menu_root.CreateList(parent, entries, values, enabled, fnActivated, fnCancel, fX, fY, iRows)
    local iShown = math.min(iRows or #entries, #entries)
    local list = GUI.CreateDisplayObject(parent, "EntryList", "CList",
                                         {X = fX or 0.1, Y = fY or 0.4, SizeX = 0.4, SizeY = menu_root.RowHeight * iShown,
                                          ItemRendererType = "CScrollMenuEntryItemRenderer",
                                          ItemRendererSkinItemType = "MenuEntry", NumItemRenderers = iShown})
    local shown, none = {}, {}
    for i = 1, #entries do
        shown[i] = values ~= nil and values[i] or ""
        none[i] = false
    end
    GUI.SetMenuListValues(list, entries, shown, enabled, none, none, false)
    GUI.AddLuaEventHandler(list, "Activated", function(target, sEvent, props)
        local item = props ~= nil and props.SelectedItem or nil
        local dir = props ~= nil and props.ActivationDir or ""
        if item ~= nil then
            -- The list, not the entry's button, hears the activation: the
            -- button's own sound never plays, so the choice sounds here.
            if dir == "ActivationButton" then
                Game.PlayGUISound(menu_root.ConfirmSound, 1.0, 1.0)
            end
            fnActivated(item, dir)
        end
        return 1
    end)
    if fnCancel ~= nil then
        GUI.AddLuaEventHandler(list, "Cancel", function()
            Game.PlayGUISound(menu_root.BackSound, 1.0, 1.0)
            fnCancel()
            return 1
        end)
    end
    GUI.SetFocused(list)
    -- A menu just switched on (the in-game menu) takes the focus only once its
    -- objects are shown: the list asks for it again at the next update.
    Game.AddGUISF(0, function()
        GUI.SetFocused(list)
    end, "")
    return list
end

function menu_root.Destroy()
    menu_root.PopAllItems()
    menu_root.root = nil
    menu_root.rootName = nil
end
