-- A start-up script that goes to the demo room at once, past the intro.
Init = Init or {}
guicallbacks = guicallbacks or {}

Init.bLevelRequested = false

function Init.main()
    Game.SetFramerate(60)
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    if sNew == "INTROLOGOS" and not Init.bLevelRequested then
        Init.bLevelRequested = true
        Game.LoadScenario("LevelA", "RoomA", "", "hero")
    end
end

function guicallbacks.OnNewScenarioLoaded(sLevel, sScenario, bReloading)
    print("run: scenario loaded " .. tostring(sLevel) .. " " .. tostring(sScenario))
    Game.SetLoadingScreen(false)
end
