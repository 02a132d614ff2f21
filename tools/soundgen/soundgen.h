// Placeholder sound generator: synthesises short effects and music loops from description lines and
// writes them as Ogg Vorbis (mono). Synthesis uses only basic IEEE arithmetic, so the samples are the
// same everywhere; the Ogg stream serial comes from the file name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tool_main.h"

namespace soundgen {

constexpr int kRate = 22050;

enum class Kind { Tone, Sweep, Noise, Chord, Jingle, Silence, Music };
enum class Wave { Sine, Square, Triangle, Saw };
enum class Env { Flat, Pluck, Fade, Swell };

struct Note {
    double freq = 0;      // 0: a rest
    int64_t samples = 0;  // length
};

struct SoundDef {
    std::string path;  // output file, relative to the output folder
    std::string file;  // description file, for messages
    int line = 0;
    Kind kind = Kind::Tone;
    Wave wave = Wave::Sine;
    Env env = Env::Flat;
    double vol = 0.5;
    int64_t samples = 0;        // tone, sweep, noise, chord, silence
    double freq = 440;          // tone
    double from = 440, to = 880;  // sweep
    std::vector<double> chord;  // chord frequencies
    std::vector<Note> notes;    // jingle notes, music melody (one pass)
    std::vector<Note> bass;     // music bass pattern, repeated to the melody's length
    int repeat = 1;             // music: melody passes
    int seed = 1;               // noise
    double cutoff = 0;          // noise low-pass in Hz, 0 for none
};

struct SoundList {
    std::vector<SoundDef> sounds;
    std::map<std::string, std::string> owners;  // output path -> "file:line"
};

// Parses one description text and appends its sounds to out; every bad line adds "file:line: message"
// to errors. True when none was added.
bool parseSounds(const std::string& text, const std::string& fileName, SoundList& out,
                 std::vector<std::string>& errors);

// Length of the sound in samples at kRate.
int64_t sampleCount(const SoundDef& def);
std::vector<float> synthesize(const SoundDef& def);

// Mono Ogg Vorbis at the given rate, fixed quality and stream serial.
bool encodeOgg(const std::vector<float>& samples, int rate, uint32_t serial, std::vector<uint8_t>& out,
               std::string& error);

using Output = toolcommon::OutputFile;
bool buildOutputs(const SoundList& list, std::vector<Output>& outputs, std::string& error);

}  // namespace soundgen
