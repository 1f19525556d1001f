// A sound card is tried in a child process first: OpenAL Soft settles on its driver at the first call and
// cannot fall back to another one in the same process, so the parent must know before it makes that call.
#include "engine/audio/AudioOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The driver list OpenAL was first used with in this process, once it has been.
std::optional<std::string>& DriversInUse() {
    static std::optional<std::string> drivers;
    return drivers;
}

// OpenAL Soft reads its config file once too, so the wave output keeps writing where it was first told.
std::filesystem::path& WaveFileInUse() {
    static std::filesystem::path file;
    return file;
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Whether OpenAudioOutput(options) tries the card: default drivers, chosen for the first time in the process.
bool TriesCard(const AudioOutputOptions& options) {
    return !options.silent && options.waveFile.empty() && !DriversInUse() && !std::getenv("ALSOFT_DRIVERS");
}

bool WriteWaveConfig(const std::filesystem::path& waveFile, std::filesystem::path& configFile, std::string& error) {
    std::string path = std::filesystem::absolute(waveFile).string();
    // One value per line in OpenAL's config: a line break in the path would write other settings.
    if (path.find_first_of("\r\n") != std::string::npos) {
        error = "the wave output path contains a line break";
        return false;
    }
    configFile = std::filesystem::path(path + ".alsoftrc");
    std::ofstream out(configFile, std::ios::trunc);
    out << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nperiod_size = 256\n"
        << "[wave]\nfile = " << path << "\n";
    if (!out) {
        error = "cannot write " + configFile.string();
        return false;
    }
    return true;
}

AudioOutput Silent(std::string why) {
    AudioOutput out;
    auto backend = std::make_unique<RecordingAudioBackend>();
    backend->keepCalls = false;  // nobody reads it, and a long run would fill it
    // It plays nothing: the effects' samples (most of a megabyte) would be decoded only to be kept unheard.
    backend->wantsSamples = false;
    out.backend = std::move(backend);
    out.description = std::move(why);
    return out;
}
}  // namespace

SoundCardProbe SoundCardProbe::Start(const AudioOutputOptions& options) {
    SoundCardProbe probe;
    if (!TriesCard(options)) return probe;
    probe._deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    const pid_t child = fork();
    if (child < 0) {
        probe._answered = true;  // no child, no card
        return probe;
    }
    if (child == 0) {
        // ALSA's complaints about missing cards are expected here; keep them off the player's terminal.
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        std::string ignored;
        auto backend = OpenAlAudioBackend::Open(ignored);
        _exit(backend ? 0 : 1);
    }
    probe._child = child;
    return probe;
}

SoundCardProbe::SoundCardProbe(SoundCardProbe&& other) noexcept
    : _child(std::exchange(other._child, -1)),
      _answered(other._answered),
      _answers(other._answers),
      _deadline(other._deadline) {}

SoundCardProbe& SoundCardProbe::operator=(SoundCardProbe&& other) noexcept {
    if (this != &other) {
        Stop();
        _child = std::exchange(other._child, -1);
        _answered = other._answered;
        _answers = other._answers;
        _deadline = other._deadline;
    }
    return *this;
}

SoundCardProbe::~SoundCardProbe() {
    Stop();
}

void SoundCardProbe::Stop() {
    if (_child <= 0) return;
    int status = 0;
    kill(_child, SIGKILL);
    waitpid(_child, &status, 0);
    _child = -1;
}

bool SoundCardProbe::Answers() {
    while (_child > 0) {
        int status = 0;
        const pid_t r = waitpid(_child, &status, WNOHANG);
        if (r == _child || r < 0) {
            _answers = r == _child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            _child = -1;
            _answered = true;
        } else if (std::chrono::steady_clock::now() >= _deadline) {
            Stop();
            _answered = true;
            _answers = false;
        } else {
            // The answer usually comes within a few milliseconds, and the start is waiting for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return _answers;
}

AudioOutput OpenAudioOutput(const AudioOutputOptions& options, SoundCardProbe* started) {
    if (options.silent) return Silent("sound is off for this run");
    const bool triesCard = TriesCard(options);

    std::string wanted;  // the driver list this call needs; empty: whatever works
    if (!options.waveFile.empty()) {
        std::filesystem::path config;
        std::string error;
        if (!WriteWaveConfig(options.waveFile, config, error)) {
            Log::Warning("Sound plays nothing: {}", error);
            return Silent(error);
        }
        wanted = "wave";
        if (DriversInUse() && *DriversInUse() == "wave" && WaveFileInUse() != options.waveFile)
            return Silent("OpenAL's wave output in this process writes to " + WaveFileInUse().string() +
                          ", named when it was first opened");
        if (!DriversInUse()) {
            WaveFileInUse() = options.waveFile;
            setenv("ALSOFT_CONF", config.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
        }
    } else if (triesCard) {
        SoundCardProbe now;
        SoundCardProbe& probe = started && started->Started() ? *started : (now = SoundCardProbe::Start(options));
        if (!probe.Answers()) {
            Log::Info("No sound device answers; sound runs on OpenAL Soft's null output");
            setenv("ALSOFT_DRIVERS", "null", 1);
        }
    }

    if (DriversInUse() && !wanted.empty() && *DriversInUse() != wanted) {
        std::string why = "OpenAL is already running on the \"" + *DriversInUse() + "\" output in this process";
        return Silent(why);
    }
    if (!DriversInUse()) DriversInUse() = EnvOr("ALSOFT_DRIVERS", "");

    std::string error;
    auto backend = OpenAlAudioBackend::Open(error);
    if (!backend) {
        Log::Warning("Sound plays nothing: {} (drivers \"{}\")", error, *DriversInUse());
        return Silent(error);
    }
    AudioOutput out;
    out.description = "OpenAL Soft on \"" + backend->DeviceName() + "\"" +
                      (DriversInUse()->empty() ? std::string() : " (drivers \"" + *DriversInUse() + "\")");
    out.backend = std::move(backend);
    out.real = true;
    return out;
}

}  // namespace engine
