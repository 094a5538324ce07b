-- The ray sensors' script, imported as the library "RaySensor" by the script
-- component of the class "RaySensor": the emitter tells a sensor each update
-- while its ray ends on it; the room's level script gets it as
-- "<Room>.OnRaySensorHit".
RaySensor = RaySensor or {}

function RaySensor.OnHitByPuzzleElectricRay(sEmitter, sSensor)
    local level = _G[Scenario.sCurrent]
    if type(level) == "table" and type(level.OnRaySensorHit) == "function" then
        level.OnRaySensorHit(sEmitter, sSensor)
    end
end
