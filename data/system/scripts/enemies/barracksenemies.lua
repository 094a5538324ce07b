-- The barracks' beasts' script, imported as the library "BarracksEnemies" by
-- the script components of the classes "BarracksWerewolf" and "creature": it
-- counts their deaths and keeps, by name, who struck the last blow.
BarracksEnemies = BarracksEnemies or {}
BarracksEnemies.iDeaths = BarracksEnemies.iDeaths or 0
BarracksEnemies.tKilledBy = BarracksEnemies.tKilledBy or {}

function BarracksEnemies.OnDead(sEntity, sAttacker)
    BarracksEnemies.iDeaths = BarracksEnemies.iDeaths + 1
    BarracksEnemies.tKilledBy[tostring(sEntity)] = tostring(sAttacker)
    print("demo: " .. tostring(sEntity) .. " died, struck by " .. tostring(sAttacker))
end
