// The background music maker: synthesises a short, loopable piece (a soft
// pad over I-vi-IV-V in C major, a bass line and a bell melody) and writes it
// as a 16-bit stereo WAV file. The build encodes it to MP3 with lame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 0.75;                // 80 beats a minute
constexpr int kBeatsPerChord = 8;             // two bars of four
constexpr int kChords = 4;
constexpr double kLength = kBeat * kBeatsPerChord * kChords; // 24 s
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double midiToHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Buffer {
    std::vector<double> left, right;
    explicit Buffer(std::size_t n) : left(n, 0.0), right(n, 0.0) {}
    std::size_t size() const { return left.size(); }
};

// Adds a voice; samples beyond the loop's end wrap to its start, so the last
// notes' tails ring on into the first bar and the loop has no seam.
template <class Voice>
void addVoice(Buffer &out, double start, double duration, double pan, Voice voice)
{
    const std::size_t n = out.size();
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(duration * kRate);
    const double gl = std::cos(pan * std::numbers::pi / 2.0), gr = std::sin(pan * std::numbers::pi / 2.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double v = voice(t);
        const std::size_t at = (first + i) % n;
        out.left[at] += v * gl;
        out.right[at] += v * gr;
    }
}

// Soft pad: three slightly detuned sines per note, slow swell and release.
void pad(Buffer &out, double start, double duration, int note, double level)
{
    const double f = midiToHz(note);
    const double release = 1.6;
    addVoice(out, start, duration + release, 0.35 + 0.3 * ((note % 3) / 2.0), [=](double t) {
        const double attack = std::min(1.0, t / 0.9);
        const double tail = t > duration ? std::exp(-(t - duration) * 3.0) : 1.0;
        const double env = attack * attack * tail;
        const double s = std::sin(kTwoPi * f * t) + 0.5 * std::sin(kTwoPi * f * 1.003 * t + 0.7) +
                         0.5 * std::sin(kTwoPi * f * 0.997 * t + 1.9) + 0.12 * std::sin(kTwoPi * 2 * f * t);
        return level * env * s / 2.1;
    });
}

// Bass: a round sine with a little second harmonic.
void bass(Buffer &out, double start, double duration, int note, double level)
{
    const double f = midiToHz(note);
    addVoice(out, start, duration + 0.4, 0.5, [=](double t) {
        const double attack = std::min(1.0, t / 0.03);
        const double decay = std::exp(-t * 0.9) * (t > duration ? std::exp(-(t - duration) * 10.0) : 1.0);
        return level * attack * decay * (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t));
    });
}

// Bell: sine partials with their own exponential decays.
void bell(Buffer &out, double start, int note, double level, double pan)
{
    const double f = midiToHz(note);
    addVoice(out, start, 2.6, pan, [=](double t) {
        const double attack = std::min(1.0, t / 0.006);
        return level * attack *
               (std::exp(-t * 2.2) * std::sin(kTwoPi * f * t) +
                0.35 * std::exp(-t * 4.0) * std::sin(kTwoPi * 2.0 * f * t) +
                0.12 * std::exp(-t * 7.0) * std::sin(kTwoPi * 3.01 * f * t));
    });
}

void writeWav(const Buffer &buffer, const char *path)
{
    std::ofstream file(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) file.put(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](std::uint16_t v) { file.put(char(v & 0xFF)); file.put(char(v >> 8)); };
    const std::uint32_t dataBytes = std::uint32_t(buffer.size() * 4);
    file.write("RIFF", 4); u32(36 + dataBytes); file.write("WAVE", 4);
    file.write("fmt ", 4); u32(16); u16(1); u16(2); u32(kRate); u32(kRate * 4); u16(4); u16(16);
    file.write("data", 4); u32(dataBytes);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        for (double v : {buffer.left[i], buffer.right[i]}) {
            const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
            u16(std::uint16_t(std::int16_t(s)));
        }
    }
    if (!file)
        throw std::runtime_error("cannot write the wave file");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: make_music <output.wav>\n";
        return 2;
    }
    Buffer music(static_cast<std::size_t>(kLength * kRate));

    // C, A minor, F, G: chord tones (pad) and roots (bass), MIDI numbers.
    const std::array<std::array<int, 3>, kChords> chords{{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    const std::array<int, kChords> roots{36, 33, 29, 31};
    const double chordLength = kBeat * kBeatsPerChord;
    for (int c = 0; c < kChords; ++c) {
        const double at = c * chordLength;
        for (int note : chords[c])
            pad(music, at, chordLength, note, 0.16);
        bass(music, at, kBeat * 3, roots[c], 0.22);
        bass(music, at + kBeat * 4, kBeat * 3, roots[c], 0.18);
    }

    // The melody: one note (0 = rest) per beat, pentatonic over the chords.
    const std::array<int, kChords * kBeatsPerChord> melody{
        72, 0, 76, 79, 0, 76, 74, 0,
        72, 0, 69, 72, 0, 76, 74, 0,
        69, 0, 72, 77, 0, 76, 72, 0,
        71, 0, 74, 79, 0, 77, 74, 0};
    for (std::size_t i = 0; i < melody.size(); ++i)
        if (melody[i])
            bell(music, double(i) * kBeat, melody[i], 0.20, i % 2 ? 0.62 : 0.42);

    // Normalise to a comfortable level and close the loop at silence.
    double peak = 0;
    for (std::size_t i = 0; i < music.size(); ++i)
        peak = std::max({peak, std::abs(music.left[i]), std::abs(music.right[i])});
    const double gain = peak > 0 ? 0.7 / peak : 1.0;
    const std::size_t fade = kRate / 100; // 10 ms
    for (std::size_t i = 0; i < music.size(); ++i) {
        double g = gain;
        if (i < fade)
            g *= double(i) / fade;
        if (music.size() - 1 - i < fade)
            g *= double(music.size() - 1 - i) / fade;
        music.left[i] *= g;
        music.right[i] *= g;
    }
    try {
        writeWav(music, argv[1]);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
