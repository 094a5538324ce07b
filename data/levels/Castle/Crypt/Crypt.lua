-- The level script of the castle's crypt, imported as the library "Crypt"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Crypt_Exit") leads on to the gallery.
Crypt = Crypt or {}

Crypt.bLeaving = false

function Crypt.OnInit(sLevel, sStartPoint, bReloading)
    Crypt.bLeaving = false
    print("demo: Crypt init")
end

function Crypt.OnExit()
    print("demo: Crypt exit")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Crypt.OnExitTrigger(sTrigger, sEntity)
    if Crypt.bLeaving then
        return
    end
    Crypt.bLeaving = true
    print("demo: Crypt left by " .. tostring(sTrigger))
    Game.LoadScenario("Castle", "Gallery", "StartPoint0", "hero")
end
