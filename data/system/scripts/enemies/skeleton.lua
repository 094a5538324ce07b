-- The crypt's light skeletons' script, imported as the library "Skeleton" by
-- the script components of the classes "Skeleton" and "SkeletonRemains". The
-- remains entity is named after its class, so the skeleton that waits to rise
-- is the one whose fall came last.
Skeleton = Skeleton or {}
Skeleton.iDeaths = Skeleton.iDeaths or 0
Skeleton.iRisen = Skeleton.iRisen or 0
-- The names of the skeletons lying as remains, in the order they fell.
Skeleton.tFallen = Skeleton.tFallen or {}

function Skeleton.OnDead(sEntity, sAttacker)
    Skeleton.iDeaths = Skeleton.iDeaths + 1
    table.insert(Skeleton.tFallen, sEntity)
    print("demo: " .. tostring(sEntity) .. " died")
end

-- The remains' "reborn" has ended: the skeleton stands again.
function Skeleton.OnRemainsRisen(sRemains)
    local sEntity = table.remove(Skeleton.tFallen)
    if sEntity == nil then
        return
    end
    local entity = Game.GetEntity(sEntity)
    if entity == nil then
        return
    end
    entity:OnReborn()
    Skeleton.iRisen = Skeleton.iRisen + 1
    print("demo: " .. tostring(sEntity) .. " rose again")
end
