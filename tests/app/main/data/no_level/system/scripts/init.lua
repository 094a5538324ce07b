-- A start-up script that asks for a level the data does not have.
Init = Init or {}
guicallbacks = guicallbacks or {}

function Init.main()
    Game.SetFramerate(60)
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    if sNew == "INTROLOGOS" then
        Game.LoadScenario("LevelZ", "RoomZ", "", "hero")
    end
end
