-- The level script of the castle's guard hall, imported as the library "Ward"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Ward_Exit") leads on to the keep; the gate before it
-- ("Ward_Gate") opens once none of the hall's guards is left in the room.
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

-- Whether the entity of that name is in the room.
local function InRoom(sEntity)
    local bFound = pcall(Game.GetEntity, sEntity)
    return bFound
end

-- The gate's timer, every second: the gate opens and the way out wakes once
-- the guards have all left the room.
function Ward.OnGateTimer()
    if Ward.bGateOpen then
        return
    end
    for _, sEntity in ipairs(Ward.tGuards) do
        if InRoom(sEntity) then
            return
        end
    end
    Ward.bGateOpen = true
    Game.SendMsgToEntity("Ward_Gate", "TIMER", "StopTimer", true, "")
    Game.GetEntity("Ward_Gate"):SetVisible(false)
    Game.GetEntity("Ward_Exit"):Enable()
    print("demo: Ward gate open")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Ward.OnExitTrigger(sTrigger, sEntity)
    if Ward.bLeaving then
        return
    end
    Ward.bLeaving = true
    print("demo: Ward left by " .. tostring(sTrigger))
    Game.LoadScenario("Castle", "Keep", "StartPoint0", "hero")
end
