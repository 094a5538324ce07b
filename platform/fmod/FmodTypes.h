// The FMOD Ex types the game uses: result codes, mode bits, enumerations,
// vectors, the extended creation info and the file-system callbacks. Values
// are this layer's own; only the names follow the calls the game makes.
#pragma once

#include <cstdint>

typedef int FMOD_RESULT;
typedef unsigned int FMOD_MODE;
typedef unsigned int FMOD_CAPS;
typedef unsigned int FMOD_INITFLAGS;
typedef unsigned int FMOD_TIMEUNIT;

// Result codes.
enum : int {
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_FILE_EOF,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_UNINITIALIZED,
    FMOD_ERR_INTERNAL,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_MEMORY,
    FMOD_ERR_NOTREADY,
    FMOD_ERR_OUTPUT_CREATEBUFFER,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_SUBSOUNDS,
    FMOD_ERR_UNSUPPORTED,
    FMOD_ERR_VERSION,
    FMOD_RESULT_COUNT
};

// Mode bits of sounds and channels.
enum : unsigned int {
    FMOD_DEFAULT = 0x0,
    FMOD_LOOP_OFF = 0x1,
    FMOD_LOOP_NORMAL = 0x2,
    FMOD_2D = 0x8,
    FMOD_3D = 0x10,
    FMOD_HARDWARE = 0x20,
    FMOD_SOFTWARE = 0x40,
    FMOD_CREATESTREAM = 0x80,
    FMOD_CREATESAMPLE = 0x100,
    FMOD_OPENMEMORY = 0x800,
    FMOD_NONBLOCKING = 0x10000,
    FMOD_3D_LINEARROLLOFF = 0x200000,
};

// Initialisation flags.
enum : unsigned int { FMOD_INIT_NORMAL = 0x0 };

// Time units of positions and lengths.
enum : unsigned int { FMOD_TIMEUNIT_MS = 0x1, FMOD_TIMEUNIT_PCM = 0x2, FMOD_TIMEUNIT_PCMBYTES = 0x4 };

// Driver capabilities.
enum : unsigned int { FMOD_CAPS_NONE = 0x0, FMOD_CAPS_HARDWARE = 0x1, FMOD_CAPS_HARDWARE_EMULATED = 0x2 };

// Channel indices for playSound.
enum FMOD_CHANNELINDEX : int { FMOD_CHANNEL_FREE = -1, FMOD_CHANNEL_REUSE = -2 };

enum FMOD_OUTPUTTYPE : int {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,  // the SDL audio device, or no sound when none opens
    FMOD_OUTPUTTYPE_NOSOUND,         // no device; time still advances in update
    FMOD_OUTPUTTYPE_SDL,
};

enum FMOD_SPEAKERMODE : int {
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO,
    FMOD_SPEAKERMODE_STEREO,
    FMOD_SPEAKERMODE_QUAD,
    FMOD_SPEAKERMODE_SURROUND,
    FMOD_SPEAKERMODE_5POINT1,
    FMOD_SPEAKERMODE_7POINT1,
};

enum FMOD_SOUND_FORMAT : int {
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8,
    FMOD_SOUND_FORMAT_PCM16,
    FMOD_SOUND_FORMAT_PCM24,
    FMOD_SOUND_FORMAT_PCM32,
    FMOD_SOUND_FORMAT_PCMFLOAT,
};

enum FMOD_DSP_RESAMPLER : int {
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR,
    FMOD_DSP_RESAMPLER_CUBIC,
    FMOD_DSP_RESAMPLER_SPLINE,
};

enum FMOD_SOUND_TYPE : int { FMOD_SOUND_TYPE_UNKNOWN = 0, FMOD_SOUND_TYPE_OGGVORBIS };

enum FMOD_OPENSTATE : int {
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING,
    FMOD_OPENSTATE_ERROR,
};

struct FMOD_VECTOR {
    float x;
    float y;
    float z;
};

// Extra creation arguments. cbsize must be sizeof(FMOD_CREATESOUNDEXINFO).
struct FMOD_CREATESOUNDEXINFO {
    int cbsize;
    unsigned int length;  // bytes of an FMOD_OPENMEMORY sound
    FMOD_SOUND_TYPE suggestedsoundtype;
};

// File-system callbacks (the program's devices). Each answers FMOD_OK or an error.
typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle,
                                              void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes,
                                              unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
// Asynchronous reads are not offered; setFileSystem takes only nulls for them.
typedef FMOD_RESULT (*FMOD_FILE_ASYNCREADCALLBACK)(void* info, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_ASYNCCANCELCALLBACK)(void* handle, void* userdata);

// The text of a result code: "No errors." for FMOD_OK, "Unknown error." outside the table.
const char* FMOD_ErrorString(FMOD_RESULT result);
