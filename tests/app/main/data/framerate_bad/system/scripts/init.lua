-- A start-up script that asks for frame rates that are none: each is refused
-- with a script error; the last one is not caught, so it reaches the log.
Init = Init or {}

function Init.main()
    for _, fRate in ipairs({0, -30, 1 / 0, -1 / 0, 1e-50}) do
        local bOk, sError = pcall(Game.SetFramerate, fRate)
        print("run: frame rate " .. tostring(fRate) .. ": " .. (bOk and "accepted" or sError))
    end
    Game.SetFramerate(0 / 0)
end
