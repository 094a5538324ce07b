-- The guard hall's enemies' script, imported as the library "WardEnemies" by
-- the script components of the classes "Zombie", "Scaven", "ArmouredSkeleton"
-- and "Werewolf": it counts their deaths, by name.
WardEnemies = WardEnemies or {}
WardEnemies.iDeaths = WardEnemies.iDeaths or 0
WardEnemies.tDead = WardEnemies.tDead or {}

function WardEnemies.OnDead(sEntity, sAttacker)
    WardEnemies.iDeaths = WardEnemies.iDeaths + 1
    WardEnemies.tDead[tostring(sEntity)] = true
    print("demo: " .. tostring(sEntity) .. " died")
end
