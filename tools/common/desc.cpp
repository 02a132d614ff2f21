/*
 * Turns description text into words, options and checked numbers, and reads, compares and writes
 * whole files. forEachLine cuts the text into lines and has tokenize cut each one into words; a
 * caller then passes option words through splitOption, acceptOption and the range checks, which
 * rest on parseInt and parseDecimal. writeIfChanged asks fileHolds, which uses readFile, before it
 * touches the disk. Nothing is remembered here between calls: the sets of seen keys and claimed
 * paths belong to the caller.
 */
#include "desc.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace toolcommon {

// Quotes may open and close inside a word, so notes="C5:100 E5:200" becomes the single word
// notes=C5:100 E5:200, and a lone "" gives an empty word. After a failure, words still holds those
// finished before the bad one.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Only trailing blanks were left, so no empty word is added.
        if (i >= n) break;
        std::string word;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the very last character has nothing to escape. It is added as it
                // is, and the line then fails as not closed.
                if (c == '\\' && i < n) {
                    char e = line[i++];
                    if (e == 'n') word += '\n';
                    else if (e == '"' || e == '\\') word += e;
                    else {
                        error = std::string("unknown escape \\") + e + " in quoted text";
                        return false;
                    }
                    continue;
                }
                word += c;
            }
            if (!closed) {
                error = "quoted text is not closed";
                return false;
            }
        }
        words.push_back(word);
    }
    return true;
}

bool splitOption(const std::string& word, std::string& key, std::string& value) {
    size_t eq = word.find('=');
    // Only the first '=' splits: "a=b=c" gives the value "b=c", and "a=" gives an empty value.
    // "=x" is refused for want of a key.
    if (eq == std::string::npos || eq == 0) return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

void forEachLine(const std::string& text, const std::function<void(int, const std::vector<std::string>&)>& words,
                 const std::function<void(int, const std::string&)>& error) {
    int lineNo = 0;
    size_t pos = 0;
    std::vector<std::string> found;
    std::string err;
    // The <= lets the last line through when it has no newline. The loop still ends, because pos
    // becomes size + 1 after that line. Text ending in a newline yields one more blank line, which
    // is skipped.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        ++lineNo;
        const std::string raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        const size_t first = raw.find_first_not_of(" \t\r");
        // '#' starts a comment only at the head of a line, so a note such as C#5 further on is
        // kept.
        if (first == std::string::npos || raw[first] == '#') continue;
        // found is reused for the next line, so a callback has to copy what it wants to keep.
        if (tokenize(raw, found, err)) words(lineNo, found);
        else error(lineNo, err);
    }
}

bool hasWord(const std::string& list, const std::string& word) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(' ', start);
        if (end == std::string::npos) end = list.size();
        // Compares the whole entry, so "m" does not match "ms".
        if (list.compare(start, end - start, word) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool acceptOption(const std::string& owner, const std::string& allowed, const std::string& key,
                  std::set<std::string>& seen, std::string& error) {
    if (!hasWord(allowed, key)) {
        error = owner + " takes no option '" + key + "' (options: " + allowed + ")";
        return false;
    }
    // insert reports false in second when the key was already there. seen has to start empty for
    // each line, or keys of earlier lines would count as repeats.
    if (!seen.insert(key).second) {
        error = "option '" + key + "' given twice";
        return false;
    }
    return true;
}

bool wholeOption(const std::string& key, const std::string& value, long long lo, long long hi, long long& out,
                 std::string& error) {
    long long n = 0;
    // out is written only on success, so a default set by the caller survives a bad value.
    if (parseInt(value, n) && n >= lo && n <= hi) {
        out = n;
        return true;
    }
    error = key + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got '" +
            value + "'";
    return false;
}

bool decimalOption(const std::string& key, const std::string& value, double lo, double hi, const std::string& range,
                   double& out, std::string& error) {
    double v = 0;
    // The bounds are inclusive. range is only text for the message, so it has to be kept in step
    // with lo and hi by hand.
    if (parseDecimal(value, v) && v >= lo && v <= hi) {
        out = v;
        return true;
    }
    error = key + " must be a number from " + range + ", got '" + value + "'";
    return false;
}

bool claimOutput(std::map<std::string, std::string>& owners, const std::string& path, const std::string& file,
                 int line, std::string& error) {
    // Paths are compared as plain text. A refused claim leaves the first owner in place, so later
    // clashes name that same line.
    auto it = owners.find(path);
    if (it != owners.end()) {
        error = "'" + path + "' is already written by " + it->second;
        return false;
    }
    owners[path] = file + ":" + std::to_string(line);
    return true;
}

bool parseInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    // end is where reading stopped: short of the terminator means trailing text, as in "12x", and
    // at begin means no digits were found.
    if (errno != 0 || *end != '\0' || end == begin) return false;
    out = v;
    return true;
}

bool parseDecimal(const std::string& text, double& out) {
    if (text.empty()) return false;
    // Plain decimals only: digits, one point, optional leading minus (no exponents, no hex, no inf).
    size_t i = text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    // Refuses "-" and "." alone, while "5." and ".5" pass.
    if (!digit) return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

bool validOutputPath(const std::string& path, const std::string& ext, std::string& error) {
    // The name must be longer than its ending, so ".ogg" alone is refused. This also means path
    // has a first character for the next test.
    if (path.size() <= ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) {
        error = "file name '" + path + "' must end in " + ext;
        return false;
    }
    if (path[0] == '/' || path.find('\\') != std::string::npos) {
        error = "file name '" + path + "' must be a relative path with '/' separators";
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        // Checks each part between slashes: "a//b.ogg" has an empty one, and "a/../b.ogg" could
        // climb out of the folder.
        if (part.empty() || part == "." || part == "..") {
            error = "file name '" + path + "' has an empty, '.' or '..' folder";
            return false;
        }
        start = slash + 1;
    }
    return true;
}

std::string lineError(const std::string& file, int line, const std::string& message) {
    return file + ":" + std::to_string(line) + ": " + message;
}

bool readFile(const std::string& path, std::string& out) {
    // Binary mode stops newline translation, which would make the bytes differ from those written.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool fileHolds(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string old;
    // The sizes are compared first because std::equal takes its length from bytes alone and would
    // read past a shorter old.
    return readFile(path, old) && old.size() == bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), old.begin(),
                      [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, bool& changed,
                    std::string& error) {
    changed = false;
    // An equal file is not opened for writing, so its modification time stays.
    if (fileHolds(path, bytes)) return true;
    std::error_code ec;
    std::filesystem::path p(path);
    // ec keeps a failure from throwing. If the folder is missing afterwards, opening the file
    // fails and reports it.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write failure, such as a full disk, shows in the test
    // that follows.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    changed = true;
    return true;
}

double sinTurns(double turns) {
    // Drops whole turns and leaves -0.5 up to but not including 0.5: 0.75 becomes -0.25. The
    // series needs such small values to converge quickly.
    turns -= std::floor(turns + 0.5);
    const double x = turns * 6.283185307179586;
    const double x2 = x * x;
    double term = x, sum = x;
    // Each term follows from the one before, up to x^23/23!. At half a turn, the worst case, the
    // first term left out is below 1e-12.
    for (int k = 1; k < 12; ++k) {
        term = -term * x2 / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

uint32_t hashText(const std::string& text) {
    uint32_t h = 2166136261u;
    // unsigned char gives bytes above 127 the same value whether or not char is signed. The
    // multiplication wraps at 32 bits on purpose.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

}  // namespace toolcommon
