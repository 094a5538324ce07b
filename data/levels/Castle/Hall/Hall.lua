-- The level script of the castle's hall, imported as the library "Hall" when
-- the room loads; the scenario library runs its OnInit once the room is ready.
Hall = Hall or {}

function Hall.OnInit(sLevel, sStartPoint, bReloading)
    print("demo: Hall init at " .. tostring(sStartPoint))
end

function Hall.OnExit()
    print("demo: Hall exit")
end

-- The claws (class Claws) call this when the player takes them: from now on
-- he slides down slow-fall walls and wall jumps from them.
function Hall.OnClawsPicked(sClaws, sPicker)
    print("demo: " .. tostring(sPicker) .. " picked " .. tostring(sClaws))
end

-- The castle's gems (class Gem) call this when the player takes one.
Castle = Castle or {}
function Castle.OnGemPicked(sGem, sPicker)
    print("demo: " .. tostring(sPicker) .. " picked " .. tostring(sGem))
end
