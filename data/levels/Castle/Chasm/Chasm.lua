-- The level script of the castle's chasm, imported as the library "Chasm" when
-- the room loads; the scenario library runs its OnInit once the room is ready.
Chasm = Chasm or {}

function Chasm.OnInit(sLevel, sStartPoint, bReloading)
    print("demo: Chasm init at " .. tostring(sStartPoint))
    -- The platform goes to and fro over the pit from the start.
    local platform = Game.GetEntity("Chasm_Platform01")
    if platform ~= nil then
        platform:FollowPath("Chasm_PlatformPath", "PingPong", false)
    end
    -- The hero carries the whip in the castle: the grip points over the pit
    -- and on the ledge's wall can be taken once he holds it.
    Game.SetItem(Game.GetPlayerName(), "ITEM_GRIP")
    for _, sGrip in ipairs({"Chasm_Grip01", "Chasm_Grip02"}) do
        local grip = Game.GetEntity(sGrip)
        if grip ~= nil then
            grip:Enable()
        end
    end
    Chasm.iSwings = 0
    Chasm.iReleases = 0
    Chasm.iRappels = 0
    -- The lift climbs to its counterweight's height, the ledge's top.
    local lift = Game.GetEntity("Chasm_Lift01")
    if lift ~= nil then
        lift:Configure("Chasm_Counterweight01", "")
    end
    Chasm.iCrankUses = 0
end

-- The lift's crank (a smart object) calls these when the hero takes it and
-- when he lets go of it (the Use button again); let go, the lift falls back,
-- so at the top the hero jumps from it onto the ledge.
function Chasm.OnCrankStart(sLift, sUser)
    Chasm.iCrankUses = (Chasm.iCrankUses or 0) + 1
    print("demo: " .. tostring(sUser) .. " turns the crank of " .. tostring(sLift))
    local lift = Game.GetEntity(sLift)
    if lift ~= nil then
        lift:OnUseStart(sUser)
    end
end

function Chasm.OnCrankEnd(sLift, sUser)
    Chasm.iCrankEnds = (Chasm.iCrankEnds or 0) + 1
    print("demo: " .. tostring(sUser) .. " lets go of the crank of " .. tostring(sLift))
    local lift = Game.GetEntity(sLift)
    if lift ~= nil then
        lift:OnUseEnd(sUser)
    end
end

-- The grip point calls these on every grip and release.
function Chasm.OnSwingGrip(sGrip, sGripper)
    Chasm.iSwings = (Chasm.iSwings or 0) + 1
    print("demo: " .. tostring(sGripper) .. " swings from " .. tostring(sGrip))
end

function Chasm.OnRappelGrip(sGrip, sGripper)
    Chasm.iRappels = (Chasm.iRappels or 0) + 1
    print("demo: " .. tostring(sGripper) .. " rappels from " .. tostring(sGrip))
end

function Chasm.OnSwingUngrip(sGrip, sGripper)
    Chasm.iReleases = (Chasm.iReleases or 0) + 1
    print("demo: " .. tostring(sGripper) .. " lets go of " .. tostring(sGrip))
end

function Chasm.OnExit()
    print("demo: Chasm exit")
end

-- The castle's gems (class Gem) call this when the player takes one.
Castle = Castle or {}
function Castle.OnGemPicked(sGem, sPicker)
    Chasm.iGemsPicked = (Chasm.iGemsPicked or 0) + 1
    print("demo: " .. tostring(sPicker) .. " picked " .. tostring(sGem))
end
