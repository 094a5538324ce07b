-- The level script of the castle's crypt, imported as the library "Crypt"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Its way out ("Crypt_Exit") leads on to the ward; the gate before it
-- ("Crypt_Gate") opens once none of the crypt's dead, nor its flying book, is
-- left in the room.
Game.ImportLibrary("system/scripts/castle.lua")
Crypt = Crypt or {}

-- The crypt's dead and its book; "Crypt_Spawn01_skeleton" is the one its spawn point makes.
Crypt.tDead = {"Crypt_Skeleton01", "Crypt_Skeleton02", "Crypt_Spawn01_skeleton", "Crypt_Crawler01", "Crypt_Crawler02",
               "Crypt_Book01"}
Crypt.bLeaving = false
Crypt.bGateOpen = false

function Crypt.OnInit(sLevel, sStartPoint, bReloading)
    Crypt.bLeaving = false
    Crypt.bGateOpen = false
    -- The spawned skeleton counts only once it has come.
    Crypt.bSpawned = false
    print("demo: Crypt init")
end

function Crypt.OnExit()
    print("demo: Crypt exit")
end

-- The gate's timer, every second: the gate opens and the way out wakes once
-- the crypt's dead have all left (a skeleton that waits to rise is still there).
function Crypt.OnGateTimer()
    if Crypt.bGateOpen then
        return
    end
    if not Crypt.bSpawned then
        Crypt.bSpawned = Castle.InRoom("Crypt_Spawn01_skeleton")
        if not Crypt.bSpawned then
            return
        end
    end
    if Castle.AnyInRoom(Crypt.tDead) then
        return
    end
    Crypt.bGateOpen = true
    Castle.OpenGate("Crypt")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Crypt.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Crypt, "Crypt", sTrigger, "Ward")
end
