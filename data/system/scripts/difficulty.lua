-- The demo's difficulty library, imported at start-up as "Difficulty": the
-- game calls it when a profile loads, its settings are applied and a boss rush
-- ends, and it hands the game the settings of the difficulty (1 to 4). A
-- setting left out keeps the game's own default.
Difficulty = Difficulty or {}

Difficulty.Settings = {
    [1] = {fDamageToPlayerMultiplier = 1.0},
    [2] = {fDamageToPlayerMultiplier = 1.0},
    [3] = {fDamageToPlayerMultiplier = 1.5},
    [4] = {fDamageToPlayerMultiplier = 2.0},
}

function Difficulty.ApplyDifficultySettings(iDifficulty)
    local tSettings = Difficulty.Settings[iDifficulty] or Difficulty.Settings[1]
    Game.ApplyDifficultySettings(tSettings)
end

-- The profile's difficulty, as the settings hold it.
function Difficulty.SetDifficultyFromBlackboard()
    Difficulty.ApplyDifficultySettings(Game.GetDifficulty())
end
