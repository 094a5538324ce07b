-- The demo's progression library, imported as "Progression" at start-up. The
-- player attack hands every experience gain to ProgressionDefs.ProcessAddPX,
-- which adds it to the player's "ITEM_PX" and unlocks what that amount pays
-- for; a level reached comes back as ProcessLevelUp.
Progression = Progression or {}
ProgressionDefs = ProgressionDefs or {}

function ProgressionDefs.ProcessAddPX(fAmount, sSource, sEntity)
    local sPlayer = Game.GetPlayerName()
    if sPlayer == nil or sPlayer == "" then return end
    local fPX = Game.GetItemAmount(sPlayer, "ITEM_PX") or 0
    Game.SetItemAmount(sPlayer, "ITEM_PX", fPX + fAmount)
    Game.UnlockCombosByPX()
end

function ProgressionDefs.ProcessLevelUp()
    Game.OnLevelUp()
end
