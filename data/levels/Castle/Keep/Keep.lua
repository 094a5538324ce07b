-- The level script of the castle's keep, imported as the library "Keep"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Keep_Exit") leads on to the barracks; the gate before
-- it ("Keep_Gate") opens once none of the keep's garrison is left in the room.
Game.ImportLibrary("system/scripts/castle.lua")
Keep = Keep or {}

-- The keep's garrison, one of each kind; the archer and the lookout keep their spots.
Keep.tGuards = {"Keep_Hunchback01", "Keep_HunchbackBunch01", "Keep_Harpy01", "Keep_Lookout01"}
Keep.bLeaving = false
Keep.bGateOpen = false

function Keep.OnInit(sLevel, sStartPoint, bReloading)
    Keep.bLeaving = false
    Keep.bGateOpen = false
    print("demo: Keep init")
end

function Keep.OnExit()
    print("demo: Keep exit")
end

-- The gate's timer, every second: the gate opens and the way out wakes once
-- the garrison has all left the room.
function Keep.OnGateTimer()
    if Keep.bGateOpen then
        return
    end
    if Castle.AnyInRoom(Keep.tGuards) then
        return
    end
    Keep.bGateOpen = true
    Castle.OpenGate("Keep")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Keep.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Keep, "Keep", sTrigger, "Barracks")
end
