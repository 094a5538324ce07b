-- The map of the castle: the library "minimap", made by the in-game mode as
-- "Minimap" (a CMinimap) under the GUI root. It stays hidden while the room is
-- played; the map screen (the travel book, "ingame_tab_selector") shows it
-- over its backdrop, five times its design size, the hero's marker (the
-- sprite "Player") at the screen's centre among the room's visited cells and
-- its exits. The map reads "gui/minimaps/<level>.bqvmd" and the rooms'
-- ".bqvmsd" files; its sprite-sheet items come from "minimapitems".
minimap = minimap or {}

-- The demo's levels, looked up in order for the room being played.
minimap.Levels = {"Castle", "LevelA"}
minimap.Scale = 5.0
-- The last room the map was asked to show and whether its level holds it.
minimap.sScenario = ""
minimap.bFound = false

local function AddItems()
    Game.ImportLibrary("gui/scripts/minimapitems.lua")
    GUI.AddSpriteSheet(minimapitems.Sheet, 64, 64)
    minimapitems.Add(function(sItem, sSheet, props)
        GUI.AddSpriteSheetItem(sItem, sSheet, props)
    end)
end

function minimap.Create(sName)
    minimap.sScenario = ""
    minimap.bFound = false
    AddItems()
    local map = GUI.CreateDisplayObjectEx(sName, "CMinimap",
                                          {Enabled = false, ScaleX = minimap.Scale, ScaleY = minimap.Scale})
    if map == nil then
        return nil
    end
    map:SetAlphaMaskArea(0.0, 0.0, 1.0, 1.0, 0.0, 0.0)
    return map
end

-- Shows the room being played: the first of the demo's levels whose map holds it.
function minimap.ShowCurrentRoom(map)
    local sRoom = Game.GetScenarioID()
    if map == nil or sRoom == nil then
        return false
    end
    -- The room already shown is kept (asking for it again answers nothing).
    if minimap.sScenario ~= sRoom or not minimap.bFound then
        minimap.bFound = false
        for _, sLevel in ipairs(minimap.Levels) do
            map:SetCurrentScenario(sLevel, sRoom)
            if minimap.bFound then
                break
            end
        end
    end
    -- The hero's marker at the centre of the screen.
    map:SetPosOffset(0.5, 0.5)
    return minimap.bFound
end

-- The map's answer to a room asked for.
function minimap.SetScenarioSelected(sScenario, bFound)
    minimap.sScenario = sScenario
    minimap.bFound = bFound
end
