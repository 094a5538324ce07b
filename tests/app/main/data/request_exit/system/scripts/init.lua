-- A start-up script that asks the program to end: the run ends as a closed
-- window does, with exit code 0, long before its frame count is out.
Init = Init or {}

function Init.main()
    print("run: exit requested")
    Game.RequestExit()
end
