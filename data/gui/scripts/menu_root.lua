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
-- hidden until it is shown again.
function menu_root.PushItemByClassName(sClassName)
    local screen = _G[sClassName]
    if menu_root.root == nil or type(screen) ~= "table" or type(screen.Create) ~= "function" then
        print("demo: no menu screen " .. tostring(sClassName))
        return
    end
    local top = menu_root.stack[#menu_root.stack]
    if top ~= nil then
        GUI.SetProperties(top.object, {Enabled = false})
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
    menu_root.screen = nil
    menu_root.screenName = nil
end

-- The in-game menu closed (back to the room or on to the main menu).
function menu_root.OnIngameMenuClosed()
    print("demo: in-game menu closed")
end

-- A list of entries under parent, focused, as the menus show them: ids, shown
-- values (nil: none), enabled flags; fnActivated(sItem, sDirection) runs on an
-- entry's activation, fnCancel() on the cancel button. Left and right
-- activate an entry too, with the direction "Left" or "Right".
function menu_root.CreateList(parent, entries, values, enabled, fnActivated, fnCancel, fX, fY)
    local list = GUI.CreateDisplayObject(parent, "EntryList", "CList",
                                         {X = fX or 0.1, Y = fY or 0.4, SizeX = 0.4, SizeY = 0.07 * #entries,
                                          ItemRendererType = "CScrollMenuEntryItemRenderer",
                                          ItemRendererSkinItemType = "MenuEntry", NumItemRenderers = #entries})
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
