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


-- The player class a room change keeps.
Scenario.sPlayerClass = "hero"
-- The room a trigger's scenario change asked for, loaded once the fade is black.
Scenario.pending = nil

-- A trigger's scenario change: the screen fades to black over fFade s, then
-- the room loads at the start point. A second request during the fade is dropped.
function Scenario.FadeOutAndLoad(sLevel, sScenario, sStartPoint, fFade, bFadeIn)
    if Scenario.pending ~= nil then
        return
    end
    print("demo: room change to " .. tostring(sLevel) .. " " .. tostring(sScenario) .. " at " .. tostring(sStartPoint))
    Scenario.pending = {sLevel, sScenario, sStartPoint}
    Game.FadeOut(fFade)
    Game.AddSF(fFade, "Scenario.LoadPending", "")
end

function Scenario.LoadPending()
    local pending = Scenario.pending
    Scenario.pending = nil
    if pending ~= nil then
        Game.LoadScenario(pending[1], pending[2], pending[3], Scenario.sPlayerClass)
    end
end
