-- The demo's damage presets, imported at start-up as the library
-- "DamagePresets": the logic effects an attack plays by name.
DamagePresets = DamagePresets or {}

function DamagePresets.main()
    -- A light hit: a short slow motion, a small shake and a pad pulse.
    Game.LoadDamagePreset({sID = "HitLight", fSlomoTime = 0.1, fSlomo = 0.5, fShakeTime = 0.15,
                           fShakeAmplitude = 3, fPadVibrationTime = 0.1})
    Game.SetDamagePresetValue("HitLight", "fLowActSpeed", 0.4)
end
