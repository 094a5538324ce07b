-- What the castle's rooms share, imported by their level scripts: the gate
-- that opens once a room's enemies are gone, the way out to the next room and
-- the push of a crate.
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

-- A crate's smart object calls the room's handlers when the hero takes it and
-- when he lets go of it (the Use button again): his push begins and ends with
-- them. The room counts both in its own table.
function Castle.StartPush(tRoom, sCrate, sUser)
    tRoom.iCratePushes = (tRoom.iCratePushes or 0) + 1
    print("demo: " .. tostring(sUser) .. " pushes " .. tostring(sCrate))
    local user = Game.GetEntity(sUser)
    if user ~= nil then
        user:StartPush(sCrate)
    end
end

function Castle.EndPush(tRoom, sCrate, sUser)
    tRoom.iCrateEnds = (tRoom.iCrateEnds or 0) + 1
    print("demo: " .. tostring(sUser) .. " lets go of " .. tostring(sCrate))
    local user = Game.GetEntity(sUser)
    if user ~= nil then
        user:EndPush(sCrate)
    end
end
