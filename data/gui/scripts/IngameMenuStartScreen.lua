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
    IngameMenuStartScreen.CreateHeroView(screen)
    return screen
end

-- The hero turning beside the entries: a model view (CModel3D) of the class
-- "heroview" (the hero's figure, its model in the stage's slot) on the stage
-- "3D", in the GUI scene "HeroView" (its lights), framed.
IngameMenuStartScreen.HeroView = {X = 0.62, Y = 0.14, SizeX = 0.3, SizeY = 0.7}

function IngameMenuStartScreen.CreateHeroView(screen)
    local at = IngameMenuStartScreen.HeroView
    menu_root.CreateFrame(screen, "HeroFrame", at.X - 0.01, at.Y - 0.015, at.SizeX + 0.02, at.SizeY + 0.03)
    GUI.SetStageEnabled("3D", true)
    local view = GUI.CreateDisplayObject(screen, "HeroView", "CModel3D",
                                         {StageID = "3D", X = at.X, Y = at.Y, SizeX = at.SizeX, SizeY = at.SizeY,
                                          DefaultCenterToFloorDist = 0.0, PosOffsetY = -10.0,
                                          CurrentModelDistance = 190.0, AutorotateVelocity = 0.8})
    if view == nil then
        return nil
    end
    -- The scene loads into the stage's slot, then the hero is made in it.
    GUI.SetProperties(view, {GUIScene = "HeroView"})
    GUI.SetProperties(view, {EntityDefCharClass = "heroview"})
    return view
end

function IngameMenuStartScreen.OnShown(screen)
    GUI.SetStageEnabled("3D", true)
    if IngameMenuStartScreen.list ~= nil then
        GUI.SetFocused(IngameMenuStartScreen.list)
    end
end

-- A screen over this one (the options) hides the hero's stage with the view.
function IngameMenuStartScreen.OnHidden(screen)
    GUI.SetStageEnabled("3D", false)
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
