-- A start-up script whose mode-change callback fails every time.
Init = Init or {}
guicallbacks = guicallbacks or {}

function Init.main()
    Game.SetFramerate(60)
end

function guicallbacks.OnGameModeChanged(sPrevious, sNew)
    error("no screen for the mode " .. tostring(sNew))
end
