-- The level script of the castle's throne room, imported as the library
-- "Throne" when the room loads; the scenario library runs its OnInit once the
-- room is ready. Its way out ("Throne_Exit") leads back to the main menu.
Throne = Throne or {}

Throne.bLeaving = false

function Throne.OnInit(sLevel, sStartPoint, bReloading)
    Throne.bLeaving = false
    print("demo: Throne init")
end

function Throne.OnExit()
    print("demo: Throne exit")
end

-- The exit trigger's OnEnter: the castle is done, back to the main menu.
function Throne.OnExitTrigger(sTrigger, sEntity)
    if Throne.bLeaving then
        return
    end
    Throne.bLeaving = true
    print("demo: Throne left by " .. tostring(sTrigger))
    Game.GoToMainMenu()
end
