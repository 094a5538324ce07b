-- Start-up script of the demo data. The game's start-up imports it as the
-- library "Init" and runs its main once. Once the main menu is entered the
-- first time, it asks for the demo room (as the menu's "NEW GAME" does).
Init = Init or {}
guicallbacks = guicallbacks or {}

-- Set once main has run.
Init.bStarted = false
-- Set once the demo room was asked for.
Init.bLevelRequested = false

function Init.main()
    Init.bStarted = true
    -- Frames of at least 17 ms, so the intro's timing does not hang on the machine's speed.
    Game.SetFramerate(60)
end

function Init.LoadNewGame()
    print("demo: new game")
end

-- The demo room, asked for once.
function Init.RequestRoom()
    if Init.bLevelRequested then
        return
    end
    Init.bLevelRequested = true
    Game.LoadScenario("LevelA", "RoomA", "StartPoint0", "hero")
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    print("demo: game mode " .. tostring(sPrevious) .. " -> " .. tostring(sNew))
    if sNew == "MAINMENU" and not Init.bLevelRequested then
        Init.RequestRoom()
    end
end

function guicallbacks.OnNewScenarioLoaded(sLevel, sScenario, bReloading)
    print("demo: scenario loaded " .. tostring(sLevel) .. " " .. tostring(sScenario))
    Game.SetLoadingScreen(false)
end
