-- The main menu's first screen. Until a user is signed in it is the title,
-- which waits for the accept or the start button on any device (Enter or Esc on
-- the keyboard, A or START on a pad) and signs in the user of that device; then
-- it is the list of the main menu's entries. "NEW GAME" asks for the demo room,
-- "OPTIONS" opens the options, "EXTRAS" the castle's room select, "CONTINUE"
-- (only when the profile holds a saved game; after "EXTRAS", so that the
-- other entries keep their places) the saved game, "EXIT" ends the program.
MainMenuFrontScreen = MainMenuFrontScreen or {}

MainMenuFrontScreen.Entries = {"NEW GAME", "OPTIONS", "EXTRAS", "EXIT"}
MainMenuFrontScreen.Enabled = {true, true, true, true}
MainMenuFrontScreen.EntriesWithSave = {"NEW GAME", "OPTIONS", "EXTRAS", "CONTINUE", "EXIT"}
MainMenuFrontScreen.EnabledWithSave = {true, true, true, true, true}
MainMenuFrontScreen.list = nil
-- The entries of the list shown.
MainMenuFrontScreen.shown = nil

function MainMenuFrontScreen.Create(parent)
    local screen = GUI.CreateDisplayObject(parent, "MainMenuFrontScreen", "CDisplayObjectContainer",
                                           {Focusable = true})
    MainMenuFrontScreen.list = nil
    if Game.IsUserSignedIn() then
        local entries = MainMenuFrontScreen.Entries
        local enabled = MainMenuFrontScreen.Enabled
        if Init.bSavedGame then
            entries = MainMenuFrontScreen.EntriesWithSave
            enabled = MainMenuFrontScreen.EnabledWithSave
        end
        MainMenuFrontScreen.shown = entries
        MainMenuFrontScreen.list = menu_root.CreateList(screen, entries, nil, enabled,
                                                        MainMenuFrontScreen.OnActivated, nil)
        return screen
    end
    local label = GUI.CreateDisplayObject(screen, "PressStart", "CLabel",
                                          {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.5})
    GUI.SetLabelText(label, "PRESS ENTER OR START")
    GUI.AddLuaEventHandler(screen, "Activated", MainMenuFrontScreen.OnPressStart)
    GUI.AddLuaEventHandler(screen, "Start", MainMenuFrontScreen.OnPressStart)
    GUI.SetFocused(screen)
    return screen
end

function MainMenuFrontScreen.OnShown(screen)
    if MainMenuFrontScreen.list ~= nil then
        GUI.SetFocused(MainMenuFrontScreen.list)
    end
end

-- The device that pressed signs in; the title gives way to the list.
function MainMenuFrontScreen.OnPressStart(target, sEvent, props)
    if Game.IsUserSignedIn() then
        return 1
    end
    local iUser = props ~= nil and props.uUserIndex or 0
    Game.OnMainMenuPressStart(iUser, "")
    print("demo: signed in")
    Init.OpenProfile()
    Game.PlayGUISound(MainMenuFrontScreen.ConfirmSound, 1.0, 1.0)
    Game.AddGUISF(0, menu_root.ReplaceItemByClassName, "s", "MainMenuFrontScreen")
    return 1
end

MainMenuFrontScreen.ConfirmSound = "ui/confirm"

function MainMenuFrontScreen.OnActivated(item, dir)
    if dir ~= "ActivationButton" then
        return
    end
    print("demo: menu entry " .. tostring(item))
    if item == "NEW GAME" then
        Init.NewGame()
    elseif item == "OPTIONS" then
        Game.ImportLibrary("gui/scripts/OptionsScreen.lua")
        menu_root.PushItemByClassName("OptionsScreen")
    elseif item == "EXTRAS" then
        Game.ImportLibrary("gui/scripts/RoomSelectScreen.lua")
        menu_root.PushItemByClassName("RoomSelectScreen")
    elseif item == "CONTINUE" then
        Init.Continue()
    elseif item == "EXIT" then
        Game.RequestExit()
    end
end

-- The profile's saved game was read after the list was made: the list is made again with "CONTINUE".
function MainMenuFrontScreen.Refresh()
    local top = menu_root.stack ~= nil and menu_root.stack[#menu_root.stack] or nil
    if MainMenuFrontScreen.list ~= nil and top ~= nil and top.name == "MainMenuFrontScreen" then
        Game.AddGUISF(0, menu_root.ReplaceItemByClassName, "s", "MainMenuFrontScreen")
    end
end
