-- Start-up script of the demo data. The game's start-up imports it as the
-- library "Init" and runs its main once. The main menu shows a moment the first
-- time it is entered; then the demo asks for its room, as "NEW GAME" does.
Init = Init or {}
guicallbacks = guicallbacks or {}

-- Seconds the main menu shows before the room is asked for (it has faded in
-- after 0.6 s), and the fade to black before the load.
Init.fMenuTime = 0.8
Init.fFadeOutTime = 0.3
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

-- The demo room, asked for once: the screen fades to black, then the room
-- loads. A load fades the room in only from black, so the hero, who settles
-- onto the floor in his first half second there, is not seen before.
function Init.RequestRoom()
    if Init.bLevelRequested then
        return
    end
    Init.bLevelRequested = true
    Game.FadeOut(Init.fFadeOutTime)
    Game.AddSF(Init.fFadeOutTime, "Init.LoadRoom", "")
end

function Init.LoadRoom()
    Game.LoadScenario("LevelA", "RoomA", "StartPoint0", "hero")
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    print("demo: game mode " .. tostring(sPrevious) .. " -> " .. tostring(sNew))
    if sNew == "MAINMENU" and not Init.bLevelRequested then
        Game.AddSF(Init.fMenuTime, "Init.RequestRoom", "")
    end
end

function guicallbacks.OnNewScenarioLoaded(sLevel, sScenario, bReloading)
    print("demo: scenario loaded " .. tostring(sLevel) .. " " .. tostring(sScenario))
    Game.SetLoadingScreen(false)
end
