-- The demo's enemy data, imported at start-up as the library "Enemies", whose
-- main registers it with the team manager before any room loads. The Grunt's
-- class names "GruntDef" in its AI: it fights as the light skeleton does (its
-- sword cut up close is the Grunt's club blow). Its weaknesses are kept under
-- its class name.
Enemies = Enemies or {}

-- Set to what each registration answered.
Enemies.bGruntDefLoaded = false
Enemies.bGruntWeaknessesLoaded = false
Enemies.bSkeletonDefLoaded = false
Enemies.bZombieCrawlerDefLoaded = false
Enemies.bExecutionerDefLoaded = false
Enemies.bBookDefLoaded = false
Enemies.bReaverDefLoaded = false

function Enemies.main()
    Enemies.bGruntDefLoaded = Game.LoadEnemyDef("GruntDef", "CEnemyDef_SkeletonLight")
    if Enemies.bGruntDefLoaded then
        -- Five of the hero's blows; experience and one drop of energy at its end.
        Game.SetEnemyDefValue("GruntDef", "fLife", 50)
        Game.SetEnemyDefValue("GruntDef", "fPX", 30)
        Game.SetEnemyDefValue("GruntDef", "iEnergyNum", 10)
        Game.SetEnemyDefValue("GruntDef", "iEnergyNumDrops", 1)
        -- A fighting Grunt turns the room's music to its combat music.
        Game.SetEnemyDefValue("GruntDef", "fCombatMusicWeight", 1)
        -- It waits for its next attack order within its club's reach: from the
        -- light skeleton's 300 further out no attack of its own can be chosen, so
        -- after its first blow it would only wait.
        Game.SetEnemyDefValue("GruntDef", "fFrontRowDistance", 60)
    end
    Enemies.bGruntWeaknessesLoaded = Game.LoadEnemyWeaknesses("Grunt", "Axe", {bDamage = true, bStun = true})
    Enemies.LoadCastleDefs()
    Enemies.LoadThroneDefs()
    Enemies.LoadWardDefs()
    Enemies.LoadCryptDefs()
    Enemies.LoadKeepDefs()
    Enemies.LoadSanctumDefs()
    Enemies.LoadBarracksDefs()
end

-- The castle's enemies: the crypt's light skeletons and zombie crawlers.
function Enemies.LoadCastleDefs()
    Enemies.bSkeletonDefLoaded = Game.LoadEnemyDef("SkeletonDef", "CEnemyDef_SkeletonLight")
    if Enemies.bSkeletonDefLoaded then
        -- Three of the hero's blows; it waits for its next order within its sword's reach.
        Game.SetEnemyDefValue("SkeletonDef", "fLife", 30)
        Game.SetEnemyDefValue("SkeletonDef", "fPX", 20)
        Game.SetEnemyDefValue("SkeletonDef", "fCombatMusicWeight", 1)
        Game.SetEnemyDefValue("SkeletonDef", "fFrontRowDistance", 60)
    end
    Enemies.bZombieCrawlerDefLoaded = Game.LoadEnemyDef("ZombieCrawlerDef", "CEnemyDef_ZombieCrawler")
    if Enemies.bZombieCrawlerDefLoaded then
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fLife", 40)
        -- A blow that takes it below 15 drives it crazy, which for a crawler
        -- among other walking zombies means its legs may break.
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fCrazyLife", 15)
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fCrazyLifeRecovery", 10)
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fCrazyTime", 3)
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fCrazyProbability", 1)
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fPX", 20)
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fCombatMusicWeight", 1)
        Game.SetEnemyDefValue("ZombieCrawlerDef", "fFrontRowDistance", 60)
    end
end

-- The throne room's boss: the executioner in its three stages (the stages'
-- life ratios, actions and hooks are its definition's own).
function Enemies.LoadThroneDefs()
    Enemies.bExecutionerDefLoaded = Game.LoadEnemyDef("ExecutionerDef", "CEnemyDef_Executioner")
    if Enemies.bExecutionerDefLoaded then
        -- Eight of the hero's blows: the second stage after two, the third after four.
        Game.SetEnemyDefValue("ExecutionerDef", "fLife", 80)
        Game.SetEnemyDefValue("ExecutionerDef", "fPX", 200)
        -- The room's combat music is the boss music.
        Game.SetEnemyDefValue("ExecutionerDef", "fCombatMusicWeight", 1)
        -- Its attack distances are twice an enemy's: from the front row it waits
        -- within its axe's reach (about 220 from the hero), not twice as far.
        Game.SetEnemyDefValue("ExecutionerDef", "fFrontRowDistance", -50)
    end
end

-- Registers a room's table of definitions ({name, class, life, experience}),
-- each turning the room's music to the combat music, and keeps in tLoaded what
-- each registration answered. A front row distance, when given, is set on each.
local function LoadDefTable(tDefs, tLoaded, fFrontRowDistance)
    for _, tDef in ipairs(tDefs) do
        local sName, sClass, fLife, fPX = tDef[1], tDef[2], tDef[3], tDef[4]
        local bLoaded = Game.LoadEnemyDef(sName, sClass)
        tLoaded[sName] = bLoaded
        if bLoaded then
            Game.SetEnemyDefValue(sName, "fLife", fLife)
            Game.SetEnemyDefValue(sName, "fPX", fPX)
            Game.SetEnemyDefValue(sName, "fCombatMusicWeight", 1)
            if fFrontRowDistance ~= nil then
                Game.SetEnemyDefValue(sName, "fFrontRowDistance", fFrontRowDistance)
            end
        end
    end
end

-- The guard hall's enemies: a walking zombie, a scaven, an armoured skeleton,
-- a werewolf and the gate guard, a light skeleton that keeps its spot, each on
-- its own definition; each waits for its next attack
-- order within its reach, and all turn the room's music to the combat music.
Enemies.tWardDefs = {
    {"WardZombieDef", "CEnemyDef_Zombie", 40, 20},
    {"WardScavenDef", "CEnemyDef_Scaven", 30, 20},
    {"WardArmouredSkeletonDef", "CEnemyDef_ArmouredSkeleton", 60, 40},
    {"WardWerewolfDef", "CEnemyDef_Werewolf", 50, 30},
    {"WardStaticSkeletonDef", "CEnemyDef_StaticSkeletonLight", 30, 20},
}
-- Set per definition name to what its registration answered.
Enemies.tWardDefsLoaded = {}

function Enemies.LoadWardDefs()
    LoadDefTable(Enemies.tWardDefs, Enemies.tWardDefsLoaded, 60)
end

-- The crypt's own enemies: the flying book, which drains the hero from afar.
function Enemies.LoadCryptDefs()
    Enemies.bBookDefLoaded = Game.LoadEnemyDef("BookDef", "CEnemyDef_FlyingBook")
    if Enemies.bBookDefLoaded then
        -- Four of the hero's blows; it keeps him company with the crypt's combat music.
        Game.SetEnemyDefValue("BookDef", "fLife", 40)
        Game.SetEnemyDefValue("BookDef", "fPX", 25)
        Game.SetEnemyDefValue("BookDef", "fCombatMusicWeight", 1)
    end
end

-- The keep's garrison: the hunchback that throws its lamp, the shield-bearer
-- (the hunchback bunch), the archer (a static harpy that shoots arrows from
-- its perch) and the lookout (a static hunchback that throws bottles), each on
-- its own definition: name, class, life and experience. Each turns the room's
-- music to the combat music.
Enemies.tKeepDefs = {
    {"KeepHunchbackDef", "CEnemyDef_StaticHunchback", 30, 20},
    {"KeepHunchbackBunchDef", "CEnemyDef_HunchbackBunch", 40, 30},
    {"KeepStaticHarpyDef", "CEnemyDef_StaticHarpy", 30, 20},
    {"KeepStaticHunchbackDef", "CEnemyDef_StaticHunchback", 30, 20},
}
-- Set per definition name to what its registration answered.
Enemies.tKeepDefsLoaded = {}

function Enemies.LoadKeepDefs()
    LoadDefTable(Enemies.tKeepDefs, Enemies.tKeepDefsLoaded)
end

-- The sanctum's boss: the reaver in its four stages (the second stage's life
-- ratio, the attacks of each stage and its regenerations are its
-- definition's and its life's own).
function Enemies.LoadSanctumDefs()
    Enemies.bReaverDefLoaded = Game.LoadEnemyDef("ReaverDef", "CEnemyDef_Reaver")
    if Enemies.bReaverDefLoaded then
        -- Ten of the hero's blows, three regenerations between them.
        Game.SetEnemyDefValue("ReaverDef", "fLife", 100)
        Game.SetEnemyDefValue("ReaverDef", "fPX", 250)
        -- The room's combat music is the boss music.
        Game.SetEnemyDefValue("ReaverDef", "fCombatMusicWeight", 1)
        Game.SetEnemyDefValue("ReaverDef", "fFrontRowDistance", 60)
    end
end

-- The barracks' fighters: the friendly knight, the hero's ally, and the two
-- beasts that turn from the hero to it and back, the werewolf and the
-- creature; the beasts turn the room's music to the combat music.
Enemies.tBarracksDefs = {
    {"BarracksKnightDef", "CEnemyDef_FriendlyKnight", 100, 0},
    {"BarracksWerewolfDef", "CEnemyDef_Werewolf", 50, 30},
    {"BarracksCreatureDef", "CEnemyDef_Creature", 40, 30},
}
-- Set per definition name to what its registration answered.
Enemies.tBarracksDefsLoaded = {}

function Enemies.LoadBarracksDefs()
    for _, tDef in ipairs(Enemies.tBarracksDefs) do
        local sName, sClass, fLife, fPX = tDef[1], tDef[2], tDef[3], tDef[4]
        local bLoaded = Game.LoadEnemyDef(sName, sClass)
        Enemies.tBarracksDefsLoaded[sName] = bLoaded
        if bLoaded then
            Game.SetEnemyDefValue(sName, "fLife", fLife)
            Game.SetEnemyDefValue(sName, "fPX", fPX)
            if fPX > 0 then
                Game.SetEnemyDefValue(sName, "fCombatMusicWeight", 1)
                Game.SetEnemyDefValue(sName, "fFrontRowDistance", 60)
            end
        end
    end
end
