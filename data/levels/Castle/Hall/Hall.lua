-- The level script of the castle's hall, imported as the library "Hall" when
-- the room loads; the scenario library runs its OnInit once the room is ready.
Game.ImportLibrary("system/scripts/castle.lua")
Hall = Hall or {}

-- The hall's pick-ups. Each one taken is marked in the game blackboard's
-- section "Hall"; the checkpoint keeps the marks made before it, so a reload
-- there (after a death, or a continue from it) leaves those taken for good,
-- while those taken after it lie in the room again.
Hall.tPickUps = {"Hall_Gem01", "Hall_Gem02", "Hall_Claws"}

local function MarkTaken(sName)
    Blackboard.SetProp("Hall", sName .. "_Taken", "b", true)
end

function Hall.OnInit(sLevel, sStartPoint, bReloading)
    for _, sName in ipairs(Hall.tPickUps) do
        if Blackboard.GetProp("Hall", sName .. "_Taken") then
            Game.DeleteEntity(sName)
        end
    end
    print("demo: Hall init at " .. tostring(sStartPoint))
end

function Hall.OnExit()
    print("demo: Hall exit")
end

-- The claws (class Claws) call this when the player takes them: from now on
-- he slides down slow-fall walls and wall jumps from them.
function Hall.OnClawsPicked(sClaws, sPicker)
    MarkTaken(sClaws)
    print("demo: " .. tostring(sPicker) .. " picked " .. tostring(sClaws))
end

-- The crate below the tower's step (a smart object) calls these when the hero
-- takes it and when he lets go of it (the Use button again): his push begins
-- and ends with them.
function Hall.OnCrateStart(sCrate, sUser)
    Castle.StartPush(Hall, sCrate, sUser)
end

function Hall.OnCrateEnd(sCrate, sUser)
    Castle.EndPush(Hall, sCrate, sUser)
end

-- The castle's gems (class Gem) call this when the player takes one.
Castle = Castle or {}
function Castle.OnGemPicked(sGem, sPicker)
    MarkTaken(sGem)
    print("demo: " .. tostring(sPicker) .. " picked " .. tostring(sGem))
end

-- The ring past the start (class QuickHang) calls these when the hero
-- hangs from it and lets go of it.
function Hall.OnQuickHang(sPoint)
    Hall.sHangingFrom = sPoint
    print("demo: Hall hang from " .. tostring(sPoint))
end

function Hall.OnQuickUnhang(sPoint)
    Hall.sHangingFrom = nil
    print("demo: Hall let go of " .. tostring(sPoint))
end
