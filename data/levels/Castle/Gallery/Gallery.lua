-- The level script of the castle's gallery, imported as the library "Gallery"
-- when the room loads; the scenario library runs its OnInit once the room is
-- ready. Halfway along, the trigger "Gallery_DuelTrigger" starts the warden's
-- duel (the cutscene "galleryduel" and its quick-time event); its way out
-- ("Gallery_Exit") leads on to the sanctum.
Game.ImportLibrary("system/scripts/castle.lua")
Gallery = Gallery or {}

Gallery.DuelCutscene = "cutscenes/galleryduel/takes/01/galleryduel01.bqvcu"
-- The takes have no camera animation: the game camera films them, its
-- controller for animated cameras switched off while they play.
Gallery.AnimatedCamera = "ANIMATED"
-- The share of his life the hero loses when the warden's cut strikes him.
Gallery.DuelLifeLost = 0.25

Gallery.bLeaving = false
-- The duel: "" before it, "started", then "won" or "lost".
Gallery.sDuel = ""

local function SetAnimatedCameraEnabled(bEnabled)
    local camera = Game.GetCamera()
    if camera ~= nil then
        camera:SetCtrlEnabled(Gallery.AnimatedCamera, bEnabled)
    end
end

function Gallery.OnInit(sLevel, sStartPoint, bReloading)
    Gallery.bLeaving = false
    Gallery.sDuel = ""
    print("demo: Gallery init")
end

function Gallery.OnExit()
    print("demo: Gallery exit")
end

-- The duel trigger's OnEnter: the hero walked up to the warden.
function Gallery.OnDuelTrigger(sTrigger, sEntity)
    if Gallery.sDuel ~= "" then
        return
    end
    Gallery.sDuel = "started"
    Game.SetPlayerInputEnabled(false, true)
    SetAnimatedCameraEnabled(false)
    print("demo: Gallery duel")
    Game.LaunchCutscene(Gallery.DuelCutscene)
end

-- The duel take's start callback.
function Gallery.OnDuelStart()
    print("demo: Gallery duel started")
end

-- The warden's line (an animation event of its action "galleryduel").
function Gallery.OnDuelLine()
    Game.PlayCaptionSound("GALLERY_DUEL_LINE01", "taunts/gallery_duel_line01", true, false, 1.0)
end

-- The end callbacks of the two outcomes: the hero gets his control back.
function Gallery.OnDuelWon()
    Gallery.sDuel = "won"
    SetAnimatedCameraEnabled(true)
    Game.SetPlayerInputEnabled(true, false)
    print("demo: Gallery duel won")
end

function Gallery.OnDuelLost()
    Gallery.sDuel = "lost"
    Game.RemoveLifePctToEntity(Game.GetPlayerName(), Gallery.DuelLifeLost)
    SetAnimatedCameraEnabled(true)
    Game.SetPlayerInputEnabled(true, false)
    print("demo: Gallery duel lost")
end

-- The exit trigger's OnEnter: the player walked into the way out.
function Gallery.OnExitTrigger(sTrigger, sEntity)
    Castle.Leave(Gallery, "Gallery", sTrigger, "Sanctum")
end
