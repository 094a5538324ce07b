-- The demo's enemy definitions, imported at start-up as the library "Enemies",
-- whose main registers them with the team manager. The Grunt's class names
-- "GruntDef" in its AI; its weaknesses are kept under its class name.
Enemies = Enemies or {}

-- Set to what each registration answered.
Enemies.bGruntDefLoaded = false
Enemies.bGruntWeaknessesLoaded = false

function Enemies.main()
    Enemies.bGruntDefLoaded = Game.LoadEnemyDef("GruntDef", "CEnemyDef_SkeletonLight")
    if Enemies.bGruntDefLoaded then
        Game.SetEnemyDefValue("GruntDef", "fLife", 100)
        Game.SetEnemyDefValue("GruntDef", "iEnergyNum", 10)
    end
    Enemies.bGruntWeaknessesLoaded = Game.LoadEnemyWeaknesses("Grunt", "Axe", {bDamage = true, bStun = true})
end
