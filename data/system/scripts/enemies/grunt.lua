-- The demo enemy's script, imported as the library "Grunt" by the script
-- component of the class "Grunt": it counts the Grunt's deaths.
Grunt = Grunt or {}
Grunt.iDeaths = Grunt.iDeaths or 0

function Grunt.OnDead(sEntity, sAttacker)
    Grunt.iDeaths = Grunt.iDeaths + 1
    print("demo: " .. tostring(sEntity) .. " died")
    print("demo: " .. tostring(sEntity) .. " defeated by " .. tostring(sAttacker))
end
