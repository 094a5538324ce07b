-- The level script of the castle's guard hall, imported as the library "Ward"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Ward_Exit") leads on to the keep; the gate before it
-- ("Ward_Gate") opens once none of the hall's guards is left in the room.
Game.ImportLibrary("system/scripts/castle.lua")
Ward = Ward or {}

-- The hall's guards, one of each kind; the gate guard keeps its spot.
Ward.tGuards = {"Ward_Zombie01", "Ward_Scaven01", "Ward_ArmouredSkeleton01", "Ward_Werewolf01", "Ward_GateGuard01"}
Ward.bLeaving = false
Ward.bGateOpen = false

function Ward.OnInit(sLevel, sStartPoint, bReloading)
    Ward.bLeaving = false
    Ward.bGateOpen = false
    print("demo: Ward init")
end

function Ward.OnExit()
    print("demo: Ward exit")
end

-- The gate's timer, every second: the gate opens and the way out wakes once
-- the guards have all left the room.
function Ward.OnGateTimer()
    if Ward.bGateOpen then
        return
    end
    if Castle.AnyInRoom(Ward.tGuards) then
        return
    end
    Ward.bGateOpen = true
    Castle.OpenGate("Ward")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Ward.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Ward, "Ward", sTrigger, "Keep")
end
