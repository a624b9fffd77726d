/*
 * Binds SDL2 and SDL2_mixer at run time: load() opens both shared libraries, looks the functions
 * up by name and stores their addresses in one table, which get() hands out. The outcome of the
 * first attempt is kept, and later calls answer from it without going to the dynamic loader again.
 * load() must have answered true before a pointer from get() is called, since an entry that was
 * not found is null.
 */
#include "platform/SdlLibrary.h"

#include <QLoggingCategory>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcSdlLibrary, "prizedraw.sound.library")

namespace {
SdlLibrary g_library;
bool g_tried = false;
bool g_loaded = false;

// F is deduced from the table's field, so the cast takes the right signature without spelling it
// out.
template <typename F> bool find(void *library, const char *name, F &function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function)
        qCWarning(lcSdlLibrary) << "missing" << name;
    return function != nullptr;
}
} // namespace

bool SdlLibrary::load()
{
    if (g_tried)
        return g_loaded;
    g_tried = true;
    void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    // The mixer is tried only once SDL itself has opened, so dlerror() below describes the library
    // that failed.
    void *mixer = sdl ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
    if (!sdl || !mixer) {
        qCWarning(lcSdlLibrary) << "cannot load SDL2 and SDL2_mixer:" << dlerror();
        return false;
    }
    SdlLibrary &l = g_library;
    // The chain stops at the first missing symbol: that one is logged, and the fields after it
    // stay null.
    g_loaded = find(sdl, "SDL_SetHint", l.SetHint) && find(sdl, "SDL_InitSubSystem", l.InitSubSystem) &&
               find(sdl, "SDL_QuitSubSystem", l.QuitSubSystem) && find(sdl, "SDL_GetError", l.GetError) &&
               find(sdl, "SDL_RWFromConstMem", l.RWFromConstMem) && find(mixer, "Mix_OpenAudio", l.OpenAudio) &&
               find(mixer, "Mix_CloseAudio", l.CloseAudio) && find(mixer, "Mix_Init", l.Init) &&
               find(mixer, "Mix_AllocateChannels", l.AllocateChannels) &&
               find(mixer, "Mix_ChannelFinished", l.ChannelFinished) &&
               find(mixer, "Mix_HookMusicFinished", l.HookMusicFinished) &&
               find(mixer, "Mix_LoadWAV_RW", l.LoadWAV_RW) && find(mixer, "Mix_PlayChannelTimed", l.PlayChannelTimed) &&
               find(mixer, "Mix_HaltChannel", l.HaltChannel) && find(mixer, "Mix_FreeChunk", l.FreeChunk) &&
               find(mixer, "Mix_LoadMUS", l.LoadMUS) && find(mixer, "Mix_FreeMusic", l.FreeMusic) &&
               find(mixer, "Mix_PlayMusic", l.PlayMusic) && find(mixer, "Mix_HaltMusic", l.HaltMusic) &&
               find(mixer, "Mix_VolumeMusic", l.VolumeMusic) && find(mixer, "Mix_Volume", l.Volume) &&
               find(mixer, "Mix_MusicDuration", l.MusicDuration);
    return g_loaded;
}

const SdlLibrary &SdlLibrary::get()
{
    return g_library;
}
