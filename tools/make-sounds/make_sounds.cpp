// Synthesises the game's five sound effects as 16-bit PCM WAV files, the same bytes on every run.
// Usage: make-sounds OUTPUT_FOLDER   (writes bonus.wav, explosion.wav, fire.wav, warning.wav, count.wav)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;  // the usual device rate, so the mixer seldom has to resample
constexpr double kPi = 3.14159265358979323846;
constexpr double kFadeInSeconds = 0.003;
constexpr double kFadeOutSeconds = 0.012;

using Signal = std::vector<double>;

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// A small deterministic noise source (the same numbers everywhere, unlike std::rand).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next()  // -1 .. 1
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state;
};

// A state-variable filter; its cutoff may move every sample.
class Filter {
public:
    struct Out {
        double low, band, high;
    };
    Out step(double in, double cutoffHz, double damping)
    {
        const double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kRate / 6.0) / kRate);
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
        return {low, band, high};
    }

private:
    double low = 0, band = 0;
};

// A sine oscillator whose frequency may move every sample without jumps in phase.
class Oscillator {
public:
    double step(double hz)
    {
        const double v = std::sin(phase);
        phase = std::fmod(phase + 2.0 * kPi * hz / kRate, 2.0 * kPi);
        return v;
    }

private:
    double phase = 0;
};

// Smooth start and end, so that a sound never clicks on or off, then scaled to the given peak.
void finish(Signal& s, double peak)
{
    const std::size_t in = std::min(frames(kFadeInSeconds), s.size());
    const std::size_t out = std::min(frames(kFadeOutSeconds), s.size());
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out));
    double loudest = 0;
    for (double v : s)
        loudest = std::max(loudest, std::abs(v));
    if (loudest > 0)
        for (double& v : s)
            v *= peak / loudest;
}

// The fire sound: air rushing upwards, a narrow band of noise and a faint tone that both rise.
Signal fire()
{
    constexpr double length = 0.3;
    Signal s(frames(length));
    Noise noise(0xF17Eu);
    Filter band;
    Filter smooth;
    Oscillator tone;
    const auto ease = [](double x) {
        x = std::clamp(x, 0.0, 1.0);
        return x * x * (3.0 - 2.0 * x);
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double sweep = 300.0 * std::pow(12.0, t / length);  // 300 Hz up to 3.6 kHz
        const double envelope = ease(t / 0.07) * (1.0 - ease((t - 0.14) / 0.16));
        const double hiss = band.step(noise.next(), sweep, 0.35).band;
        const double whoosh = smooth.step(hiss, sweep * 2.0, 1.0).low;  // no hiss above the band
        s[i] = envelope * (whoosh + 0.08 * tone.step(sweep * 0.5));
    }
    finish(s, 0.40);
    return s;
}

// The explosion: a deep thump and a rumble of noise that darkens as it dies away over a second.
Signal explosion()
{
    constexpr double length = 1.1;
    Signal s(frames(length));
    Noise noise(0xB0057u);
    Filter rumble;
    Filter body;
    Oscillator thump;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = 180.0 + 2200.0 * std::exp(-t / 0.12);
        const double decay = std::exp(-t / 0.3);
        const double attack = std::min(1.0, t / 0.004);
        const double n = rumble.step(noise.next(), cutoff, 0.9).low;
        const double crackle = body.step(noise.next(), 900.0, 1.2).band * std::exp(-t / 0.05);
        const double boom = thump.step(38.0 + 50.0 * std::exp(-t / 0.08)) * std::exp(-t / 0.35);
        s[i] = attack * (decay * n * 1.6 + 0.5 * crackle + 0.9 * boom);
    }
    finish(s, 0.50);
    return s;
}

// The warning: a bright, short alarm beep with a slight upward bend, clear even over explosions.
Signal warning()
{
    constexpr double length = 0.15;
    Signal s(frames(length));
    Oscillator partials[4];
    const double weights[4] = {1.0, 0.33, 0.15, 0.06};  // odd harmonics: a soft-edged square
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double pitch = 1046.5 * (1.0 + 0.03 * std::min(1.0, t / 0.03));  // C6, bent up a little
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += weights[k] * partials[k].step(pitch * (2 * k + 1));
        const double envelope = std::min(1.0, t / 0.006) * (1.0 - 0.35 * t / length);
        s[i] = envelope * v;
    }
    finish(s, 0.26);
    return s;
}

// The tally's count: a short, soft blip that can repeat ten times a second without tiring the ear.
Signal count()
{
    constexpr double length = 0.05;
    Signal s(frames(length));
    Oscillator tone;
    Oscillator overtone;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 0.015);
        s[i] = envelope * (tone.step(1568.0) + 0.25 * overtone.step(3136.0));  // G6 and its octave
    }
    finish(s, 0.30);
    return s;
}

// The bonus city: a rising arpeggio of bell-like notes, C5 E5 G5 C6, the last one ringing on.
Signal bonus()
{
    constexpr double length = 0.62;
    constexpr double step = 0.11;  // time between note onsets
    const double notes[4] = {523.25, 659.26, 783.99, 1046.50};
    Signal s(frames(length), 0.0);
    for (int n = 0; n < 4; ++n) {
        Oscillator fundamental;
        Oscillator second;
        Oscillator bright;
        const std::size_t start = frames(step * n);
        const double ring = n == 3 ? 0.16 : 0.08;
        for (std::size_t i = start; i < s.size(); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            const double envelope = std::min(1.0, t / 0.006) * std::exp(-t / ring);
            s[i] += envelope * (fundamental.step(notes[n]) + 0.3 * second.step(notes[n] * 2.0) +
                                0.08 * bright.step(notes[n] * 3.0));
        }
    }
    finish(s, 0.40);
    return s;
}

void putWord(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putHalf(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// A mono 16-bit PCM WAV file: "RIFF" / "WAVE", a 16-byte "fmt " chunk and the "data" chunk.
std::string wavFile(const Signal& s)
{
    std::string data;
    for (double v : s)
        putHalf(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    std::string out = "RIFF";
    putWord(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
    out += "WAVEfmt ";
    putWord(out, 16);
    putHalf(out, 1);  // integer PCM
    putHalf(out, 1);  // mono
    putWord(out, kRate);
    putWord(out, kRate * 2);
    putHalf(out, 2);
    putHalf(out, 16);
    out += "data";
    putWord(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make-sounds: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    const struct {
        const char* file;
        std::function<Signal()> make;
    } sounds[] = {{"bonus.wav", bonus}, {"explosion.wav", explosion}, {"fire.wav", fire},
                  {"warning.wav", warning}, {"count.wav", count}};
    for (const auto& sound : sounds) {
        const std::filesystem::path path = folder / sound.file;
        const std::string bytes = wavFile(sound.make());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The last bytes may only reach the disk when the file is closed, and a full disk says so there.
        out.close();
        if (!out) {
            std::fprintf(stderr, "make-sounds: cannot write %s\n", path.string().c_str());
            // No truncated file is left behind for the next build to take as made.
            std::filesystem::remove(path, error);
            return 1;
        }
    }
    return 0;
}
