// Helpers for the asset tools' tests: a temporary folder and in-memory Ogg decoding.
#pragma once

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace tooltest {

// A fresh folder below the system temporary folder, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    // The process id keeps test programs running side by side apart. Within one process each live
    // folder needs its own tag, because the constructor wipes whatever already has that name.
    explicit TempDir(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
               ("dusterkin_" + tag + "_" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // Passing an error code makes removal report failure instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    int64_t totalSamples = 0;  // from the stream's granule positions
    std::string vendor;
    std::vector<float> samples;  // first channel
};

// Borrows the vector, which must outlive the decoder. pos stays within 0..size; memRead subtracts
// it from the size without a sign and would wrap otherwise.
struct MemSource {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

inline size_t memRead(void* dst, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemSource*>(src);
    const size_t want = size * count;
    const size_t n = std::min(want, m->bytes->size() - m->pos);
    std::memcpy(dst, m->bytes->data() + m->pos, n);
    m->pos += n;
    return size == 0 ? 0 : n / size;
}

inline int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemSource*>(src);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                                      : static_cast<int64_t>(m->bytes->size());
    const int64_t to = base + offset;
    // Seeking exactly to the end is allowed, since vorbisfile does that to find the stream's
    // length. A refused seek leaves pos unchanged.
    if (to < 0 || to > static_cast<int64_t>(m->bytes->size())) return -1;
    m->pos = static_cast<size_t>(to);
    return 0;
}

inline long memTell(void* src) { return static_cast<long>(static_cast<MemSource*>(src)->pos); }

inline Decoded decodeOgg(const std::vector<uint8_t>& bytes) {
    Decoded out;
    MemSource src{&bytes, 0};
    // There is no close callback because the caller owns the bytes.
    ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return out;
    vorbis_info* vi = ov_info(&vf, -1);
    out.channels = vi->channels;
    out.rate = vi->rate;
    out.totalSamples = ov_pcm_total(&vf, -1);
    out.vendor = ov_comment(&vf, -1)->vendor;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A negative count means a gap or damaged data. The samples so far are returned, but ok
        // stays false.
        if (n < 0) {
            ov_clear(&vf);
            return out;
        }
        if (n == 0) break;
        // pcm points into the decoder's own buffer, which the next read may reuse, so the samples
        // are copied at once.
        out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    out.ok = true;
    return out;
}

}  // namespace tooltest
