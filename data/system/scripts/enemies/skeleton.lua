-- The crypt's light skeletons' script, imported as the library "Skeleton" by
-- the script components of the classes "Skeleton" and "SkeletonRemains".
-- A skeleton's remains entity is named after the skeleton and the class
-- ("<skeleton>_skeletonremains"), so the rising remains name their skeleton.
-- The script also keeps the skeletons that wait to rise: one that is finished
-- leaves the room within 6 s of its fall, one that rises lies there 8.75 s.
Skeleton = Skeleton or {}
Skeleton.iDeaths = Skeleton.iDeaths or 0
Skeleton.iRisen = Skeleton.iRisen or 0
-- The seconds after its death at which a skeleton still in the room waits to rise.
Skeleton.fWaitingAfter = 6
-- The names of the skeletons that wait to rise, in the order they fell.
Skeleton.tWaiting = Skeleton.tWaiting or {}

-- The entity of that name, or nil when it has left the room.
local function FindEntity(sEntity)
    local bFound, entity = pcall(Game.GetEntity, sEntity)
    if bFound then
        return entity
    end
    return nil
end

function Skeleton.OnDead(sEntity, sAttacker)
    Skeleton.iDeaths = Skeleton.iDeaths + 1
    print("demo: " .. tostring(sEntity) .. " died")
    Game.AddSF(Skeleton.fWaitingAfter, "Skeleton.OnLyingStill", "s", sEntity)
end

function Skeleton.OnLyingStill(sEntity)
    if FindEntity(sEntity) ~= nil then
        table.insert(Skeleton.tWaiting, sEntity)
    end
end

-- The remains' "reborn" has ended: their skeleton stands again.
function Skeleton.OnRemainsRisen(sRemains)
    local sEntity = nil
    local sOwner = string.gsub(tostring(sRemains), "_skeletonremains$", "")
    for i, sWaiting in ipairs(Skeleton.tWaiting) do
        if sWaiting == sOwner then
            sEntity = table.remove(Skeleton.tWaiting, i)
            break
        end
    end
    if sEntity == nil then
        return
    end
    local entity = FindEntity(sEntity)
    if entity == nil then
        return
    end
    entity:OnReborn()
    Skeleton.iRisen = Skeleton.iRisen + 1
    print("demo: " .. tostring(sEntity) .. " rose again")
end
