// The game's achievement table.
#include "services/achievements/AchievementTable.h"

// Lists the achievements that RegisterAchievementTable copies into the manager, where each number
// becomes the m_iId compared with Steam's count and each text key is what Steam is searched for.
// Position matters: a row's index is its number minus 1, and the row constants in the header rely
// on it, so kAchievementObtainAllTheSkills, 12, is the row numbered 13. The four boss rush rows
// must stay together in rising difficulty: 16 + 2 gives index 18, the hard one. Ids must differ,
// since AddAchievement drops a repeated one.
const SAchievementRow AchievementTable[kAchievementCount] = {
    {1, "DefeatTheOssivar", "01_ACHIEVEMENT_DEFEAT_THE_OSSIVAR", 1},
    {2, "DefeatTheNecromancer", "02_ACHIEVEMENT_DEFEAT_THE_NECROMANCER", 1},
    {3, "DefeatTheSuccubus", "03_ACHIEVEMENT_DEFEAT_THE_SUCCUBUS", 1},
    {4, "DefeatTheReaver", "04_ACHIEVEMENT_DEFEAT_THE_REAVER", 1},
    {5, "DefeatTheCorvaleth", "05_ACHIEVEMENT_DEFEAT_THE_CORVALETH", 1},
    {6, "DefeatMorvane", "06_ACHIEVEMENT_DEFEAT_MORVANE", 1},
    {7, "DefeatTheQuillane", "07_ACHIEVEMENT_DEFEAT_THE_QUILLANE", 1},
    {8, "DefeatTheExecutionerTwice", "08_ACHIEVEMENT_DEFEAT_THE_EXECUTIONER_TWICE", 1},
    {9, "BeDefeatedByMorvane", "09_ACHIEVEMENT_BE_DEFEATED_BY_MORVANE", 1},
    {10, "CompleteVaren", "10_ACHIEVEMENT_COMPLETE_VAREN", 1},
    {11, "CompleteIlvaro", "11_ACHIEVEMENT_COMPLETE_ILVARO", 1},
    {12, "CompleteDorwin", "12_ACHIEVEMENT_COMPLETE_DORWIN", 1},
    {13, "ObtainAllTheSkills", "13_ACHIEVEMENT_OBTAIN_ALL_THE_SKILLS", 1},
    {14, "FinishTheGameUnderTime", "14_ACHIEVEMENT_FINISH_THE_GAME_QUICK", 1},
    {15, "FinishTheGameInHard", "15_ACHIEVEMENT_FINISH_THE_GAME_IN_HARD", 1},
    {16, "FinishTheGameInHardcore", "16_ACHIEVEMENT_FINISH_THE_GAME_IN_HARDCORE", 1},
    {17, "FinishTheBossRushModeOnEasy", "17_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_EASY", 1},
    {18, "FinishTheBossRushModeOnNormal", "18_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_NORMAL", 1},
    {19, "FinishTheBossRushModeOnHard", "19_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_HARD", 1},
    {20, "FinishTheBossRushModeOnHardcore", "20_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_HARDCORE", 1},
    {21, "SolveTheTheatrePuzzleWithoutClues", "21_ACHIEVEMENT_SOLVE_THE_THEATRE_PUZZLE_WITHOUT_CLUES", 1},
    {22, "SolveTheCarouselPuzzleWithoutClues", "22_ACHIEVEMENT_SOLVE_THE_CAROUSEL_PUZZLE_WITHOUT_CLUES", 1},
    {23, "Kill1000Enemies", "23_ACHIEVEMENT_KILL_1000_ENEMIES", 0},
};
