// Compile-time build flags that game code reads instead of the preprocessor.
#pragma once

namespace engine {

#ifndef LINENDASH_DEVELOPMENT_BUILD
#define LINENDASH_DEVELOPMENT_BUILD 0
#endif

// On in the dev preset, off in release: gates the debug menu and development-only log lines.
inline constexpr bool DevelopmentBuild = LINENDASH_DEVELOPMENT_BUILD != 0;

// There is no editor: the game always runs as a built player.
inline constexpr bool InEditor = false;

#ifdef __ANDROID__
inline constexpr bool AndroidPlatform = true;
#else
inline constexpr bool AndroidPlatform = false;
#endif

}  // namespace engine
