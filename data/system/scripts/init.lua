-- Start-up script of the demo data. The game's start-up imports it as the
-- library "Init" and runs its main once. The front end waits for the player:
-- the title signs the user in, the main menu's "NEW GAME" asks for the room
-- (Init.NewGame). The game's callbacks to the GUI ("guicallbacks") that the
-- demo follows print one "demo: ..." line each.
Init = Init or {}
guicallbacks = guicallbacks or {}

-- The fade to black before the room loads, in s.
Init.fFadeOutTime = 0.3
-- Set once main has run.
Init.bStarted = false
-- Set from a new game's request until the main menu shows again.
Init.bLevelRequested = false

function Init.main()
    Init.bStarted = true
    -- Frames of at least 17 ms, so the intro's timing does not hang on the machine's speed.
    Game.SetFramerate(60)
    -- The options' volumes kept in "l_config.ini".
    Game.LoadSoundCfg()
end

-- The main menu mode's start button (when a script enables it) starts a new game.
function Init.LoadNewGame()
    Init.NewGame()
end

-- A new game in the demo room, asked for once: the screen fades to black,
-- then the room loads. A load fades the room in only from black, so the hero,
-- who settles onto the floor in his first half second there, is not seen before.
function Init.NewGame()
    if Init.bLevelRequested then
        return
    end
    Init.bLevelRequested = true
    print("demo: new game")
    Game.FadeOut(Init.fFadeOutTime)
    Game.AddSF(Init.fFadeOutTime, "Init.LoadRoom", "")
end

-- Kept for callers of the former name.
Init.RequestRoom = Init.NewGame

function Init.LoadRoom()
    Game.LoadScenario("LevelA", "RoomA", "StartPoint0", "hero")
end

-- A new game in one of the castle's rooms (the main menu's room select), as
-- Init.NewGame starts one in the demo room.
Init.sSelectedRoom = nil

function Init.SelectRoom(sRoom)
    if Init.bLevelRequested then
        return
    end
    Init.bLevelRequested = true
    Init.sSelectedRoom = sRoom
    print("demo: room " .. tostring(sRoom))
    Game.FadeOut(Init.fFadeOutTime)
    Game.AddSF(Init.fFadeOutTime, "Init.LoadSelectedRoom", "")
end

function Init.LoadSelectedRoom()
    Game.LoadScenario("Castle", Init.sSelectedRoom, "StartPoint0", "hero")
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    print("demo: game mode " .. tostring(sPrevious) .. " -> " .. tostring(sNew))
    if sNew == "MAINMENU" then
        Init.bLevelRequested = false
        print("demo: main menu")
    elseif sNew == "INGAME_MENU" then
        print("demo: in-game menu open")
    end
end

function guicallbacks.OnNewScenarioLoaded(sLevel, sScenario, bReloading)
    print("demo: scenario loaded " .. tostring(sLevel) .. " " .. tostring(sScenario))
    Game.SetLoadingScreen(false)
end

function guicallbacks.OnEnemyDefeated(sEntity, sTravelBook)
    print("demo: " .. tostring(sEntity) .. " defeated")
end

function guicallbacks.OnPlayerDamaged(sEntity, iStrength, fDamage, sAttackerClass)
    print("demo: player hit for " .. tostring(fDamage) .. " by " .. tostring(sAttackerClass))
end

-- The death plays with its music; the room then reloads from its checkpoint.
function guicallbacks.OnPlayerDead(sEntity)
    print("demo: player died")
end

function guicallbacks.OnPlayerRevived(sEntity)
    print("demo: continue")
end

-- The signed-in user's profile and its saved game. The title's sign-in reads
-- the profile with its saved game (Init.OpenProfile); a first run, or a
-- profile that does not read, gets a new one. Each checkpoint then writes the
-- saved game, and the main menu offers to continue from it.
Init.sProfile = "profile0"
Init.bSavedGame = false
-- Set once the profile is read, made, or could not be made.
Init.bProfileOpen = false

function Init.OpenProfile()
    Init.bSavedGame = false
    Init.bProfileOpen = false
    Game.LoadProfile(Init.sProfile, true)
end

-- True when the game blackboard (the saved game just read) names a room to continue in.
function Init.HasSavedGame()
    local sPlayer = Blackboard.GetProp("GAME", "Player")
    return type(sPlayer) == "string" and sPlayer ~= "" and Blackboard.GetProp(sPlayer, "ScenarioID") ~= nil
end

function guicallbacks.OnASyncLoadProfileFinished(sSlot, iResult)
    if iResult ~= 0 then
        print("demo: new profile " .. tostring(sSlot))
        Game.CreateProfile(sSlot)
        return
    end
    Init.bSavedGame = Init.HasSavedGame()
    Init.bProfileOpen = true
    print("demo: profile " .. tostring(sSlot) .. (Init.bSavedGame and " with a saved game" or ""))
    if Init.bSavedGame then
        MainMenuFrontScreen.Refresh()
    end
end

function guicallbacks.OnASyncSaveProfileFinished(sSlot, iResult)
    Init.bProfileOpen = true
end

-- Continue from the saved game (the main menu's "CONTINUE"): the screen fades
-- to black, then the room of the last checkpoint loads at its start point.
function Init.Continue()
    if Init.bLevelRequested then
        return
    end
    Init.bLevelRequested = true
    print("demo: continue")
    Game.FadeOut(Init.fFadeOutTime)
    Game.AddSF(Init.fFadeOutTime, "Init.LoadSavedGame", "")
end

function Init.LoadSavedGame()
    Game.LoadGame("checkpoint")
end

function guicallbacks.OnSaveDataStarted(bStarted)
    if saving_message == nil then
        Game.ImportLibrary("gui/scripts/saving_message.lua")
    end
    saving_message.Show()
end

function guicallbacks.OnSaveDataFinished(bDone)
    Init.bSavedGame = true
    print("demo: game saved")
    if saving_message ~= nil then
        saving_message.Hide()
    end
end

-- A save or load that failed on the device: the game goes on.
function guicallbacks.OnASyncOpIOError(iKind, iResult)
    print("demo: save data error " .. tostring(iKind) .. " " .. tostring(iResult))
    Init.bProfileOpen = true
    if saving_message ~= nil then
        saving_message.Hide()
    end
end
