-- What the castle's rooms share, imported by their level scripts: the gate
-- that opens once a room's enemies are gone and the way out to the next room.
-- Each room keeps its own state in its own table.
Castle = Castle or {}

-- Whether the entity of that name is in the room.
function Castle.InRoom(sEntity)
    local bFound = pcall(Game.GetEntity, sEntity)
    return bFound
end

-- Whether any of the named entities is still in the room.
function Castle.AnyInRoom(tEntities)
    for _, sEntity in ipairs(tEntities) do
        if Castle.InRoom(sEntity) then
            return true
        end
    end
    return false
end

-- The room's gate "<Room>_Gate" opens: its timer stops, the gate goes and the
-- way out "<Room>_Exit" wakes.
function Castle.OpenGate(sRoom)
    Game.SendMsgToEntity(sRoom .. "_Gate", "TIMER", "StopTimer", true, "")
    Game.GetEntity(sRoom .. "_Gate"):SetVisible(false)
    Game.GetEntity(sRoom .. "_Exit"):Enable()
    print("demo: " .. sRoom .. " gate open")
end

-- The player walked into the room's way out (its trigger's OnEnter): the next
-- room of the castle loads, once.
function Castle.Leave(tRoom, sRoom, sTrigger, sNextRoom)
    if tRoom.bLeaving then
        return
    end
    tRoom.bLeaving = true
    print("demo: " .. sRoom .. " left by " .. tostring(sTrigger))
    Game.LoadScenario("Castle", sNextRoom, "StartPoint0", "hero")
end
