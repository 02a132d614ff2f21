// Description lines of soundgen: "<file.ogg> <kind> [key=value ...]".
#include <cmath>
#include <set>

#include "desc.h"
#include "soundgen.h"

namespace soundgen {

using toolcommon::lineError;

namespace {

// Upper limit for ms=, for a single jingle note and for a whole jingle; music may run twice as
// long.
constexpr int64_t kMaxMs = 60000;

// One kind of sound and the option keys it takes, as the space-separated list acceptOption
// expects. A new option needs its key here and a branch in Parser::sound; without the entry it is
// refused before the branches are reached.
struct KindInfo {
    const char* name;
    Kind kind;
    const char* options;
};

const KindInfo kKinds[] = {
    {"tone", Kind::Tone, "freq ms wave env vol"},
    {"sweep", Kind::Sweep, "from to ms wave env vol"},
    {"noise", Kind::Noise, "ms env vol seed cutoff"},
    {"chord", Kind::Chord, "notes ms wave env vol"},
    {"jingle", Kind::Jingle, "notes wave env vol"},
    {"silence", Kind::Silence, "ms"},
    {"music", Kind::Music, "bpm melody bass repeat wave env vol"},
};

// Empty pieces are dropped, so "C5,,E5," gives two entries and repeated spaces between notes do no
// harm.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// "A4" (440 Hz), "C#5", "Eb3", a frequency in Hz ("523.25"), or "-" for a rest (0).
bool parsePitch(const std::string& text, double& freq) {
    if (text == "-") {
        freq = 0;
        return true;
    }
    // A leading digit means a frequency, since note names start with a letter.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return toolcommon::parseDecimal(text, freq) && freq >= 20 && freq <= 10000;
    static const int kOffsets[7] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G from A in the same octave
    // A note needs at least a letter and an octave. This also makes text[1] valid below.
    if (text.size() < 2) return false;
    const char letter = text[0];
    if (letter < 'A' || letter > 'G') return false;
    int semis = kOffsets[letter - 'A'];
    size_t i = 1;
    // Moves one semitone and steps past the sign. Eb3 starts at -5 for E, drops to -6, and octave
    // 3 takes off 12 more: 18 semitones below A4, about 155.56 Hz.
    if (text[i] == '#') semis += 1, ++i;
    else if (text[i] == 'b') semis -= 1, ++i;
    long long octave = 0;
    // The length test catches "C#", where no octave follows the sign.
    if (i >= text.size() || !toolcommon::parseInt(text.substr(i), octave) || octave < 0 || octave > 8) return false;
    semis += static_cast<int>(octave - 4) * 12;  // from A4
    // Equal temperament by repeated multiplication: no pow, the same result everywhere.
    const double step = 1.0594630943592953;
    freq = 440.0;
    // Only one of the two loops runs, depending on the sign of semis; for A4 itself neither does.
    for (int s = 0; s < semis; ++s) freq *= step;
    for (int s = 0; s > semis; --s) freq /= step;
    return true;
}

// Reads one description file. Each line goes from run to line, then to sound, which calls sequence
// for note lists. A bad line adds exactly one error and no sound, and reading goes on with the
// next, so one run reports them all. The constructor arguments are kept as references and must
// outlive the parser.
class Parser {
public:
    Parser(const std::string& file, SoundList& out, std::vector<std::string>& errors)
        : file_(file), out_(out), errors_(errors) {}

    void run(const std::string& text) {
        toolcommon::forEachLine(
            text, [this](int lineNo, const std::vector<std::string>& words) { line(words, lineNo); },
            [this](int lineNo, const std::string& message) { fail(lineNo, message); });
    }

private:
    // Returns false so that a check can report and give up in a single return statement.
    bool fail(int line, const std::string& message) {
        errors_.push_back(lineError(file_, line, message));
        return false;
    }

    void line(const std::vector<std::string>& words, int lineNo) {
        SoundDef d;
        // The path is claimed only after the whole line has passed, so a faulty line does not
        // block its file name for a later one.
        if (!sound(words, lineNo, d)) return;
        std::string err;
        if (!toolcommon::claimOutput(out_.owners, d.path, file_, lineNo, err)) {
            fail(lineNo, err);
            return;
        }
        out_.sounds.push_back(d);
    }

    // Fills d in three steps: defaults for the kind, options in whatever order they come, then the
    // checks that need several options together. Note lists wait for the last step because bpm may
    // follow melody on the line.
    bool sound(const std::vector<std::string>& words, int lineNo, SoundDef& d) {
        if (words.size() < 2) return fail(lineNo, "expected: <file.ogg> <kind> [key=value ...]");
        d.path = words[0];
        d.file = file_;
        d.line = lineNo;
        std::string err;
        if (!toolcommon::validOutputPath(d.path, ".ogg", err)) return fail(lineNo, err);
        const KindInfo* info = nullptr;
        for (const auto& k : kKinds)
            if (words[1] == k.name) info = &k;
        if (!info) {
            std::string names;
            for (const auto& k : kKinds) names += (names.empty() ? "" : ", ") + std::string(k.name);
            return fail(lineNo, "unknown kind '" + words[1] + "' (kinds: " + names + ")");
        }
        d.kind = info->kind;
        // These defaults are set before the options are read, so wave=, env= and vol= on the line
        // still win.
        if (d.kind == Kind::Music) {
            d.wave = Wave::Triangle;
            d.env = Env::Pluck;
            d.vol = 0.4;
        }
        if (d.kind == Kind::Jingle) d.env = Env::Pluck;
        long long ms = 200, bpm = 120;
        std::string melody, bass, notes;
        std::set<std::string> seen;
        for (size_t i = 2; i < words.size(); ++i) {
            std::string key, value;
            if (!toolcommon::splitOption(words[i], key, value))
                return fail(lineNo, "expected key=value, got '" + words[i] + "'");
            // Refuses keys the kind does not take, such as freq for silence, and repeated ones.
            // That is why the chain below ends without an else for unknown keys.
            if (!toolcommon::acceptOption(std::string("kind '") + info->name + "'", info->options, key, seen, err))
                return fail(lineNo, err);
            long long n = 0;
            double v = 0;
            if (key == "ms") {
                if (!toolcommon::wholeOption(key, value, 1, kMaxMs, ms, err)) return fail(lineNo, err);
            } else if (key == "bpm") {
                if (!toolcommon::wholeOption(key, value, 20, 400, bpm, err)) return fail(lineNo, err);
            } else if (key == "repeat") {
                if (!toolcommon::wholeOption(key, value, 1, 16, n, err)) return fail(lineNo, err);
                d.repeat = static_cast<int>(n);
            } else if (key == "seed") {
                if (!toolcommon::wholeOption(key, value, 0, 1000000000, n, err)) return fail(lineNo, err);
                d.seed = static_cast<int>(n);
            } else if (key == "vol") {
                if (!toolcommon::decimalOption(key, value, 0, 1, "0 to 1", d.vol, err)) return fail(lineNo, err);
            } else if (key == "cutoff") {
                if (!toolcommon::parseDecimal(value, v) || v < 20 || v > 10000)
                    return fail(lineNo, "cutoff must be a frequency from 20 to 10000 Hz, got '" + value + "'");
                d.cutoff = v;
            } else if (key == "freq" || key == "from" || key == "to") {
                double f = 0;
                // parsePitch reads "-" as 0, a rest, which makes no sense as the pitch of a tone
                // or the end of a sweep.
                if (!parsePitch(value, f) || f == 0)
                    return fail(lineNo, key + " must be a note (A4, C#5, Eb3) or 20 to 10000 Hz, got '" + value + "'");
                (key == "freq" ? d.freq : key == "from" ? d.from : d.to) = f;
            } else if (key == "wave") {
                if (value == "sine") d.wave = Wave::Sine;
                else if (value == "square") d.wave = Wave::Square;
                else if (value == "triangle") d.wave = Wave::Triangle;
                else if (value == "saw") d.wave = Wave::Saw;
                else return fail(lineNo, "wave must be sine, square, triangle or saw, got '" + value + "'");
            } else if (key == "env") {
                if (value == "flat") d.env = Env::Flat;
                else if (value == "pluck") d.env = Env::Pluck;
                else if (value == "fade") d.env = Env::Fade;
                else if (value == "swell") d.env = Env::Swell;
                else return fail(lineNo, "env must be flat, pluck, fade or swell, got '" + value + "'");
            } else if (key == "notes") {
                notes = value;
            } else if (key == "melody") {
                melody = value;
            } else if (key == "bass") {
                bass = value;
            }
        }
        // jingle and music take no ms, so for them this comes from the default of 200; their real
        // length lies in the note lists.
        d.samples = ms * kRate / 1000;
        if (d.kind == Kind::Chord) {
            if (notes.empty()) return fail(lineNo, "chord needs notes=<note>,<note>,... (for example notes=C5,E5,G5)");
            for (const auto& t : split(notes, ',')) {
                double f = 0;
                // A rest is refused here as well, because the notes of a chord sound together.
                if (!parsePitch(t, f) || f == 0) return fail(lineNo, "chord note '" + t + "' is not a note or frequency");
                d.chord.push_back(f);
            }
        }
        if (d.kind == Kind::Jingle) {
            if (notes.empty()) return fail(lineNo, "jingle needs notes=\"<note>:<ms> ...\" (for example \"C5:100 E5:200\")");
            // With beats false the lengths are in ms, so the bpm argument of 0 is not used.
            if (!sequence(notes, lineNo, false, 0, d.notes)) return false;
            // sequence limits each note alone; many allowed notes can still add up to more than a
            // minute.
            if (sampleCount(d) > kMaxMs * kRate / 1000) return fail(lineNo, "jingle is longer than 60 s");
        }
        if (d.kind == Kind::Music) {
            if (melody.empty())
                return fail(lineNo, "music needs melody=\"<note>:<beats> ...\" (for example \"C5:1 E5:0.5\")");
            if (!sequence(melody, lineNo, true, bpm, d.notes)) return false;
            // bass may be left out, but when given it follows the same rules and bpm as the
            // melody.
            if (!bass.empty() && !sequence(bass, lineNo, true, bpm, d.bass)) return false;
            if (sampleCount(d) > 2 * kMaxMs * kRate / 1000) return fail(lineNo, "music is longer than 120 s");
        }
        return true;
    }

    // "<note>:<length> ..." with lengths in ms, or in beats at bpm.
    bool sequence(const std::string& text, int lineNo, bool beats, long long bpm, std::vector<Note>& out) {
        // Beat lengths are placed on the running beat count, so rounding never adds up over a loop.
        double beatsSoFar = 0;
        int64_t samplesSoFar = 0;
        // The list arrives as one word with its spaces intact because tokenize removed the quotes
        // around it.
        for (const auto& item : split(text, ' ')) {
            const size_t colon = item.find(':');
            if (colon == std::string::npos)
                return fail(lineNo, "note '" + item + "' needs a length after ':' (" + (beats ? "beats" : "ms") + ")");
            Note n;
            // "-" is allowed here: the note gets frequency 0 and still takes up its length.
            if (!parsePitch(item.substr(0, colon), n.freq))
                return fail(lineNo, "'" + item.substr(0, colon) + "' is not a note (A4, C#5, Eb3), a frequency or '-'");
            const std::string len = item.substr(colon + 1);
            if (beats) {
                double b = 0;
                if (!toolcommon::parseDecimal(len, b) || b < 0.125 || b > 64)
                    return fail(lineNo, "note length '" + len + "' must be 0.125 to 64 beats");
                beatsSoFar += b;
                // Rounds the end of the note, counted from the start, and gives the note the
                // distance from the previous end. If a beat were 100.4 samples, three one-beat
                // notes would end at 100, 201 and 301 and so last 100, 101 and 100; rounding each
                // alone would lose a sample.
                const int64_t end = std::llround(beatsSoFar * 60.0 * kRate / static_cast<double>(bpm));
                n.samples = end - samplesSoFar;
                samplesSoFar = end;
            } else {
                long long ms = 0;
                if (!toolcommon::parseInt(len, ms) || ms < 1 || ms > kMaxMs)
                    return fail(lineNo, "note length '" + len + "' must be 1 to 60000 ms");
                n.samples = ms * kRate / 1000;
            }
            out.push_back(n);
        }
        // Reached with nothing in out when the text holds only spaces, which the callers' empty()
        // tests let through.
        if (out.empty()) return fail(lineNo, "no notes");
        return true;
    }

    const std::string& file_;
    SoundList& out_;
    std::vector<std::string>& errors_;
};

}  // namespace

bool parseSounds(const std::string& text, const std::string& fileName, SoundList& out,
                 std::vector<std::string>& errors) {
    // errors may already hold messages from other files, so success means that the count did not
    // grow. Good lines of a file that also has bad ones stay in out.
    const size_t before = errors.size();
    Parser(fileName, out, errors).run(text);
    return errors.size() == before;
}

}  // namespace soundgen
