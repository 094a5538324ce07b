-- The keep's enemies' script, imported as the library "KeepEnemies" by the
-- script components of the classes "Hunchback", "HunchbackBunch",
-- "StaticHarpy" and "StaticHunchback": it counts their deaths, by name.
KeepEnemies = KeepEnemies or {}
KeepEnemies.iDeaths = KeepEnemies.iDeaths or 0
KeepEnemies.tDead = KeepEnemies.tDead or {}

function KeepEnemies.OnDead(sEntity, sAttacker)
    KeepEnemies.iDeaths = KeepEnemies.iDeaths + 1
    KeepEnemies.tDead[tostring(sEntity)] = true
    print("demo: " .. tostring(sEntity) .. " died")
end
