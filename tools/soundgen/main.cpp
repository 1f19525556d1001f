// soundgen: renders every clip of the game's clip table (game/sound/SoundTable.def) into <out> as 16-bit WAV files.
// Everything is synthesised from code with a fixed noise seed, so every build writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include "Synth.h"
#include "engine/audio/WavWriter.h"
#include "game/sound/SoundTable.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// --- Voices

using Wave = std::function<double(double phase, double t)>;  // phase in cycles
using Curve = std::function<double(double t)>;

// One oscillator whose frequency may move; phase is accumulated so sweeps stay smooth.
void Voice(Buffer& out, double start, double length, const Curve& hz, const Wave& wave, const Curve& amp,
           double pan = 0.0) {
    // Notes may run past the end of the buffer: Add drops those frames in a one-shot and wraps
    // them to the start on a circular bus.
    auto first = static_cast<std::size_t>(std::lround(start * Rate));
    auto frames = static_cast<std::size_t>(std::lround(length * Rate));
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / Rate;
        out.Add(first + i, wave(phase, t) * amp(t), pan);
        // Adds this sample's share of a cycle, 0.01 at 441 Hz. Working the phase out as frequency
        // times time would make it jump whenever the frequency moves.
        phase += hz(t) / Rate;
        phase -= std::floor(phase);
    }
}

// Filtered noise with a moving cutoff.
void NoiseBurst(Buffer& out, double start, double length, std::uint64_t seed, const Curve& cutoff, const Curve& amp,
                bool highpass = false, double pan = 0.0) {
    // The same seed gives the same noise, so bursts that should not sound alike need different
    // seeds.
    Noise noise(seed);
    OnePoleLowpass lp(cutoff(0.0));
    auto first = static_cast<std::size_t>(std::lround(start * Rate));
    auto frames = static_cast<std::size_t>(std::lround(length * Rate));
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / Rate;
        // Only the coefficient changes; the filter's state carries on, so the sweep has no steps
        // in it.
        lp.SetCutoff(cutoff(t));
        double n = noise.Next();
        double low = lp.Step(n);
        // What the lowpass takes away is the high part, so one filter serves both modes.
        out.Add(first + i, (highpass ? n - low : low) * amp(t), pan);
    }
}

double Sine(double phase, double) {
    return std::sin(TwoPi * phase);
}

// Band-limited enough for these pitches: a few odd harmonics.
double SoftSquare(double phase, double) {
    // The weights 1/5 and 1/12 fall off faster than a true square's 1/3 and 1/5, which takes the
    // edge off the tone.
    double p = TwoPi * phase;
    return std::sin(p) + std::sin(3 * p) / 5.0 + std::sin(5 * p) / 12.0;
}

// Brass-like: the harmonics a trumpet leans on, brightest at the start of the note.
Wave Brass() {
    return [](double phase, double t) {
        double p = TwoPi * phase;
        // Falls from 1 at the start of the note toward 0.55, passing about 0.72 after 0.15 s. It
        // scales the overtones only, so the fundamental keeps its level.
        double bright = 0.55 + 0.45 * std::exp(-t / 0.15);
        return std::sin(p) + bright * (0.6 * std::sin(2 * p) + 0.4 * std::sin(3 * p) + 0.22 * std::sin(4 * p) +
                                       0.12 * std::sin(5 * p));
    };
}

// Bell and marimba partials: the upper, inharmonic ones die away faster than the fundamental.
Wave Bell(double shine = 1.0) {
    // These decays multiply the envelope the caller passes to Voice, and shine scales everything
    // but the fundamental.
    return [shine](double phase, double t) {
        double p = TwoPi * phase;
        return std::sin(p) +
               shine * (0.5 * std::exp(-t / 0.12) * std::sin(2.76 * p) +
                        0.25 * std::exp(-t / 0.06) * std::sin(5.4 * p) + 0.3 * std::exp(-t / 0.3) * std::sin(2.0 * p));
    };
}

Wave Marimba() {
    return [](double phase, double t) {
        double p = TwoPi * phase;
        return std::sin(p) + 0.35 * std::exp(-t / 0.04) * std::sin(3.99 * p) +
               0.1 * std::exp(-t / 0.02) * std::sin(10 * p);
    };
}

Curve Fixed(double hz) {
    return [hz](double) { return hz; };
}
Curve Env(double attack, double decay, double length, double gain = 1.0) {
    // Copies its parameters, because the curve is called after this function has returned.
    return [=](double t) { return gain * Envelope(t, attack, decay, length); };
}
// Exponential glide from `from` to `to` Hz with time constant `tau`.
Curve Glide(double from, double to, double tau) {
    // tau is in seconds: a glide from 1500 to 520 Hz with 0.018 has come down to about 880 Hz
    // after 18 ms.
    return [=](double t) { return to + (from - to) * std::exp(-t / tau); };
}
Curve Vibrato(double hz, double depth, double delay) {
    return [=](double t) {
        // Depth is a fraction of the frequency, so 0.006 sways the pitch by about ten cents at any
        // note. The sway fades in over 0.2 s once the delay is over, leaving the attack steady.
        double d = t < delay ? 0.0 : depth * std::min(1.0, (t - delay) / 0.2);
        return hz * (1.0 + d * std::sin(TwoPi * 5.5 * t));
    };
}

void Note(Buffer& out, double start, double midi, double length, const Wave& wave, double gain, double decay,
          double pan = 0.0, double attack = 0.005) {
    // The length sets both how many samples are written and where the envelope reaches zero, so a
    // note ends at rest. The decay is a time constant, not the time to silence.
    Voice(out, start, length, Fixed(MidiToHz(midi)), wave, Env(attack, decay, length, gain), pan);
}

// --- Effects (mono)

Buffer Pop() {
    Buffer b(0.12, 1);
    Voice(b, 0.0, 0.12, Glide(1500, 520, 0.018), Sine, Env(0.0015, 0.03, 0.12));
    // An octave above the first voice; both glide with the same time constant, so the ratio holds
    // all the way down.
    Voice(b, 0.0, 0.08, Glide(3000, 1040, 0.018), Sine, Env(0.001, 0.012, 0.08, 0.2));
    // The effects call Master before FadeEdges, and the order matters: removing the mean shifts
    // every sample, edges included, and the fade then brings the edges back to zero. A fade can
    // only lower the peak Master has set.
    b.Master(0.6);
    b.FadeEdges(0.0005, 0.01);
    return b;
}

Buffer GradeUp() {
    Buffer b(1.0, 1);
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7: a rising chime
    // Each note starts 0.07 s after the last and is shorter by as much, so all four end with the
    // buffer. Later notes are quieter but decay more slowly.
    for (int i = 0; i < 4; ++i) Note(b, 0.07 * i, notes[i], 1.0 - 0.07 * i, Bell(), 1.0 - 0.1 * i, 0.25 + 0.05 * i);
    Note(b, 0.28, 103, 0.7, Sine, 0.15, 0.2);  // a sparkle on top
    b.Master(0.8);
    b.FadeEdges(0.0005, 0.05);
    return b;
}

Buffer Clink() {
    Buffer b(0.5, 1);
    // Highpassed noise lasting 30 ms gives the metal contact before the two bell notes take over.
    NoiseBurst(b, 0.0, 0.03, 11, Fixed(6000), Env(0.0005, 0.006, 0.03, 0.5), true);
    Note(b, 0.0, 100, 0.5, Bell(1.2), 0.8, 0.09);    // E7
    Note(b, 0.06, 105, 0.44, Bell(1.2), 1.0, 0.14);  // A7: the register's "ching"
    b.Master(0.75);
    b.FadeEdges(0.0005, 0.03);
    return b;
}

Buffer Build() {
    Buffer b(0.45, 1);
    // The falling sine is the body of the thud; the noise and the knock add only its first
    // moments.
    Voice(b, 0.0, 0.45, Glide(120, 48, 0.06), Sine, Env(0.002, 0.12, 0.45));
    NoiseBurst(b, 0.0, 0.12, 21, Glide(1800, 300, 0.03), Env(0.001, 0.03, 0.12, 0.8));
    Note(b, 0.0, 57, 0.15, Marimba(), 0.35, 0.04);  // the knock of wood on wood
    b.Master(0.85);
    b.FadeEdges(0.0005, 0.04);
    return b;
}

Buffer Walk() {
    Buffer b(0.09, 1);
    NoiseBurst(b, 0.0, 0.09, 31, Glide(2500, 700, 0.02), Env(0.002, 0.018, 0.09));
    Voice(b, 0.0, 0.09, Glide(140, 80, 0.02), Sine, Env(0.002, 0.02, 0.09, 0.6));
    b.Master(0.7);
    b.FadeEdges(0.0005, 0.01);
    return b;
}

Buffer KickScooter() {
    Buffer b(0.6, 1);
    // The cutoff opens from 500 Hz to 1400 Hz over the 0.6 s, and a 14 Hz flutter moves the level
    // between 0.6 and 1 times the envelope.
    NoiseBurst(
        b, 0.0, 0.6, 41, [](double t) { return 500 + 1500 * t; },
        [](double t) { return Envelope(t, 0.08, 0.3, 0.6) * (0.8 + 0.2 * std::sin(TwoPi * 14 * t)); });
    Voice(b, 0.0, 0.6, Glide(150, 210, 0.3), SoftSquare, Env(0.06, 0.3, 0.6, 0.15));
    b.Master(0.7);
    b.FadeEdges(0.002, 0.05);
    return b;
}

Buffer BikeBell() {
    Buffer b(0.75, 1);
    // Two strikes 0.16 s apart; the first rings on under the second, and both last to the end of
    // the buffer. The added sine sits a fifth above.
    for (double at : {0.0, 0.16}) {
        Voice(b, at, 0.75 - at, Fixed(2093), Bell(1.0), Env(0.001, 0.18, 0.75 - at), 0.0);
        Voice(b, at, 0.75 - at, Fixed(2093 * 1.5), Sine, Env(0.001, 0.1, 0.75 - at, 0.3));
    }
    b.Master(0.7);
    b.FadeEdges(0.0005, 0.05);
    return b;
}

Buffer GoalFanfare() {
    Buffer b(1.4, 1);
    const double run[] = {67, 72, 76};  // G4 C5 E5, then the held G5
    // Notes of 0.12 s placed every 0.1 s overlap slightly, so the run sounds joined. The held note
    // takes the fourth place, at 0.3 s.
    for (int i = 0; i < 3; ++i) Note(b, 0.1 * i, run[i], 0.12, Brass(), 0.8, 0.2, 0.0, 0.01);
    Voice(b, 0.3, 1.1, Vibrato(MidiToHz(79), 0.006, 0.25), Brass(), Env(0.015, 0.6, 1.1));
    for (double n : {60.0, 64.0, 67.0}) Note(b, 0.3, n, 1.1, Brass(), 0.35, 0.5, 0.0, 0.03);
    Voice(b, 0.3, 0.3, Glide(110, 55, 0.08), Sine, Env(0.002, 0.1, 0.3, 0.6));  // a timpani hit under the chord
    b.Master(0.85);
    b.FadeEdges(0.001, 0.1);
    return b;
}

Buffer ClearFanfare() {
    Buffer b(2.8, 1);
    const double run[] = {72, 76, 79, 84, 83, 84};  // up to C6, a turn through B5, home
    // Start times and lengths are matched to the run by index, so the three arrays and the loop's
    // 6 must change together.
    const double at[] = {0.0, 0.11, 0.22, 0.33, 0.55, 0.7};
    const double len[] = {0.12, 0.12, 0.12, 0.22, 0.15, 0.2};
    for (int i = 0; i < 6; ++i) Note(b, at[i], run[i], len[i], Brass(), 0.8, 0.3, 0.0, 0.01);
    // Starts at 0.9 s and lasts 1.9 s, which is exactly the 2.8 s of the buffer; making either
    // longer cuts the note's tail off.
    Voice(b, 0.9, 1.9, Vibrato(MidiToHz(88), 0.006, 0.3), Brass(), Env(0.02, 0.9, 1.9));  // E6, held
    for (double n : {60.0, 64.0, 67.0, 72.0}) Note(b, 0.9, n, 1.9, Brass(), 0.3, 0.8, 0.0, 0.04);
    for (double t : {0.0, 0.33, 0.9}) Voice(b, t, 0.4, Glide(100, 50, 0.1), Sine, Env(0.002, 0.15, 0.4, 0.7));
    // The pitches cycle 96, 100, 104 twice, each note 0.09 s after the one before.
    for (int i = 0; i < 6; ++i) Note(b, 1.0 + 0.09 * i, 96 + (i % 3) * 4, 0.6, Bell(), 0.15, 0.15);  // glitter
    b.Master(0.85);
    b.FadeEdges(0.001, 0.2);
    return b;
}

Buffer BuildGarden() {
    Buffer b(0.8, 1);
    Voice(b, 0.0, 0.35, Glide(100, 50, 0.08), Sine, Env(0.002, 0.1, 0.35, 0.7));
    const double notes[] = {79, 84, 88, 91, 96};
    // Start and length add up to 0.8 s for every note, so the arpeggio piles up into one chord
    // that ends with the buffer.
    for (int i = 0; i < 5; ++i) Note(b, 0.05 + 0.05 * i, notes[i], 0.75 - 0.05 * i, Bell(), 0.5, 0.15);
    b.Master(0.8);
    b.FadeEdges(0.0005, 0.05);
    return b;
}

Buffer Puff() {
    Buffer b(0.4, 1);
    // The cutoff drops quickly from 3500 Hz toward 400 Hz, so the burst opens bright and turns
    // dull as it fades.
    NoiseBurst(b, 0.0, 0.4, 51, Glide(3500, 400, 0.08), Env(0.012, 0.09, 0.4));
    b.Master(0.7);
    b.FadeEdges(0.001, 0.03);
    return b;
}

Buffer Blips() {
    Buffer b(0.3, 1);
    Note(b, 0.0, 81, 0.09, SoftSquare, 0.8, 0.04, 0.0, 0.002);
    // Starts just as the first blip ends, a fifth higher.
    Note(b, 0.09, 88, 0.2, SoftSquare, 0.8, 0.06, 0.0, 0.002);
    b.Master(0.7);
    b.FadeEdges(0.0005, 0.02);
    return b;
}

// --- Music: 16 bars at 120 BPM (32 s), C major, I–vi–IV–V. Written on a circular bus, so notes still
// ringing at the end land on the start and the loop has no seam.

struct MelodyNote {
    // Counted from the start of its bar, so the first beat is 0; beats is the note's length.
    double beat;
    double midi;
    double beats;
};

Buffer Field() {
    constexpr double Beat = 0.5;
    constexpr int Bars = 16;
    // 16 bars of 4 beats at 0.5 s make 32 s. The length has to be a whole number of bars, or the
    // wrapped notes would land off the beat.
    Buffer b(Bars * 4 * Beat, 2, /*circular=*/true);

    // Roots, chords and both phrase tables share one index, the bar's place in the four-chord
    // cycle, so a change of harmony has to be made in all of them.
    const double roots[4] = {48, 45, 41, 43};  // C3 A2 F2 G2
    const double chords[4][3] = {{64, 67, 72}, {64, 69, 72}, {65, 69, 72}, {62, 67, 71}};

    const std::vector<MelodyNote> phraseA[4] = {
        {{0, 76, 1}, {1, 79, 0.5}, {1.5, 76, 0.5}, {2, 72, 1}, {3, 74, 1}},
        {{0, 76, 0.5}, {0.5, 77, 0.5}, {1, 76, 1}, {2, 72, 1.5}, {3.5, 69, 0.5}},
        {{0, 72, 0.5}, {0.5, 74, 0.5}, {1, 77, 1}, {2, 81, 1}, {3, 79, 1}},
        {{0, 79, 1.5}, {1.5, 77, 0.5}, {2, 76, 0.5}, {2.5, 74, 0.5}, {3, 71, 1}},
    };
    // Stands in for the fourth bar of phrase A and climbs to C6 where the plain bar falls to a B.
    const std::vector<MelodyNote> turnaround = {{0, 74, 0.5}, {0.5, 76, 0.5}, {1, 79, 1}, {2, 83, 1}, {3, 84, 1}};
    const std::vector<MelodyNote> phraseB[4] = {
        {{0, 84, 0.5}, {0.5, 83, 0.5}, {1, 84, 0.5}, {1.5, 79, 0.5}, {2, 76, 1}, {3, 79, 1}},
        {{0, 81, 0.5}, {0.5, 79, 0.5}, {1, 81, 0.5}, {1.5, 76, 0.5}, {2, 72, 1}, {3, 76, 1}},
        {{0, 77, 0.5}, {0.5, 76, 0.5}, {1, 77, 0.5}, {1.5, 81, 0.5}, {2, 84, 1}, {3, 81, 1}},
        {{0, 79, 0.5}, {0.5, 81, 0.5}, {1, 79, 0.5}, {1.5, 77, 0.5}, {2, 74, 1}, {3, 71, 1}},
    };

    for (int bar = 0; bar < Bars; ++bar) {
        // Bar 11, for example, is chord 3 of section 2: the G chord that closes the B section.
        const int chord = bar % 4;
        const int section = bar / 4;  // A, A', B, A'
        const double t0 = bar * 4 * Beat;

        // Drums: kick on 1 and 3, a soft clap on 2 and 4, hats on every eighth.
        for (int beat : {0, 2})
            Voice(b, t0 + beat * Beat, 0.2, Glide(160, 48, 0.03), Sine, Env(0.001, 0.07, 0.2, 0.55));
        // Seeds follow from the bar and beat, so no two claps share their noise; they stay below
        // 1064, clear of the hats, which start at 2000.
        for (int beat : {1, 3})
            NoiseBurst(b, t0 + beat * Beat, 0.14, 1000 + bar * 4 + beat, Fixed(2500), Env(0.001, 0.04, 0.14, 0.22));
        for (int e = 0; e < 8; ++e)
            NoiseBurst(b, t0 + e * Beat / 2, 0.04, 2000 + bar * 8 + e, Fixed(7000),
                       Env(0.0005, 0.008, 0.04, e % 2 ? 0.09 : 0.06), true, 0.35);

        // Bass: root, root, fifth, root, octave… on eighths.
        const double pattern[8] = {0, 0, 7, 0, 12, 0, 7, 5};
        for (int e = 0; e < 8; ++e) {
            // The last eighth of the G bar plays four semitones up instead of five: B2, which
            // leads by a semitone into the C3 of the next bar or of the loop's start.
            double n = roots[chord] + (e == 7 && chord == 3 ? 4 : pattern[e]);
            Note(b, t0 + e * Beat / 2, n, 0.24, SoftSquare, 0.22, 0.12, -0.1);
        }

        // Chord stabs on the off-beats, spread across the stereo field.
        for (int beat = 0; beat < 4; ++beat)
            for (int k = 0; k < 3; ++k)
                Note(b, t0 + (beat + 0.5) * Beat, chords[chord][k], 0.35, Marimba(), 0.1, 0.12, -0.5 + 0.5 * k);

        // Melody.
        const std::vector<MelodyNote>* notes = &phraseA[chord];
        // The B section keeps its own fourth bar; the turnaround closes only sections 1 and 3.
        if (section == 2) notes = &phraseB[chord];
        if ((section == 1 || section == 3) && chord == 3) notes = &turnaround;
        for (const MelodyNote& m : *notes) {
            double len = m.beats * Beat;
            // Each note rings 0.25 s past its written length. The very last one starts at 31.5 s
            // and would end at 32.25 s, so its final quarter second lands on the start of the
            // loop. Longer notes also decay more slowly.
            Voice(b, t0 + m.beat * Beat, len + 0.25, Vibrato(MidiToHz(m.midi), 0.004, 0.25), Bell(0.6),
                  Env(0.004, 0.18 + 0.25 * m.beats, len + 0.25, 0.3), 0.15);
        }
        // A glockenspiel answer an octave up in the B section.
        if (section == 2) Note(b, t0 + 3.5 * Beat, chords[chord][2] + 12, 0.6, Bell(), 0.08, 0.2, 0.4);
    }
    // No FadeEdges here: dipping to silence at both ends would put a gap in the loop.
    b.Master(0.7);
    return b;
}

// --- The clip table's keys. A key without a voice here does not compile (-Wswitch).

Buffer Render(game::SE key) {
    switch (key) {
        case game::SE::Walk:
            return Walk();
        case game::SE::KickScooter:
            return KickScooter();
        case game::SE::Bike:
            return BikeBell();
        case game::SE::Pop:
            return Pop();
        case game::SE::Goal:
            return GoalFanfare();
        case game::SE::Build:
            return Build();
        case game::SE::GradeUp:
            return GradeUp();
        case game::SE::BuildGarden:
            return BuildGarden();
        case game::SE::Flour:
            return Puff();
        case game::SE::Donuts:
            return Blips();
        case game::SE::ClearGame:
            return ClearFanfare();
        case game::SE::FactoryShop:
            return Clink();
    }
    // Reached only by a value that is none of the named keys; the buffer has no frames.
    return Buffer(0.0, 1);
}

Buffer Render(game::BGM key) {
    switch (key) {
        case game::BGM::Shop:
            return Field();
    }
    return Buffer(0.0, 2);
}

// --- Output

bool WriteWav(const fs::path& file, const Buffer& buffer) {
    // Written beside its target, so the rename stays within one directory and replaces the old
    // file in one step.
    fs::path tmp = file;
    tmp += ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::vector<std::int16_t> samples;
    // Full scale is 32767 both ways, so -1 becomes -32767 and the wave stays symmetric.
    samples.reserve(buffer.Data().size());
    for (double v : buffer.Data())
        samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    engine::WriteWav16(out, samples, buffer.Channels(), Rate);
    out.close();
    // Closing flushes what is still buffered, so a full disk can show up only here. Checking
    // before the rename leaves the previous file in place on failure.
    if (!out) return false;
    std::error_code ec;
    fs::rename(tmp, file, ec);  // readers never see half a file
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const game::SoundClipEntry& clip : game::SoundClips) {
        const fs::path file = root / (std::string(clip.resource) + ".wav");
        std::error_code ec;
        // Clip names can carry a folder, as "se/walk" does, and opening a file does not create
        // one.
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "soundgen: cannot create %s: %s\n", file.parent_path().c_str(), ec.message().c_str());
            return 1;
        }
        // The kind says which enum the value belongs to, and the cast picks the matching Render
        // overload.
        const Buffer buffer = clip.kind == game::SoundKind::Music ? Render(static_cast<game::BGM>(clip.value))
                                                                  : Render(static_cast<game::SE>(clip.value));
        if (!WriteWav(file, buffer)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
