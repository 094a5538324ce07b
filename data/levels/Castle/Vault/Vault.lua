-- The level script of the castle's vault, imported as the library "Vault"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. A guard keeps the vault in a combat zone that this script limits to
-- one attacker and closes once the guard is gone. The way out ("Vault_Exit")
-- leads on to the gallery; its gate ("Vault_Gate") opens when the electric ray
-- strikes the sensor over the magnet: the hero pushes the metal crate onto the
-- magnet, which pulls it under the sensor, and the crate's mirror turns the
-- ray up. Then the ray and its hum die down, the camera shakes and stones
-- over the gate fall.
Game.ImportLibrary("system/scripts/castle.lua")
Vault = Vault or {}

Vault.sGuard = "Vault_Guard01"
Vault.bLeaving = false
Vault.bSolved = false
Vault.bZoneOpen = false

function Vault.OnInit(sLevel, sStartPoint, bReloading)
    Vault.bLeaving = false
    Vault.bSolved = false
    -- The guard's zone: one attacker on the ground at a time, none in the air
    -- and no ranged attacks.
    local zone = Game.GetEntity("Vault_CombatZone01")
    zone:Configure(1, 0, 1, 0, 1)
    Vault.bZoneOpen = true
    Game.AddSF(1, "Vault.OnZoneTimer", "")
    print("demo: Vault init")
end

function Vault.OnExit()
    print("demo: Vault exit")
end

-- Every second while the zone is open: once the guard has left the room the
-- zone closes.
function Vault.OnZoneTimer()
    if not Vault.bZoneOpen then
        return
    end
    if Castle.InRoom(Vault.sGuard) then
        Game.AddSF(1, "Vault.OnZoneTimer", "")
        return
    end
    Vault.bZoneOpen = false
    Blackboard.SetProp("Vault", "Vault_ZoneClosed", "b", true)
    Game.GetEntity("Vault_CombatZone01"):SetComponentEnabled(false, "COMBATZONE")
    print("demo: Vault zone closed")
end

-- The metal crate's smart object: the hero takes it with Use and lets it go.
function Vault.OnCrateStart(sCrate, sUser)
    Castle.StartPush(Vault, sCrate, sUser)
end

function Vault.OnCrateEnd(sCrate, sUser)
    Castle.EndPush(Vault, sCrate, sUser)
end

-- The sensor, each update the ray ends on it (through "RaySensor"): the
-- puzzle is solved once.
function Vault.OnRaySensorHit(sEmitter, sSensor)
    if Vault.bSolved then
        return
    end
    Vault.bSolved = true
    Blackboard.SetProp("Vault", "Vault_Solved", "b", true)
    print("demo: Vault ray on " .. tostring(sSensor) .. " from " .. tostring(sEmitter))
    -- The ray switches off segment by segment; its hum falls silent.
    Game.SendMsgToEntity(sEmitter, "PUZZLERAY", "SetRayEmitterState", true, "f", 2)
    Game.GetEntity("Vault_Hum01").Vol = 0
    Game.GetEntity("Vault_Drip01").LaunchEvery = 0.5
    Game.GetEntity("Vault_Gate"):SetVisible(false)
    -- Stones over the gate shake loose.
    for _, sStone in ipairs({"Vault_Debris01", "Vault_Debris02"}) do
        Game.GetEntity(sStone):SetComponentEnabled(true, "MOVEMENT")
    end
    Game.GetEntity("Vault_Exit"):Enable()
    local camera = Game.GetCamera()
    if camera ~= nil then
        camera:DoQuake(0.6, 25, 0)
    end
    print("demo: Vault gate open")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Vault.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Vault, "Vault", sTrigger, "Gallery")
end
