-- The sanctum's reaver's script, imported as the library "Reaver" by the
-- script component of the class "Reaver". The fight has four stages: the
-- second comes by itself at 85% of its life; each of its regenerations ends
-- in "Reaver.OnRegenerated", which moves it on a stage (its script's
-- "OnWaterBarrelSuccess": the next behaviour and that stage's life) or,
-- after the fourth stage's, leaves it spent ("LaunchReaverDeathScene").
-- Its death tells the room.
Reaver = Reaver or {}
Reaver.iStage = Reaver.iStage or 0
Reaver.iDeaths = Reaver.iDeaths or 0

function Reaver.OnRegenerated(sEntity)
    local reaver = Game.GetEntity(sEntity)
    if reaver == nil then
        return
    end
    if Reaver.iStage < 1 then
        Reaver.iStage = 1
    end
    Reaver.iStage = Reaver.iStage + 1
    Blackboard.SetProp("REAVER", "stage", "i", Reaver.iStage)
    print("demo: " .. tostring(sEntity) .. " regenerated, stage " .. tostring(Reaver.iStage))
    reaver:OnWaterBarrelSuccess()
end

-- After the last stage's regeneration it is spent: its script leaves it a
-- single point of life, so the hero's next blow fells it.
function Reaver.LaunchReaverDeathScene(sEntity)
    Reaver.iStage = 4
    Blackboard.SetProp("REAVER", "stage", "i", Reaver.iStage)
    print("demo: " .. tostring(sEntity) .. " spent")
end

-- A grub's burst (its movement calls this with the grub's name): heard flat.
function Reaver.LarveExplosionSound(sLarve)
    Game.PlaySound("reaver/burst", 1.0, 1.0)
end

function Reaver.OnDead(sEntity, sAttacker)
    Reaver.iDeaths = Reaver.iDeaths + 1
    Reaver.iStage = 0
    Blackboard.SetProp("REAVER", "stage", "i", 0)
    print("demo: " .. tostring(sEntity) .. " died")
    if Sanctum ~= nil and Sanctum.OnBossDead ~= nil then
        Sanctum.OnBossDead(sEntity)
    end
end
