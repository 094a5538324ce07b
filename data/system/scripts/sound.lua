-- The demo's sound library, imported at start-up as "Sound": the game calls it
-- for the sounds that no animation event plays (a blocked blow, a magic
-- change). Each plays at the place it is given, or flat.
Sound = Sound or {}

Sound.Block = "hero/block"
Sound.MagicChanged = "ui/confirm"
Sound.MagicFailure = "ui/back"

local function PlayAt(sSound, vAt)
    if vAt ~= nil then
        Game.PlayPosSound(sSound, vAt.x, vAt.y, vAt.z, 1.0, 800, 6000, 1.0)
    else
        Game.PlaySound(sSound, 1.0, 1.0)
    end
end

function Sound.BlockSound(vAt, sAttacker)
    PlayAt(Sound.Block, vAt)
end

function Sound.SyncBlockSound(vAt)
    PlayAt(Sound.Block, vAt)
end

function Sound.OnMagicChanged()
    Game.PlayGUISound(Sound.MagicChanged, 1.0, 1.0)
end

function Sound.OnMagicChangeFailure()
    Game.PlayGUISound(Sound.MagicFailure, 1.0, 1.0)
end
