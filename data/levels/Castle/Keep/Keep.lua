-- The level script of the castle's keep, imported as the library "Keep"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Keep_Exit") leads on to the barracks; the gate before
-- it ("Keep_Gate") opens once none of the keep's garrison is left in the room.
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

-- Whether the entity of that name is in the room.
local function InRoom(sEntity)
    local bFound = pcall(Game.GetEntity, sEntity)
    return bFound
end

-- The gate's timer, every second: the gate opens and the way out wakes once
-- the garrison has all left the room.
function Keep.OnGateTimer()
    if Keep.bGateOpen then
        return
    end
    for _, sEntity in ipairs(Keep.tGuards) do
        if InRoom(sEntity) then
            return
        end
    end
    Keep.bGateOpen = true
    Game.SendMsgToEntity("Keep_Gate", "TIMER", "StopTimer", true, "")
    Game.GetEntity("Keep_Gate"):SetVisible(false)
    Game.GetEntity("Keep_Exit"):Enable()
    print("demo: Keep gate open")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Keep.OnExitTrigger(sTrigger, sEntity)
    if Keep.bLeaving then
        return
    end
    Keep.bLeaving = true
    print("demo: Keep left by " .. tostring(sTrigger))
    Game.LoadScenario("Castle", "Barracks", "StartPoint0", "hero")
end
