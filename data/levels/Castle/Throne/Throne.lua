-- The level script of the castle's throne room, imported as the library
-- "Throne" when the room loads; the scenario library runs its OnInit once the
-- room is ready. The boss "Throne_Boss" (the executioner) fights the hero in
-- its arena with its life bar on the HUD; once it is dead the bar goes and
-- the way out ("Throne_Exit") wakes, which leads back to the main menu.
Throne = Throne or {}

Throne.sBoss = "Throne_Boss"
Throne.bLeaving = false
Throne.bBossDead = false

function Throne.OnInit(sLevel, sStartPoint, bReloading)
    Throne.bLeaving = false
    Throne.bBossDead = false
    if hud ~= nil and hud.ShowBossBar ~= nil then
        hud.ShowBossBar("HUD", Throne.sBoss, true)
    end
    print("demo: Throne init")
end

function Throne.OnExit()
    if hud ~= nil and hud.ShowBossBar ~= nil then
        hud.ShowBossBar("HUD", Throne.sBoss, false)
    end
    print("demo: Throne exit")
end

-- The boss's death (its script's OnDead): the bar goes, the way out wakes.
function Throne.OnBossDead(sBoss)
    if Throne.bBossDead then
        return
    end
    Throne.bBossDead = true
    if hud ~= nil and hud.ShowBossBar ~= nil then
        hud.ShowBossBar("HUD", Throne.sBoss, false)
    end
    Game.GetEntity("Throne_Exit"):Enable()
    print("demo: Throne way out open")
end

-- The exit trigger's OnEnter: the castle is done, back to the main menu.
function Throne.OnExitTrigger(sTrigger, sEntity)
    if Throne.bLeaving then
        return
    end
    Throne.bLeaving = true
    print("demo: Throne left by " .. tostring(sTrigger))
    Game.GoToMainMenu()
end
