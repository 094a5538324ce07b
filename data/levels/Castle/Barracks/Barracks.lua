-- The level script of the castle's barracks, imported as the library
-- "Barracks" when the room loads; the scenario library runs its OnInit once
-- the room is ready. The friendly knight "Barracks_Knight01" fights beside the
-- hero; its way out ("Barracks_Exit") leads on to the vault; the gate before
-- it ("Barracks_Gate") opens once none of the room's beasts is left. The hero
-- holds the dark power while he is here, so that his offensive spirit
-- ("Barracks_OfensiveSpirit01") shoots at the beasts.
Game.ImportLibrary("system/scripts/castle.lua")
Barracks = Barracks or {}

-- The room's beasts, each in its own section.
Barracks.tBeasts = {"Barracks_Werewolf01", "Barracks_Creature01"}
Barracks.bLeaving = false
Barracks.bGateOpen = false
-- The knight's scroll id, read from it when the room is ready (-1 without one).
Barracks.iKnightScroll = -1

function Barracks.OnInit(sLevel, sStartPoint, bReloading)
    Barracks.bLeaving = false
    Barracks.bGateOpen = false
    Barracks.iKnightScroll = -1
    local bFound, knight = pcall(Game.GetEntity, "Barracks_Knight01")
    if bFound and knight ~= nil then
        Barracks.iKnightScroll = knight:GetScrollID() or -1
    end
    local sHero = Game.GetPlayerName()
    Game.ObtainMagicPower(sHero, "dark", true)
    Game.ActivateMagicPower(sHero, "dark")
    print("demo: Barracks init, the knight's scroll " .. tostring(Barracks.iKnightScroll))
end

-- The dark power stays in the barracks.
function Barracks.OnExit()
    local sHero = Game.GetPlayerName()
    Game.DeactivateMagicPower(sHero, "dark")
    Game.LoseMagicPower(sHero, "dark")
    print("demo: Barracks exit")
end

-- The gate's timer, every second: the gate opens and the way out wakes once
-- the beasts have all left the room.
function Barracks.OnGateTimer()
    if Barracks.bGateOpen then
        return
    end
    if Castle.AnyInRoom(Barracks.tBeasts) then
        return
    end
    Barracks.bGateOpen = true
    Castle.OpenGate("Barracks")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Barracks.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Barracks, "Barracks", sTrigger, "Vault")
end
