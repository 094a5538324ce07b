-- The throne room's executioner's script, imported as the library
-- "Executioner" by the script component of the class "Executioner". Its
-- stage hooks keep the fight's stage under "EXECUTIONER" in the game
-- blackboard, where its AI resumes it when the room is loaded again after the
-- hero's death; its death clears it and tells the room.
Executioner = Executioner or {}
Executioner.iStage = Executioner.iStage or 0
Executioner.iDeaths = Executioner.iDeaths or 0

local function EnterStage(sEntity, iStage)
    Executioner.iStage = iStage
    Blackboard.SetProp("EXECUTIONER", "stage", "i", iStage)
    print("demo: " .. tostring(sEntity) .. " in stage " .. tostring(iStage))
end

function Executioner.OnExecutionerAngry(sEntity, iPreset)
    EnterStage(sEntity, 1)
end

function Executioner.OnExecutionerAngry2(sEntity, iPreset)
    EnterStage(sEntity, 2)
end

function Executioner.OnDead(sEntity, sAttacker)
    Executioner.iDeaths = Executioner.iDeaths + 1
    Executioner.iStage = 0
    Blackboard.SetProp("EXECUTIONER", "stage", "i", 0)
    print("demo: " .. tostring(sEntity) .. " died")
    if Throne ~= nil and Throne.OnBossDead ~= nil then
        Throne.OnBossDead(sEntity)
    end
end
