-- A start-up script that holds small tables until the scripts' memory is
-- used up, catches the error and keeps what it holds.
Init = Init or {}
Held = {}
pcall(function()
    while true do
        Held[#Held + 1] = {}
    end
end)
print("run: memory used up")

function Init.main()
    print("run: main after the memory ran out")
end
