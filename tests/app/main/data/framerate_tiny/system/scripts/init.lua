-- A start-up script that asks for one frame every ten seconds.
Init = Init or {}

function Init.main()
    Game.SetFramerate(0.1)
end
