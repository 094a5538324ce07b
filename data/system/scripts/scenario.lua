-- The demo's scenario library: every scenario is accepted, and its level
-- script's OnInit runs when the level has loaded.
Scenario = Scenario or {}

Scenario.sCurrent = ""

function Scenario.SetCurrentScenario(sScenario)
    Scenario.sCurrent = sScenario
    return true
end

function Scenario.InitScenario(sLevel, sScenario, sStartPoint, bReloading)
    -- Entering a room takes a checkpoint, so a death reloads the room; a reload keeps it.
    if not bReloading then
        Game.SaveGame("checkpoint", sScenario, sStartPoint, true)
    end
    local level = _G[sScenario]
    if type(level) == "table" and type(level.OnInit) == "function" then
        level.OnInit(sLevel, sStartPoint, bReloading)
    end
    return true
end

