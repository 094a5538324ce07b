-- Start-up script of the demo data. The game's start-up imports it as the
-- library "Init" and runs its main once.
Init = Init or {}

-- Set once main has run.
Init.bStarted = false

function Init.main()
    Init.bStarted = true
end
