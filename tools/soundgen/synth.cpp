/*
 * Turns each sound definition into float samples and then into the bytes of an Ogg Vorbis file.
 * buildOutputs drives the work: for each sound, synthesize sizes a buffer with sampleCount and
 * fills it by kind, with wave giving the raw shape and envelope the gain, then scales it by the
 * volume. encodeOgg compresses the buffer in memory. No state is kept between sounds, so the
 * result for one does not depend on its place in the list.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <vorbis/vorbisenc.h>

#include "desc.h"
#include "soundgen.h"

namespace soundgen {

namespace {

using toolcommon::sinTurns;

// Phase is counted in turns and must lie in [0, 1); callers wrap it after each step. Square peaks
// at 0.6 and saw at 0.7. Triangle starts at its top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives
// -1.
double wave(Wave w, double phase) {
    switch (w) {
        case Wave::Sine: return sinTurns(phase);
        case Wave::Square: return phase < 0.5 ? 0.6 : -0.6;
        case Wave::Triangle: return 4.0 * std::fabs(phase - 0.5) - 1.0;
        case Wave::Saw: return (2.0 * phase - 1.0) * 0.7;
    }
    return 0;
}

// Gain at sample i of n; every shape starts and ends at (nearly) zero so notes never click.
double envelope(Env e, int64_t i, int64_t n) {
    // Also keeps n - 1 below from being a zero divisor; a one-sample note is silent.
    if (n <= 1) return 0;
    // Capping each ramp at a quarter of the note keeps attack and release from overlapping in
    // short notes. With n = 1000 the attack is 110 samples and the release 220; with n = 100 both
    // are 25. The lower bound of 1 avoids dividing by zero.
    const int64_t attack = std::max<int64_t>(1, std::min<int64_t>(n / 4, kRate / 200));    // 5 ms
    const int64_t release = std::max<int64_t>(1, std::min<int64_t>(n / 4, kRate / 100));   // 10 ms
    const double up = i < attack ? static_cast<double>(i) / attack : 1.0;
    const double down = i >= n - release ? static_cast<double>(n - 1 - i) / release : 1.0;
    const double t = static_cast<double>(i) / (n - 1);
    switch (e) {
        case Env::Flat: return up * down;
        case Env::Pluck: {
            const double rest = 1.0 - t;
            return up * rest * rest * rest;
        }
        case Env::Fade: return up * (1.0 - t);
        case Env::Swell: return t < 0.7 ? t / 0.7 * down : (1.0 - t) / 0.3;
    }
    return 0;
}

// Adds the pattern to out, starting over from its first note until total samples are covered, so
// melody and bass can share a buffer. out must hold at least total samples, and some note must
// have a positive length, because pos advances only by note lengths.
void addNotes(std::vector<float>& out, const std::vector<Note>& pattern, int64_t total, Wave w, Env e,
              double gain) {
    if (pattern.empty()) return;
    int64_t pos = 0;
    size_t idx = 0;
    while (pos < total) {
        const Note& n = pattern[idx];
        idx = (idx + 1) % pattern.size();
        // A note cut off by the end gets its envelope over the shortened length, so it still fades
        // out.
        const int64_t len = std::min(n.samples, total - pos);
        double phase = 0;
        const double step = n.freq / kRate;
        for (int64_t i = 0; i < len && n.freq > 0; ++i) {
            out[static_cast<size_t>(pos + i)] += static_cast<float>(gain * envelope(e, i, len) * wave(w, phase));
            phase += step;
            phase -= std::floor(phase);
        }
        pos += n.samples;
    }
}

int64_t notesLength(const std::vector<Note>& notes) {
    int64_t total = 0;
    for (const auto& n : notes) total += n.samples;
    return total;
}

}  // namespace

// For music only the melody counts: 10000 samples with repeat 3 give 30000, and the bass is fitted
// to that.
int64_t sampleCount(const SoundDef& d) {
    if (d.kind == Kind::Jingle) return notesLength(d.notes);
    if (d.kind == Kind::Music) return notesLength(d.notes) * d.repeat;
    return d.samples;
}

std::vector<float> synthesize(const SoundDef& d) {
    const int64_t n = sampleCount(d);
    std::vector<float> out(static_cast<size_t>(n), 0.0f);
    switch (d.kind) {
        case Kind::Silence: break;
        case Kind::Tone:
        case Kind::Sweep:
        case Kind::Chord: {
            std::vector<double> freqs = d.kind == Kind::Chord ? d.chord : std::vector<double>{d.freq};
            // Sharing the gain keeps the sum of the chord's voices within the range of a single
            // one.
            const double gain = 1.0 / static_cast<double>(freqs.size());
            for (double f : freqs) {
                double phase = 0;
                for (int64_t i = 0; i < n; ++i) {
                    double freq = f;
                    // Replaces f, so d.freq plays no part in a sweep. Adding up phase step by step
                    // keeps the wave continuous while the frequency moves.
                    if (d.kind == Kind::Sweep) freq = d.from + (d.to - d.from) * static_cast<double>(i) / static_cast<double>(n);
                    out[static_cast<size_t>(i)] += static_cast<float>(gain * envelope(d.env, i, n) * wave(d.wave, phase));
                    phase += freq / kRate;
                    phase -= std::floor(phase);
                }
            }
            break;
        }
        case Kind::Noise: {
            // The xorshift steps below would stay at zero forever from a zero state, so the lowest
            // bit is set.
            uint32_t state = toolcommon::hashText(std::to_string(d.seed)) | 1u;
            // Smoothing factor of a one-pole low-pass: a cutoff of 1000 Hz gives about 0.22, and
            // 1.0 passes the noise unchanged.
            const double a = d.cutoff > 0 ? 6.283185307179586 * d.cutoff / (kRate + 6.283185307179586 * d.cutoff) : 1.0;
            double y = 0;
            for (int64_t i = 0; i < n; ++i) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const double x = static_cast<double>(state) / 2147483647.5 - 1.0;
                y += a * (x - y);
                out[static_cast<size_t>(i)] = static_cast<float>(envelope(d.env, i, n) * y);
            }
            break;
        }
        case Kind::Jingle: addNotes(out, d.notes, n, d.wave, d.env, 1.0); break;
        case Kind::Music:
            addNotes(out, d.notes, n, d.wave, d.env, 0.7);
            addNotes(out, d.bass, n, Wave::Sine, Env::Flat, 0.35);
            break;
    }
    // Melody and bass gains add up to 1.05, so a loud loop can pass full scale; the clamp comes
    // after the volume for that reason.
    for (auto& s : out) s = std::clamp(static_cast<float>(s * d.vol), -1.0f, 1.0f);
    return out;
}

bool encodeOgg(const std::vector<float>& samples, int rate, uint32_t serial, std::vector<uint8_t>& out,
               std::string& error) {
    out.clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        error = "the Vorbis encoder does not take this rate";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    ogg_page page;
    auto emit = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, comments, codebooks;
    // The three header packets must come first and in this order. Flushing them below makes the
    // audio start on a new page, as Vorbis in Ogg requires.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page) != 0) emit(page);

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    // Feeds the samples in chunks: 2500 samples go in as 1024, 1024 and 452, then a pass with n =
    // 0 ends the stream. Empty input goes straight to that last pass.
    while (!eos) {
        const size_t n = std::min(chunk, samples.size() - pos);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buf[0], samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        } else {
            // A count of zero tells the encoder that input has ended, so it releases its remaining
            // blocks and marks the last packet as end of stream.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                // pageout hands over a page only once enough data has gathered, or at the end of
                // the stream, so packets may wait here across chunks.
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    emit(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is in; whatever the stream still holds goes out as the last pages.
            while (ogg_stream_flush(&os, &page) != 0) {
                emit(page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Ends the loop even if no page carried the end mark.
            eos = true;
        }
    }
    // vd and vb refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// Stops at the first sound that fails and puts its description line in the error; outputs then
// still holds the sounds done before it.
bool buildOutputs(const SoundList& list, std::vector<Output>& outputs, std::string& error) {
    outputs.clear();
    for (const auto& s : list.sounds) {
        Output o{s.path, {}};
        if (!encodeOgg(synthesize(s), kRate, toolcommon::hashText(s.path), o.bytes, error)) {
            error = toolcommon::lineError(s.file, s.line, error);
            return false;
        }
        outputs.push_back(std::move(o));
    }
    return true;
}

}  // namespace soundgen
