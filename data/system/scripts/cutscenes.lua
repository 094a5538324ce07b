-- The demo's cutscene library, imported at start-up as "Cutscenes": the game
-- calls it when the end-game credits are over, and the demo then goes back to
-- the main menu.
Cutscenes = Cutscenes or {}

function Cutscenes.OnAdventureFinished()
    Game.ChangeGameMode("MAINMENU")
end
