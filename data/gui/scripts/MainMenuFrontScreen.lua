-- The main menu's first screen: the list of the main menu's entries, filled
-- through SetMenuListValues. Activating "NEW GAME" asks for the demo room.
MainMenuFrontScreen = MainMenuFrontScreen or {}

MainMenuFrontScreen.Entries = {"NEW GAME", "OPTIONS", "EXTRAS", "EXIT"}
-- Only a new game can be played in the demo.
MainMenuFrontScreen.Enabled = {true, false, false, true}

function MainMenuFrontScreen.Create(parent)
    local screen = GUI.CreateDisplayObject(parent, "MainMenuFrontScreen", "CDisplayObjectContainer", {})
    local list = GUI.CreateDisplayObject(screen, "EntryList", "CList",
                                         {X = 0.1, Y = 0.4, SizeX = 0.4, SizeY = 0.35,
                                          ItemRendererType = "CScrollMenuEntryItemRenderer",
                                          ItemRendererSkinItemType = "MenuEntry",
                                          NumItemRenderers = #MainMenuFrontScreen.Entries})
    local values, none = {}, {}
    for i = 1, #MainMenuFrontScreen.Entries do
        values[i] = " "
        none[i] = false
    end
    GUI.SetMenuListValues(list, MainMenuFrontScreen.Entries, values, MainMenuFrontScreen.Enabled, none, none, false)
    GUI.AddLuaEventHandler(list, "Activated", MainMenuFrontScreen.OnActivated)
    GUI.SetFocused(list)
    return screen
end

function MainMenuFrontScreen.OnActivated(target, sEvent, props)
    local item = props ~= nil and props.SelectedItem or nil
    print("demo: menu entry " .. tostring(item))
    if item == "NEW GAME" and Init ~= nil and Init.RequestRoom ~= nil then
        Init.RequestRoom()
    elseif item == "EXIT" then
        Game.RequestExit()
    end
    return 1
end
