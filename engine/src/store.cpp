/*
 * Keeps keyed values in memory as text and saves them as one flat JSON object. Getters and setters
 * open a default file if none is open yet and then work on the map alone; setters reach the disk
 * only through flush(). While a Batch lives, flush() just marks a write as held, and the last
 * Batch to end carries it out. A write fills a temporary file and renames it to the store's name,
 * and is skipped when the file already holds the same bytes.
 */
#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/math.h"

namespace engine {

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore s;
    return s;
}

void KeyValueStore::open(const std::string& path) {
    // A flush held by an open batch belongs to the file open now.
    if (_held) {
        // write() still uses the old _path and _values here, so this has to come before either is
        // replaced.
        _held = false;
        write();
    }
    _path = path;
    // _flushed describes the last write to the former file. Empty, it makes the next write() go to
    // disk without comparing.
    _flushed.clear();
    _opened = true;
    load();
}

void KeyValueStore::ensureOpen() {
    if (_opened) return;
    open(FileUtils::join(FileUtils::getInstance().getWritablePath(), "UserDefault.json"));
}

namespace {

// A free name beside the store file for keeping a damaged copy: "<file>.corrupt-<time>".
std::string asideName(const std::string& path) {
    std::string aside = path + ".corrupt-" + std::to_string((long long)time(nullptr));
    // If the name is taken, the time gives way to a counter: ".corrupt-1", then ".corrupt-2", up
    // to the first free one.
    int n = 0;
    while (FileUtils::exists(aside)) aside = path + ".corrupt-" + std::to_string(++n);
    return aside;
}

bool writeWhole(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may fail only there.
    return fclose(f) == 0 && ok;
}

}  // namespace

// A missing file simply leaves the map empty. A file that cannot be read, or is not a JSON object,
// is moved aside as a whole; an object with some unusable values still yields the others.
void KeyValueStore::load() {
    _values.clear();
    std::string text;
    if (!FileUtils::exists(_path)) return;
    bool ok = FileUtils::readFile(_path, text);
    rapidjson::Document doc;
    if (ok) {
        // Numbers keep their own text, as every value is kept as text.
        doc.Parse<rapidjson::kParseNumbersAsStringsFlag>(text.c_str(), text.size());
        ok = !doc.HasParseError() && doc.IsObject();
    }
    if (ok) {
        std::string unread;
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            std::string key(it->name.GetString(), it->name.GetStringLength());
            const rapidjson::Value& v = it->value;
            // With the flag above a number arrives as a string, so {"a":5,"b":true,"c":null}
            // stores "5" and "true" and lists "c" as unread. Arrays and nested objects are unread
            // too.
            if (v.IsString())
                _values[key] = std::string(v.GetString(), v.GetStringLength());
            else if (v.IsBool())
                _values[key] = v.GetBool() ? "true" : "false";
            else
                unread += (unread.empty() ? "\"" : ", \"") + key + "\"";
        }
        if (unread.empty()) return;
        // The values read stay; the file as it was is kept beside, then written anew without the rest.
        std::string aside = asideName(_path);
        // The rewrite below drops the unread values, so without a copy the file is left as it is.
        if (!writeWhole(aside, text)) {
            systemLog("store", "saved data in %s has values that cannot be read (%s) and no copy could be kept; "
                      "the other values are read", _path.c_str(), unread.c_str());
            return;
        }
        systemLog("store", "saved data in %s has values that cannot be read (%s); kept as %s, the other values "
                  "are read", _path.c_str(), unread.c_str(), aside.c_str());
        write();
        return;
    }
    // Keep the damaged file for inspection and start from defaults.
    std::string aside = asideName(_path);
    if (rename(_path.c_str(), aside.c_str()) != 0) aside = "(could not move it)";
    systemLog("store", "saved data in %s is unreadable; kept as %s, starting from defaults", _path.c_str(),
              aside.c_str());
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool def) {
    ensureOpen();
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    // Only the exact text "true" is true; a stored "1" gives false, not def.
    return it->second == "true";
}

int KeyValueStore::getIntegerForKey(const std::string& key, int def) {
    ensureOpen();
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    const char* text = it->second.c_str();
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    // No digits were read, as for "abc" or an empty text. Text after the digits does no harm:
    // "12px" gives 12.
    if (end == text) return def;
    // A number written with a fraction or an exponent ("5.0", "1e3") is read whole, cut toward zero.
    if (*end == '.' || *end == 'e' || *end == 'E') return boundedInt(strtod(text, nullptr));
    return boundedInt((double)v);
}

float KeyValueStore::getFloatForKey(const std::string& key, float def) {
    ensureOpen();
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    char* end = nullptr;
    float v = strtof(it->second.c_str(), &end);
    return end == it->second.c_str() ? def : v;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& def) {
    ensureOpen();
    auto it = _values.find(key);
    return it == _values.end() ? def : it->second;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool v) { setStringForKey(key, v ? "true" : "false"); }
void KeyValueStore::setIntegerForKey(const std::string& key, int v) { setStringForKey(key, std::to_string(v)); }
void KeyValueStore::setFloatForKey(const std::string& key, float v) {
    char buf[64];
    // Nine significant digits bring the same float back through strtof; 0.1f is kept as
    // "0.100000001".
    snprintf(buf, sizeof buf, "%.9g", v);
    setStringForKey(key, buf);
}
// The other setters end here.
void KeyValueStore::setStringForKey(const std::string& key, const std::string& v) {
    ensureOpen();
    _values[key] = v;
}

bool KeyValueStore::hasKey(const std::string& key) {
    ensureOpen();
    return _values.count(key) != 0;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    ensureOpen();
    _values.erase(key);
}

// The file keeps its old content until the next flush().
void KeyValueStore::clear() {
    ensureOpen();
    _values.clear();
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : _store(store) { ++_store._batches; }

KeyValueStore::Batch::~Batch() {
    // The count drops first, whatever follows. With two nested batches and a flush in the inner
    // one, the inner end leaves 1 and returns; the outer end reaches 0 and writes.
    if (--_store._batches > 0 || !_store._held) return;
    _store._held = false;
    if (!_store.write())
        systemLog("store", "held writes were not saved to %s; they stay in memory for the next flush",
                  _store._path.c_str());
}

// Inside a batch, true means only that the write is held; a later failure shows up in the log, not
// here.
bool KeyValueStore::flush() {
    ensureOpen();
    if (_batches > 0) {
        _held = true;
        return true;
    }
    return write();
}

bool KeyValueStore::write() {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (const auto& kv : _values) {
        w.Key(kv.first.c_str(), (rapidjson::SizeType)kv.first.size());
        w.String(kv.second.c_str(), (rapidjson::SizeType)kv.second.size());
    }
    w.EndObject();
    // Equal text alone is not enough: the file may have been changed or removed since, so it is
    // read back before the write is skipped.
    if (!_flushed.empty() && _flushed.size() == buf.GetSize() && _flushed.compare(0, _flushed.size(), buf.GetString()) == 0) {
        std::string onDisk;
        if (FileUtils::readFile(_path, onDisk) && onDisk == _flushed) return true;
    }

    std::string dir = ".";
    size_t slash = _path.rfind('/');
    if (slash != std::string::npos) dir = _path.substr(0, slash);
    FileUtils::makeDirectories(dir);
    std::string tmp = _path + ".tmp";
    // The temporary file sits in the same folder because rename cannot cross file systems.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        systemLog("store", "cannot write %s", tmp.c_str());
        return false;
    }
    const char* data = buf.GetString();
    size_t left = buf.GetSize();
    while (left > 0) {
        // One call may take fewer bytes than asked: if 60 of 100 are taken, the next turn writes
        // the remaining 40.
        ssize_t n = ::write(fd, data, left);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            systemLog("store", "write to %s failed", tmp.c_str());
            return false;
        }
        data += n;
        left -= (size_t)n;
    }
    // The bytes must reach the disk before the rename, or a power cut could leave the name on an
    // incomplete file.
    if (_synced) ::fsync(fd);
    ::close(fd);
    // Renamed over an old file, a file system may write it out at once (ext4 does): unsynced, the
    // old one goes first.
    if (!_synced) ::unlink(_path.c_str());
    if (::rename(tmp.c_str(), _path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        systemLog("store", "cannot replace %s", _path.c_str());
        return false;
    }
    // The new name is an entry in the folder, so the folder is synced as well. If it cannot be
    // opened, the write still counts as done.
    int dfd = _synced ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Set only after the rename, so that a failed write is not taken for a saved one next time.
    _flushed.assign(buf.GetString(), buf.GetSize());
    return true;
}

}  // namespace engine
