// The texts of the result codes.
#include "platform/fmod/FmodTypes.h"

namespace {

// Turns a result code into a fixed text by using the code as an index into a table. The texts must
// therefore stand in the numeric order of the codes.
constexpr const char* kErrorTexts[FMOD_RESULT_COUNT] = {
    "No errors.",
    "No free channel could be found, and none could be taken over.",
    "The file is damaged or its data could not be read.",
    "The end of the file was reached while reading.",
    "The file was not found.",
    "The data is not in a format this system reads.",
    "The system is already initialised.",
    "The system is not initialised.",
    "An internal error happened.",
    "The handle is not valid (the channel is not in use).",
    "A parameter is not valid.",
    "Not enough memory.",
    "The sound is not ready: it is still opening.",
    "The output buffer could not be created.",
    "The output could not be initialised.",
    "The sound has no such sub-sound.",
    "The operation is not supported.",
    "The version does not match.",
};

}  // namespace

const char* FMOD_ErrorString(FMOD_RESULT result) {
    // Both ends are checked before the table is read, so a code outside it gets a text too and not
    // a wild pointer.
    if (result < 0 || result >= FMOD_RESULT_COUNT) return "Unknown error.";
    return kErrorTexts[result];
}
