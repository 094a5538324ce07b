-- A start-up script whose requests go wrong: a scheduled function that fails,
-- a scenario request with a name a path may not hold, and a room asked for
-- with a start point it does not have.
Init = Init or {}
guicallbacks = guicallbacks or {}

Init.bLevelRequested = false

function Init.main()
    Game.SetFramerate(60)
end

function Init.Broken()
    error("broken on purpose")
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    if sNew == "INTROLOGOS" and not Init.bLevelRequested then
        Init.bLevelRequested = true
        Game.LoadScenario("LevelA", "../RoomA", "", "hero")
        Game.LoadScenario("LevelA", "RoomA", "NoSuchStart", "hero")
    end
end

function guicallbacks.OnNewScenarioLoaded(sLevel, sScenario, bReloading)
    print("run: scenario loaded " .. tostring(sLevel) .. " " .. tostring(sScenario))
    Game.SetLoadingScreen(false)
    Game.AddSF(0.05, "Init.Broken", "")
end
