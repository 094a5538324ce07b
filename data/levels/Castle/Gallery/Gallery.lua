-- The level script of the castle's gallery, imported as the library "Gallery"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Gallery_Exit") leads on to the throne room.
Gallery = Gallery or {}

Gallery.bLeaving = false

function Gallery.OnInit(sLevel, sStartPoint, bReloading)
    Gallery.bLeaving = false
    print("demo: Gallery init")
end

function Gallery.OnExit()
    print("demo: Gallery exit")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Gallery.OnExitTrigger(sTrigger, sEntity)
    if Gallery.bLeaving then
        return
    end
    Gallery.bLeaving = true
    print("demo: Gallery left by " .. tostring(sTrigger))
    Game.LoadScenario("Castle", "Throne", "StartPoint0", "hero")
end
