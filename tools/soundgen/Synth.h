// The building blocks of the game's sounds: oscillators, envelopes, a few filters and a circular mix bus.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int Rate = 44100;
inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double TwoPi = 2.0 * Pi;

// Reproducible noise: the same bytes on every build.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : _s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double Next() {  // -1..1
        _s ^= _s << 13;
        _s ^= _s >> 7;
        _s ^= _s << 17;
        return static_cast<double>(_s >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

private:
    std::uint64_t _s;
};

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Attack-decay envelope with an exponential tail; zero before 0 and after `length`.
inline double Envelope(double t, double attack, double decay, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    double a = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    double d = std::exp(-std::max(0.0, t - attack) / decay);
    // A short raised-cosine fade at the very end so no note stops on a step.
    double fade = 0.004;
    double tail = t > length - fade ? 0.5 * (1.0 + std::cos(Pi * (t - (length - fade)) / fade)) : 1.0;
    return a * d * tail;
}

class OnePoleLowpass {
public:
    explicit OnePoleLowpass(double cutoffHz) { SetCutoff(cutoffHz); }
    void SetCutoff(double hz) { _a = 1.0 - std::exp(-TwoPi * hz / Rate); }
    double Step(double x) { return _y += _a * (x - _y); }

private:
    double _a = 0.0;
    double _y = 0.0;
};

// A mono or stereo buffer; Add wraps around the end when `circular`, which is what makes a music loop seamless.
class Buffer {
public:
    Buffer(double seconds, int channels, bool circular = false)
        : _channels(channels),
          _frames(static_cast<std::size_t>(std::lround(seconds * Rate))),
          _circular(circular),
          _data(_frames * static_cast<std::size_t>(channels), 0.0) {}

    std::size_t Frames() const { return _frames; }
    int Channels() const { return _channels; }
    double Seconds() const { return static_cast<double>(_frames) / Rate; }

    // pan: -1 left … 1 right (equal power); ignored in mono.
    void Add(std::size_t frame, double value, double pan = 0.0) {
        if (_circular) frame %= _frames;
        if (frame >= _frames) return;
        if (_channels == 1) {
            _data[frame] += value;
            return;
        }
        double angle = (pan + 1.0) * Pi / 4.0;
        _data[frame * 2] += value * std::cos(angle) * std::sqrt(2.0);
        _data[frame * 2 + 1] += value * std::sin(angle) * std::sqrt(2.0);
    }
    double& At(std::size_t frame, int channel) { return _data[frame * static_cast<std::size_t>(_channels) + channel]; }

    // Removes any DC offset per channel and scales the peak to `peak`.
    void Master(double peak) {
        for (int c = 0; c < _channels; ++c) {
            double mean = 0.0;
            for (std::size_t i = 0; i < _frames; ++i) mean += At(i, c);
            mean /= static_cast<double>(_frames);
            for (std::size_t i = 0; i < _frames; ++i) At(i, c) -= mean;
        }
        double max = 0.0;
        for (double v : _data) max = std::max(max, std::abs(v));
        if (max > 0.0)
            for (double& v : _data) v *= peak / max;
    }
    // A one-shot must start and end at rest.
    void FadeEdges(double inSeconds, double outSeconds) {
        auto in = static_cast<std::size_t>(inSeconds * Rate);
        auto out = static_cast<std::size_t>(outSeconds * Rate);
        for (std::size_t i = 0; i < _frames; ++i) {
            double g = 1.0;
            if (i < in) g = static_cast<double>(i) / static_cast<double>(in);
            if (i + out >= _frames) g = std::min(g, static_cast<double>(_frames - 1 - i) / static_cast<double>(out));
            for (int c = 0; c < _channels; ++c) At(i, c) *= g;
        }
    }
    const std::vector<double>& Data() const { return _data; }

private:
    int _channels;
    std::size_t _frames;
    bool _circular;
    std::vector<double> _data;
};

}  // namespace soundgen
