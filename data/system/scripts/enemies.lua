-- The demo's enemy data, imported at start-up as the library "Enemies", whose
-- main registers it with the team manager. The Grunt's weaknesses are kept
-- under its class name. Its definition "GruntDef" waits for a definition
-- class the game can make by name: no concrete one exists yet.
Enemies = Enemies or {}

-- Set to what the registration answered.
Enemies.bGruntWeaknessesLoaded = false

function Enemies.main()
    Enemies.bGruntWeaknessesLoaded = Game.LoadEnemyWeaknesses("Grunt", "Axe", {bDamage = true, bStun = true})
end
