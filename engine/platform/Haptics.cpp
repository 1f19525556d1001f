// Desktop: the first connected gamepad that can rumble does, for the duration asked. Android: the vibrator
// service reached through SDL's bridge to the activity. Anything else cannot vibrate.
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <vector>

#ifdef __ANDROID__
#include <SDL_system.h>
#include <jni.h>
#endif

namespace engine {

namespace {

#ifdef __ANDROID__
// The vibrator service is taken once, on first use, and kept for the process.
class AndroidHaptics final : public HapticsBackend {
public:
    bool CanVibrate() override {
        JNIEnv* env = Env();
        jobject vibrator = Vibrator(env);
        // Vibrator checks env before using it, so both pointers can be tested together on the next
        // line.
        if (!env || !vibrator) return false;
        jclass cls = env->GetObjectClass(vibrator);
        jmethodID has = env->GetMethodID(cls, "hasVibrator", "()Z");
        bool result = has && env->CallBooleanMethod(vibrator, has);
        env->DeleteLocalRef(cls);
        // A failed method lookup or a throwing call leaves a Java exception pending, and most JNI
        // calls are not allowed until it is cleared. DeleteLocalRef is one of the few that are, so
        // it may come first.
        ClearException(env);
        return result;
    }
    void Vibrate(std::int64_t milliseconds) override {
        JNIEnv* env = Env();
        jobject vibrator = Vibrator(env);
        if (!env || !vibrator) return;
        jclass cls = env->GetObjectClass(vibrator);
        // The signature takes a Java long, hence the cast to jlong; a variadic JNI call does not
        // convert its arguments to the type the method expects.
        if (jmethodID vibrate = env->GetMethodID(cls, "vibrate", "(J)V"))
            env->CallVoidMethod(vibrator, vibrate, static_cast<jlong>(milliseconds));
        env->DeleteLocalRef(cls);
        ClearException(env);
    }
    void DefaultVibration() override { Vibrate(Haptics::DefaultVibrationMilliseconds); }

private:
    static JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }
    static void ClearException(JNIEnv* env) {
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
    // Looks the service up through the activity on the first call that has an env. _taken is set
    // before the attempt, so a failed lookup is not repeated and later calls return null, which
    // CanVibrate reports as false and Vibrate ignores.
    jobject Vibrator(JNIEnv* env) {
        if (_taken || !env) return _vibrator;
        _taken = true;
        auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
        if (!activity) return nullptr;
        jclass cls = env->GetObjectClass(activity);
        jmethodID get = env->GetMethodID(cls, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
        if (get) {
            jstring name = env->NewStringUTF("vibrator");
            jobject service = env->CallObjectMethod(activity, get, name);
            if (service) {
                // A local reference does not outlast the native call that got it; the global one
                // stays valid for later calls and on other threads.
                _vibrator = env->NewGlobalRef(service);
                env->DeleteLocalRef(service);
            }
            env->DeleteLocalRef(name);
        }
        env->DeleteLocalRef(cls);
        // SDL hands out the activity as a new local reference, which the caller has to delete.
        env->DeleteLocalRef(activity);
        ClearException(env);
        return _vibrator;
    }
    bool _taken = false;
    jobject _vibrator = nullptr;
};
using PlatformHaptics = AndroidHaptics;
#else
// Searches for a pad on each call instead of remembering one, so a pad plugged in or pulled out
// counts from the next request.
class GamepadHaptics final : public HapticsBackend {
public:
    bool CanVibrate() override { return Rumbler() != nullptr; }
    void Vibrate(std::int64_t milliseconds) override {
        SDL_GameController* pad = Rumbler();
        if (!pad || milliseconds <= 0) return;
        // Clamped before the cast because SDL takes 32 bits: 4294967296 becomes 4294967295 rather
        // than wrapping round to 0.
        auto ms = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
        // Short taps on the light motor, longer ones on both: a 6 ms tick should feel like a tick.
        Uint16 low = milliseconds < 100 ? 0 : 0xC000;
        // 99 ms runs the light motor alone, 100 ms and the default 400 ms run both. A new rumble
        // replaces one still running.
        SDL_GameControllerRumble(pad, low, 0xFFFF, ms);
    }
    void DefaultVibration() override { Vibrate(Haptics::DefaultVibrationMilliseconds); }

private:
    // Headless runs never start SDL's controller subsystem, so they have nothing to rumble.
    SDL_GameController* Rumbler() {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            // Asks by instance ID for a pad that is already open, since each
            // SDL_GameControllerOpen adds a reference. Only a pad nobody has opened is opened
            // here, and it stays open even if it turns out to have no rumble and the search moves
            // on.
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
            if (!pad) {
                pad = SDL_GameControllerOpen(i);
                if (pad) _opened.push_back(pad);
            }
            if (pad && SDL_GameControllerHasRumble(pad)) return pad;
        }
        return nullptr;
    }
    std::vector<SDL_GameController*> _opened;  // kept open for the process, like the input layer's own
};
using PlatformHaptics = GamepadHaptics;
#endif

// The one backend shared by Use and Backend; empty means the platform's is made on the next
// request.
std::unique_ptr<HapticsBackend>& Slot() {
    static std::unique_ptr<HapticsBackend> backend;
    return backend;
}
}  // namespace

HapticsBackend& Haptics::Backend() {
    if (!Slot()) Slot() = std::make_unique<PlatformHaptics>();
    return *Slot();
}

// Ownership of the old backend passes to the caller, null if none had been made yet. A reference
// taken earlier from Backend stays valid only as long as that returned pointer is kept.
std::unique_ptr<HapticsBackend> Haptics::Use(std::unique_ptr<HapticsBackend> backend) {
    std::unique_ptr<HapticsBackend> previous = std::move(Slot());
    Slot() = std::move(backend);
    return previous;
}

bool Haptics::CanVibrate() {
    return Backend().CanVibrate();
}
void Haptics::Vibrate(std::int64_t milliseconds) {
    Backend().Vibrate(milliseconds);
}
void Haptics::DefaultVibration() {
    Backend().DefaultVibration();
}

}  // namespace engine
