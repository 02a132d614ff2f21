/*
 * Looks up resource files by name and settles where the program may write. For reading, a name is
 * tried against the ordered search paths under the resource root, and the first regular file found
 * is loaded whole. For writing, one folder is chosen from a set path, the environment or a
 * fallback, and a requested file is accepted only if it resolves to a place inside that folder. An
 * empty string means failure in lookups and path checks, so callers must test for it.
 */
#include "engine/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

#ifndef DUSTERKIN_RES_DIR
#define DUSTERKIN_RES_DIR "."
#endif

namespace engine {

FileUtils& FileUtils::getInstance() {
    static FileUtils f;
    return f;
}

FileUtils::FileUtils() {
    const char* env = getenv("DUSTERKIN_RES_ROOT");
    // A variable that is set but empty counts as unset, so the compiled-in folder is used.
    _root = env && *env ? env : DUSTERKIN_RES_DIR;
    // The empty entry stands for the root itself, since join(root, "") returns the root.
    _searchPaths = {""};
}

void FileUtils::setResourceRoot(const std::string& dir) { _root = dir; }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { _searchPaths = paths; }

// Moves a listed path instead of adding it twice: with {"", "hd"}, adding "hd" at the front gives
// {"hd", ""}. Entries are compared as text, so "hd" and "hd/" differ.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    for (auto it = _searchPaths.begin(); it != _searchPaths.end(); ++it) {
        if (*it == path) {
            _searchPaths.erase(it);
            break;
        }
    }
    if (front)
        _searchPaths.insert(_searchPaths.begin(), path);
    else
        _searchPaths.push_back(path);
}

std::string FileUtils::join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool FileUtils::exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name[0] == '/') return exists(name) ? name : std::string();
    for (const auto& sp : _searchPaths) {
        // An absolute search path ignores the root. With root "/res", path "hd" and name "a.png",
        // the candidate is "/res/hd/a.png".
        std::string base = (!sp.empty() && sp[0] == '/') ? sp : join(_root, sp);
        std::string full = join(base, name);
        if (exists(full)) return full;
    }
    return {};
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A missing file and an empty one both give an empty string.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    std::string out;
    if (full.empty() || !readFile(full, out)) return {};
    return out;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool FileUtils::makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b", where npos
        // ends the loop.
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        if (cur.empty()) continue;
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) { _writable = dir; }

std::string FileUtils::writableFolder() const {
    if (!_writable.empty()) return _writable;
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (xdg && *xdg) return join(xdg, "dusterkin");
    if (home && *home) return join(join(home, ".local/share"), "dusterkin");
    return "/tmp/dusterkin";
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writableFolder();
    makeDirectories(dir);
    return dir;
}

std::string FileUtils::resolveWritableFile(const std::string& path, std::string* why) const {
    namespace fs = std::filesystem;
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return std::string();
    };
    if (path.empty()) return refuse("the path is empty");
    std::error_code ec;
    // Both sides are made canonical, so links and ".." are resolved before they are compared. The
    // folder must already exist, because this method doesn't create it.
    const fs::path folder = fs::canonical(writableFolder(), ec);
    if (ec || !fs::is_directory(folder, ec)) return refuse("the writable folder does not exist");
    fs::path given(path);
    if (given.is_relative()) given = folder / given;
    // The weak form accepts a file that doesn't exist yet.
    const fs::path file = fs::weakly_canonical(given, ec);
    if (ec || file.empty()) return refuse("the path cannot be resolved");
    // Inside: the folder's parts are a strict prefix of the file's.
    auto f = folder.begin();
    auto p = file.begin();
    // Comparing parts, not text, keeps "/data/app2/x" from passing as inside "/data/app".
    for (; f != folder.end(); ++f, ++p)
        if (p == file.end() || *p != *f) return refuse("the path lies outside the writable folder");
    if (p == file.end()) return refuse("the path names the writable folder itself");
    // Links that could be followed are already resolved, so one still here has no target. An error
    // for a missing file is expected and ignored.
    const fs::file_status st = fs::symlink_status(file, ec);
    if (fs::is_symlink(st)) return refuse("the path is a link that leads nowhere");
    if (fs::is_directory(st)) return refuse("the path names a folder");
    if (!fs::is_directory(file.parent_path(), ec)) return refuse("the path's folder does not exist");
    if (why) why->clear();
    return file.string();
}

}  // namespace engine
