-- The demo's scenario music, imported as the library "ScenarioMusic" when the
-- main menu first shows. A room's load calls SetScenarioMusic with the player's
-- class and the scenario before the music manager starts its relax music; the
-- team manager's fight switches to the combat music and back.
ScenarioMusic = ScenarioMusic or {}

ScenarioMusic.Relax = {RoomA = "streams/music/in_game/themea.wav"}
ScenarioMusic.Combat = {RoomA = "streams/music/in_game/combata.wav"}
-- The throne room's boss music: its combat music, while the executioner fights.
ScenarioMusic.Combat.Throne = "streams/music/in_game/bossa.wav"
ScenarioMusic.Relax.Hall = "streams/music/in_game/themehall.wav"

function ScenarioMusic.SetScenarioMusic(sPlayerClass, sScenario)
    Game.ClearRelaxMusics()
    Game.ClearCombatMusics()
    local relax = ScenarioMusic.Relax[sScenario]
    local combat = ScenarioMusic.Combat[sScenario]
    if relax ~= nil then
        Game.AddRelaxMusic(relax)
    end
    if combat ~= nil then
        Game.AddCombatMusic(combat)
    end
    print("demo: music of " .. tostring(sScenario) .. ": " .. tostring(relax) .. ", " .. tostring(combat))
end
ScenarioMusic.Combat.Sanctum = "streams/music/in_game/bossa.wav"
