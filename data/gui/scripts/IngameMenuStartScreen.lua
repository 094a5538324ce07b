-- The in-game menu's first screen, opened by Esc or the pad's START in the
-- room: "RESUME" (or cancel) goes back to the room, "OPTIONS" opens the
-- options, "QUIT TO MAIN MENU" leaves the room for the main menu.
IngameMenuStartScreen = IngameMenuStartScreen or {}

IngameMenuStartScreen.Entries = {"RESUME", "OPTIONS", "QUIT TO MAIN MENU"}
IngameMenuStartScreen.list = nil

function IngameMenuStartScreen.Create(parent)
    local screen = GUI.CreateDisplayObject(parent, "IngameMenuStartScreen", "CDisplayObjectContainer", {})
    IngameMenuStartScreen.list = menu_root.CreateList(screen, IngameMenuStartScreen.Entries, nil, {true, true, true},
                                                      IngameMenuStartScreen.OnActivated, IngameMenuStartScreen.Resume,
                                                      0.1, 0.25)
    return screen
end

function IngameMenuStartScreen.OnShown(screen)
    if IngameMenuStartScreen.list ~= nil then
        GUI.SetFocused(IngameMenuStartScreen.list)
    end
end

function IngameMenuStartScreen.Resume()
    Game.CloseIngameMenu()
end

function IngameMenuStartScreen.OnActivated(item, dir)
    if dir ~= "ActivationButton" then
        return
    end
    print("demo: menu entry " .. tostring(item))
    if item == "RESUME" then
        Game.CloseIngameMenu()
    elseif item == "OPTIONS" then
        Game.ImportLibrary("gui/scripts/OptionsScreen.lua")
        menu_root.PushItemByClassName("OptionsScreen")
    elseif item == "QUIT TO MAIN MENU" then
        Game.GoToMainMenu()
    end
end
