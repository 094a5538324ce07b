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
end

function Chasm.OnExit()
    print("demo: Chasm exit")
end

-- The castle's gems (class Gem) call this when the player takes one.
Castle = Castle or {}
function Castle.OnGemPicked(sGem, sPicker)
    print("demo: " .. tostring(sPicker) .. " picked " .. tostring(sGem))
end
