/*
 * Turns script text into Commands, one line at a time. parseScript cuts the comment, trims and
 * splits the line, and parseLine checks the words against the command's form, with readTarget
 * reading the nodes or points of tap and drag. Errors travel up as texts, where an empty string
 * means success, and parseScript adds the line number. A bad line does not stop the parsing, so
 * one pass reports them all.
 */
#include "script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace headless {
namespace {

// Trimming and word splitting share one notion of blank: the C locale's isspace
// (space, tab, CR, LF, vertical tab, form feed).
const char* const kBlank = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(kBlank);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(kBlank);
    return s.substr(b, e - b + 1);
}

// `p` is the start of a word and `q` the blank after it. A run of blanks counts as one separator,
// so no empty words come out.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    for (size_t p = s.find_first_not_of(kBlank); p != std::string::npos;) {
        size_t q = s.find_first_of(kBlank, p);
        out.push_back(s.substr(p, q == std::string::npos ? std::string::npos : q - p));
        p = q == std::string::npos ? q : s.find_first_not_of(kBlank, q);
    }
    return out;
}

// A finite decimal number and nothing else.
bool number(const std::string& s, double& v) {
    // For an empty string strtod leaves `end` on the terminator, so the test below would accept it
    // as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole word must be used up, so "2.5s" fails. The finite test refuses "inf", "nan" and
    // overflows such as 1e999.
    return end && *end == '\0' && std::isfinite(v);
}

// The first character alone decides between point and node. "1up" is thus reported as a bad
// number, and a node whose name starts with a digit, sign or dot cannot be a target.
bool looksNumeric(const std::string& s) {
    return !s.empty() && (std::isdigit((unsigned char)s[0]) || s[0] == '-' || s[0] == '+' || s[0] == '.');
}

// Reads one target starting at words[i]; advances i. Returns an error text, or "".
std::string readTarget(const std::vector<std::string>& w, size_t& i, Target& t) {
    if (i >= w.size()) return "a node name or a point (x y) is missing";
    if (looksNumeric(w[i])) {
        double x = 0, y = 0;
        if (!number(w[i], x)) return "'" + w[i] + "' is not a number";
        if (i + 1 >= w.size()) return "the point " + w[i] + " has no y";
        if (!number(w[i + 1], y)) return "'" + w[i + 1] + "' is not a number";
        t.isPoint = true;
        t.x = (float)x;
        t.y = (float)y;
        i += 2;
        return {};
    }
    const std::string& s = w[i];
    // name@parent@grandparent...: no part may be empty.
    for (size_t p = 0;;) {
        size_t q = s.find('@', p);
        // The end of the part equals its start when the part is empty. In "A@" the second part
        // starts at 2, which is also the size; in "A@@B" the second @ is found at 2, right where
        // the part starts.
        if ((q == std::string::npos ? s.size() : q) == p) return "'" + s + "' is not a node name (name or name@parent)";
        if (q == std::string::npos) break;
        p = q + 1;
    }
    size_t at = s.find('@');
    t.name = s.substr(0, at);
    // Split at the first @ only: "a@b@c" gives the name "a" and the rest "b@c", which is again a
    // target.
    t.under = at == std::string::npos ? std::string() : s.substr(at + 1);
    ++i;
    return {};
}

// `i` counts the words used so far. Wait, shot and expect check the exact word count and return
// early; tap, drag and back go on to the check for leftover words at the end.
std::string parseLine(const std::vector<std::string>& w, Command& c) {
    if (w.empty()) return "the line has no command";
    const std::string& op = w[0];
    size_t i = 1;
    std::string err;
    if (op == "wait") {
        c.kind = Command::Kind::Wait;
        if (w.size() != 2) return "wait takes one number of seconds";
        if (!number(w[1], c.seconds)) return "'" + w[1] + "' is not a number of seconds";
        if (c.seconds < 0) return "wait cannot go back in time";
        return {};
    }
    if (op == "tap") {
        c.kind = Command::Kind::Tap;
        if (!(err = readTarget(w, i, c.from)).empty()) return "tap: " + err;
    } else if (op == "drag") {
        c.kind = Command::Kind::Drag;
        if (!(err = readTarget(w, i, c.from)).empty()) return "drag (from): " + err;
        if (!(err = readTarget(w, i, c.to)).empty()) return "drag (to): " + err;
    } else if (op == "back") {
        c.kind = Command::Kind::Back;
    } else if (op == "shot") {
        c.kind = Command::Kind::Shot;
        if (w.size() != 2) return "shot takes one file name";
        c.path = w[1];
        // The size tests keep size() - 4 and size() - 5 from wrapping on short names, and being
        // strict they also refuse a bare ".png". The comparison minds case, so "a.PNG" is refused.
        std::string ext = c.path.size() > 4 ? c.path.substr(c.path.size() - 4) : std::string();
        std::string ext5 = c.path.size() > 5 ? c.path.substr(c.path.size() - 5) : std::string();
        if (ext != ".png" && ext != ".jpg" && ext5 != ".jpeg") return "shot: '" + c.path + "' must end in .png, .jpg or .jpeg";
        return {};
    } else if (op == "expect") {
        c.kind = Command::Kind::Expect;
        if (w.size() != 3) return "expect takes a question and a value (expect window 6)";
        c.question = w[1];
        c.answer = w[2];
        return {};
    } else {
        return "unknown command '" + op + "' (wait, tap, drag, back, shot or expect)";
    }
    // For "back now" `i` is still 1, so "now" is reported.
    if (i < w.size()) return "unexpected '" + w[i] + "' after " + op;
    return {};
}

}  // namespace

std::string Target::text() const {
    if (isPoint) {
        std::ostringstream o;
        o << x << " " << y;
        return o.str();
    }
    return under.empty() ? name : name + "@" + under;
}

std::string ScriptError::text() const { return "line " + std::to_string(line) + ": " + message; }

std::vector<Command> parseScript(const std::string& text, std::vector<ScriptError>& errors) {
    std::vector<Command> out;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        // Without a # find gives npos and substr keeps the whole line. The cut is made even inside
        // a word, so no name or path can hold a #.
        std::string line = trim(raw.substr(0, raw.find('#')));
        std::vector<std::string> w = words(line);
        // Blank and comment lines are skipped after being counted, which keeps the reported
        // numbers equal to those of the script.
        if (w.empty()) continue;
        Command c;
        c.line = n;
        c.source = line;
        std::string err = parseLine(w, c);
        if (err.empty())
            out.push_back(std::move(c));
        else
            errors.push_back({n, err});
    }
    return out;
}

bool drawsPictures(const std::vector<Command>& commands) {
    for (const Command& c : commands)
        if (c.kind == Command::Kind::Shot) return true;
    return false;
}

}  // namespace headless
