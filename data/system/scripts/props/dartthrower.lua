-- The dart throwers' script, imported as the library "DartThrower" by the
-- script component of the class "DartThrower": it counts the darts thrown.
DartThrower = DartThrower or {}
DartThrower.iThrown = DartThrower.iThrown or 0

function DartThrower.OnWeaponActivated(sEntity)
    DartThrower.iThrown = DartThrower.iThrown + 1
end
