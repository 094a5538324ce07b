// Seeds of the script libraries' target: short call lists written as library,
// function and arguments, turned into the target's input bytes by the tables'
// own order.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/ScriptApiFuzz.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// One argument: its kind and, for texts, the text.
struct SArg {
    // Written as the argument's first byte; it also decides which bytes follow.
    fuzz::EScriptApiArgument eKind;
    // Used by more than texts: E_ARG_TABLE writes it in the same way, and a leading '-' picks the
    // negative value for E_ARG_HUGE and E_ARG_INFINITY. The other kinds ignore it.
    const char* pszText = "";
};

// Names the library and function instead of giving their indices. PutCall looks the indices up
// when the seeds are built, so the sources stay valid when a table is reordered.
struct SCall {
    const char* pszLibrary;
    const char* pszFunction;
    // An initializer_list does not own its elements. Here they live as long as kSources, whose
    // initialiser creates them; a list built inside a function must not outlive that function.
    std::initializer_list<SArg> args;
};

SArg Text(const char* pszText) { return {fuzz::E_ARG_TEXT, pszText}; }
// The empty text makes this the positive value for E_ARG_HUGE and E_ARG_INFINITY, and gives
// E_ARG_TABLE a text of length 0.
SArg Kind(fuzz::EScriptApiArgument eKind) { return {eKind, ""}; }
// A huge value or an infinity below zero.
SArg Negative(fuzz::EScriptApiArgument eKind) { return {eKind, "-"}; }

// One seed: its calls are encoded back to back, in the order listed, into a single input.
struct SSeedSource {
    const char* pszName;
    std::initializer_list<SCall> calls;
};

// Each entry becomes one seed. Keep each argument text at 31 characters or fewer, the limit in
// PutArgument, and spell library and function names exactly as in the tables, since PutCall
// compares them with case. Function names are not stored in the seed, so that limit does not apply
// to them.
const SSeedSource kSources[] = {
    {"load_scenario",
     {{"Game", "SetDefaultPath", {Text("DemoA/")}},
      {"Game", "LoadScenario", {Text("LevelA"), Text("RoomA"), Text(""), Text("")}},
      {"Game",
       "LoadScenarioWithTeleporter",
       {Text("LevelA"), Text("RoomB"), Text("Start01"), Text("Hero"), Text("Gate01"), Text("Cams.Intro")}}}},
    {"scenario_control",
     {{"Game", "ShowScenario", {}},
      {"Game", "HideScenarioItemByName", {Text("Door01"), Kind(fuzz::E_ARG_TRUE)}},
      {"Game", "GetAllCombatZones", {}},
      {"Game", "DestroyCurrentScenario", {Kind(fuzz::E_ARG_FALSE)}},
      {"Game", "SetGameRecorderMode", {Kind(fuzz::E_ARG_INT32)}}}},
    {"float_limits",
     {{"GUI", "AddSpriteSheet", {Text("gui/a.tex"), Kind(fuzz::E_ARG_INFINITY), Kind(fuzz::E_ARG_NAN)}},
      {"GUI", "AddSpriteSheet", {Text("gui/b.tex"), Negative(fuzz::E_ARG_INFINITY), Kind(fuzz::E_ARG_HUGE)}},
      {"Game", "ResetBossRush", {Negative(fuzz::E_ARG_INFINITY)}},
      {"Game", "ResetBossRush", {Negative(fuzz::E_ARG_HUGE)}}}},
    {"bad_arguments",
     {{"Game", "LoadScenario", {Kind(fuzz::E_ARG_NAN), Kind(fuzz::E_ARG_TABLE_KEY)}},
      {"Game", "SetFramerate", {Kind(fuzz::E_ARG_INFINITY)}},
      {"Game", "SetFramerate", {Kind(fuzz::E_ARG_HUGE)}},
      {"Game", "DestroyCurrentScenario", {Kind(fuzz::E_ARG_NIL)}}}},
    {"entities",
     {{"Game", "PrintEvents", {Kind(fuzz::E_ARG_LIVE_ENTITY), Kind(fuzz::E_ARG_DEAD_ENTITY)}},
      {"Game", "SetDefaultPath", {Kind(fuzz::E_ARG_DEAD_ENTITY)}},
      {"Game", "HideScenarioItemByName", {Kind(fuzz::E_ARG_VECTOR), Kind(fuzz::E_ARG_FUNCTION)}}}},
    {"blackboards",
     {{"VolatileBlackboard", "SetProp", {Text("Flags"), Text("Seen"), Kind(fuzz::E_ARG_TRUE)}},
      {"ProfileBlackboard", "GetProp", {Text("Flags"), Kind(fuzz::E_ARG_EMPTY_TABLE)}}}},
    {"component_messages",
     {{"Game",
       "SendMsgToEntity",
       {Text("Door"), Text(""), Text("Open"), Kind(fuzz::E_ARG_TRUE), Text("fsb|iv"), Kind(fuzz::E_ARG_SMALL_INT),
        Text("x"), Kind(fuzz::E_ARG_TRUE)}},
      {"Game", "SendMsgToEntity", {Kind(fuzz::E_ARG_LIVE_ENTITY), Text("TRIGGER"), Text("Q"), Kind(fuzz::E_ARG_FALSE)}},
      {"Game", "GetEntityComponents", {Kind(fuzz::E_ARG_LIVE_ENTITY)}},
      {"Game", "SetEntityAction", {Text("Boss01"), Text("attack"), Kind(fuzz::E_ARG_NAN)}}}},
    {"triggers_spawns",
     {{"Game", "IsEntityInsideTrigger", {Text("Door"), Text("Hero")}},
      {"Game", "GetEntitiesInsideTrigger", {Text("Door")}},
      {"Game", "SetCheckpointTriggersEnabled", {Kind(fuzz::E_ARG_FALSE)}},
      {"Game", "EnableAllGripPoints", {}},
      {"Game", "EnableSpawnGroup", {Text("Group01")}},
      {"Game", "SpawnCharClass", {Text("grunt"), Text("Start01"), Text("attack")}}}},
    {"life_items_magic",
     {{"Game", "SetEntityLife", {Text("Hero"), Kind(fuzz::E_ARG_NAN)}},
      {"Game", "KillAllEnemies", {}},
      {"Game", "HasItem", {Text("Nobody"), Text("Key")}},
      {"Game", "SetItemAmount", {Text("Hero"), Text("ITEM_PX"), Kind(fuzz::E_ARG_INFINITY)}},
      {"Game", "ActivateMagicPower", {Text("Hero"), Text("DARK")}},
      {"Game", "ActivateSecondaryWeapon", {Text("Hero"), Text("weaponb")}}}},
    {"progression",
     {{"Game", "LoadProgressionDef", {Text("CProgressionDefinition"), Kind(fuzz::E_ARG_TABLE_KEY)}},
      {"Game", "LoadProgressionDef", {Text("CProgressionDefinition"), Kind(fuzz::E_ARG_EMPTY_TABLE)}},
      {"Game", "OnLevelUp", {}},
      {"Game", "GetPXStats", {}},
      {"Game", "ThrowPX", {Kind(fuzz::E_ARG_SMALL_INT), Kind(fuzz::E_ARG_LIVE_ENTITY)}}}},
    {"ai_definitions",
     {{"Game", "LoadEnemyDef", {Text("GruntDef"), Text("CEnemyDefinition")}},
      {"Game", "SetEnemyDefValue", {Text("GruntDef"), Text("fLife"), Kind(fuzz::E_ARG_NAN)}},
      {"Game", "SetAttackValue", {Text("GruntDef"), Text("SWORD"), Text("v"), Kind(fuzz::E_ARG_TABLE_KEY)}},
      {"Game",
       "SetAIBlcProp",
       {Kind(fuzz::E_ARG_LIVE_ENTITY), Text("S"), Text("k"), Text("i"), Kind(fuzz::E_ARG_HUGE)}},
      {"Game", "GetAIBlcProp", {Kind(fuzz::E_ARG_LIVE_ENTITY), Text("S"), Text("k")}},
      {"Game", "LoadEnemyWeaknesses", {Text("Grunt"), Text("Axe"), Kind(fuzz::E_ARG_TABLE_KEY)}},
      {"Game", "GetWeaknesses", {Text("Grunt"), Text("Axe")}},
      {"Game",
       "FindBestCandidateToAttackPlayer",
       {Kind(fuzz::E_ARG_NAN), Kind(fuzz::E_ARG_INFINITY), Kind(fuzz::E_ARG_TRUE), Kind(fuzz::E_ARG_TRUE), Text("")}},
      {"Game", "Debug", {Text("a"), Text("b")}}}},
    {"player_effects_presets",
     {{"Game",
       "SpawnUnlinkedEffect",
       {Kind(fuzz::E_ARG_INT32), Text("fx"), Kind(fuzz::E_ARG_NAN), Kind(fuzz::E_ARG_HUGE), Kind(fuzz::E_ARG_SMALL_INT),
        Kind(fuzz::E_ARG_SMALL_INT), Kind(fuzz::E_ARG_SMALL_INT), Kind(fuzz::E_ARG_SMALL_INT)}},
      {"Game",
       "SetMaterialProperty",
       {Kind(fuzz::E_ARG_LIVE_ENTITY), Text("Mat"), Text("Diffuse"), Kind(fuzz::E_ARG_NAN), Kind(fuzz::E_ARG_HUGE),
        Kind(fuzz::E_ARG_SMALL_INT), Kind(fuzz::E_ARG_INFINITY)}},
      {"Game", "LoadDamagePreset", {Kind(fuzz::E_ARG_TABLE_KEY)}},
      {"Game", "SetDamagePresetValue", {Text("HitLight"), Text("sID"), Kind(fuzz::E_ARG_FUNCTION)}},
      {"Game", "base::math::utils::Factorizer", {Kind(fuzz::E_ARG_NAN), Text("SqzI")}},
      {"Game", "ChangePlayer", {Text("Hero"), Text("hero"), Kind(fuzz::E_ARG_FALSE)}}}},
    {"gui_objects",
     {{"GUI", "GetDisplayObject", {Text("[rOOt]")}},
      {"GUI",
       "CreateDisplayObject",
       {Text("Panel"), Text("Box"), Text("CDisplayObjectContainer"), Kind(fuzz::E_ARG_TABLE)}},
      {"GUI", "CreateDisplayObject", {Text("Panel"), Text("label"), Text("CLabel"), Kind(fuzz::E_ARG_EMPTY_TABLE)}},
      {"GUI",
       "CreateDisplayObject",
       {Kind(fuzz::E_ARG_DISPLAY_OBJECT), Text("X"), Text("CLabel"), Kind(fuzz::E_ARG_TABLE)}},
      {"GUI", "CreateDisplayObjectEx", {Text("Free"), Text("CScriptComponent"), Kind(fuzz::E_ARG_TABLE_KEY)}},
      {"GUI", "SetHierarchyProperties", {Text("Panel"), Kind(fuzz::E_ARG_TABLE)}},
      {"GUI", "SetLayout", {Text("Panel"), Text("CVerticalLayout"), Kind(fuzz::E_ARG_EMPTY_TABLE)}},
      {"GUI", "SetLabelText", {Text("Panel.Label"), Text("#KEY#text")}},
      {"GUI", "ForceRedraw", {}},
      {"GUI", "DestroyDisplayObject", {Text("[Root]")}}}},
    {"gui_dead_objects",
     {{"GUI", "DestroyDisplayObject", {Kind(fuzz::E_ARG_DISPLAY_OBJECT)}},
      {"GUI", "SetProperties", {Kind(fuzz::E_ARG_DEAD_DISPLAY_OBJECT), Kind(fuzz::E_ARG_TABLE)}},
      {"GUI", "SetFocused", {Kind(fuzz::E_ARG_DEAD_DISPLAY_OBJECT)}},
      {"GUI", "SetStageEnabled", {Text("Up"), Kind(fuzz::E_ARG_TRUE)}},
      {"GUI", "StartDragNDrop", {Kind(fuzz::E_ARG_LIVE_ENTITY)}}}},
    {"gui_events",
     {{"GUI",
       "AddLuaEventHandler",
       {Text("Panel"), Text("Activated"), Kind(fuzz::E_ARG_FUNCTION), Kind(fuzz::E_ARG_DISPLAY_OBJECT),
        Kind(fuzz::E_ARG_TRUE)}},
      {"GUI", "DispatchEvent", {Text("Panel.Label"), Text("activated"), Kind(fuzz::E_ARG_TABLE)}},
      {"GUI",
       "Bind",
       {Text("Life"), Text("F"), Text("Blackboard:Hero->Life"), Text("LuaCallback:print"), Kind(fuzz::E_ARG_NAN)}},
      {"GUI", "ForceRefreshBinding", {Text("Life")}},
      {"GUI", "SetFocusRoot", {Text("Panel")}},
      {"GUI", "ClearFocusRoot", {}},
      {"GUI", "StartDragNDrop", {Text("Panel.Label")}}}},
};

// Appends the argument's bytes; false for a text the input cannot hold.
bool PutArgument(std::string& bytes, const SArg& arg) {
    // The kind goes first and its operand, if it has one, after it. Text("Hero") becomes six
    // bytes: the kind, the length 4 and the four letters.
    bytes.push_back(static_cast<char>(arg.eKind));
    switch (arg.eKind) {
        case fuzz::E_ARG_SMALL_INT:
        // Both kinds take a single operand byte, and the seeds use 7 for it throughout.
        case fuzz::E_ARG_VECTOR: bytes.push_back(7); return true;
        case fuzz::E_ARG_HUGE:
        // The operand is the sign: 0 for a value made by Negative, 1 for one made by Kind. Reading
        // the first character is valid for an empty text too, as it is then the NUL.
        case fuzz::E_ARG_INFINITY: bytes.push_back(arg.pszText[0] == '-' ? 0 : 1); return true;
        // The length 4 must be given, because the literal starts with zero bytes and an append
        // without it would stop before the first one.
        case fuzz::E_ARG_INT32: bytes.append("\x00\x00\x01\x2A", 4); return true;
        case fuzz::E_ARG_TABLE:
        case fuzz::E_ARG_TEXT: {
            size_t length = std::strlen(arg.pszText);
            // Lengths 0 to 31 are accepted; 32 is the first one refused.
            if (length >= 32) return false;
            // The length byte takes the place of a NUL, which is not written.
            bytes.push_back(static_cast<char>(length));
            bytes.append(arg.pszText, length);
            return true;
        }
        // The remaining kinds, such as E_ARG_TRUE, E_ARG_NIL and E_ARG_NAN, have no operand, so
        // the kind byte is the whole argument.
        default: return true;
    }
}

// The call's bytes; false when the library or function is not callable (a
// library the build lacks leaves its calls out).
bool PutCall(std::string& bytes, const std::vector<fuzz::SScriptApiLibrary>& libraries, const SCall& call) {
    // The position in this list is what goes into the seed, so the list must have the same order
    // as the one the target uses to read it.
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (std::strcmp(libraries[i].pszName, call.pszLibrary) != 0) continue;
        const auto& callable = libraries[i].callable;
        for (size_t j = 0; j < callable.size(); ++j) {
            // Nothing is appended until both names have matched, so a call that is not found
            // leaves bytes as they were.
            if (std::strcmp(callable[j]->name, call.pszFunction) != 0) continue;
            bytes.push_back(static_cast<char>(i));
            // The function index takes two bytes, high byte first: index 300 is written as 1 and
            // 44. The library index and the argument count take one byte each.
            bytes.push_back(static_cast<char>(j >> 8));
            bytes.push_back(static_cast<char>(j & 0xFF));
            // The count comes before the arguments, so a call without arguments is four bytes
            // long. SetDefaultPath with "DemoA/" takes twelve: these four, the kind, the length 6
            // and six letters.
            bytes.push_back(static_cast<char>(call.args.size()));
            for (const SArg& arg : call.args) {
                if (!PutArgument(bytes, arg)) return false;
            }
            return true;
        }
    }
    // Reached when no library has the name, or when the one that has it does not list the
    // function.
    return false;
}

// Encodes every entry of kSources and adds it under its name with ".calls" appended.
bool BuildCalls(std::vector<SFuzzSeed>& out) {
    // Fetched once, so the indices in all the seeds come from the same tables.
    const std::vector<fuzz::SScriptApiLibrary> libraries = fuzz::ScriptApiLibraries(fuzz::ScriptApiProgramTables());
    for (const SSeedSource& source : kSources) {
        std::string bytes;
        // The result is not checked: a call whose library or function is not found adds nothing,
        // and the loop goes on with the next one.
        for (const SCall& call : source.calls) PutCall(bytes, libraries, call);
        // A source with no bytes at all ends the build with false; seeds added for earlier sources
        // stay in out.
        if (bytes.empty()) return false;
        // The bytes go in as a std::string, which keeps its length, because zero bytes are common
        // in them.
        AddSeed(out, std::string(source.pszName) + ".calls", bytes);
    }
    return true;
}

// Must stay below kSources. Objects in one source file are initialised in order of definition, so
// the table is complete before this constructor runs.
CSeedRegistrar s_registrar("script_api", BuildCalls);

}  // namespace

}  // namespace tools::fuzzseeds
