-- The level script of the castle's sanctum, imported as the library
-- "Sanctum" when the room loads; the scenario library runs its OnInit once the
-- room is ready. The boss "Sanctum_Boss" (the reaver) fights the hero in its
-- arena with its life bar on the HUD; once it is dead the bar goes and the way
-- out ("Sanctum_Exit") wakes, which leads on to the throne room.
Game.ImportLibrary("system/scripts/castle.lua")
Sanctum = Sanctum or {}

Sanctum.sBoss = "Sanctum_Boss"
Sanctum.bLeaving = false
Sanctum.bBossDead = false

function Sanctum.OnInit(sLevel, sStartPoint, bReloading)
    Sanctum.bLeaving = false
    Sanctum.bBossDead = false
    if Reaver ~= nil then
        Reaver.iStage = 0
    end
    if hud ~= nil and hud.ShowBossBar ~= nil then
        hud.ShowBossBar("HUD", Sanctum.sBoss, true)
    end
    print("demo: Sanctum init")
end

function Sanctum.OnExit()
    if hud ~= nil and hud.ShowBossBar ~= nil then
        hud.ShowBossBar("HUD", Sanctum.sBoss, false)
    end
    print("demo: Sanctum exit")
end

-- The boss's death (its script's OnDead): the bar goes, the way out wakes.
function Sanctum.OnBossDead(sBoss)
    if Sanctum.bBossDead then
        return
    end
    Sanctum.bBossDead = true
    if hud ~= nil and hud.ShowBossBar ~= nil then
        hud.ShowBossBar("HUD", Sanctum.sBoss, false)
    end
    Game.GetEntity("Sanctum_Exit"):Enable()
    print("demo: Sanctum way out open")
end

-- The exit trigger's OnEnter: on to the throne room.
function Sanctum.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Sanctum, "Sanctum", sTrigger, "Throne")
end
