// File access through a search path; relative search entries resolve against the resource root.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Folder that relative search paths and names resolve against (default: DUSTERKIN_RES_DIR).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    // Full path of the first search entry holding `name`, or "" when none does.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file as text / bytes; a missing file gives an empty result.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Folder for saved data (created on demand). Each host names it: the save folder.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;
    // The file that `path` names inside the writable folder (a relative path is taken from it),
    // resolved through ".", ".." and symbolic links. "" when the path is empty, lies outside the
    // writable folder, names a folder or a dangling link, or its folder does not exist; `why` then
    // says which. Creates nothing.
    std::string resolveWritableFile(const std::string& path, std::string* why = nullptr) const;

    // Plain file-system helpers.
    static bool exists(const std::string& path);
    static bool readFile(const std::string& path, std::string& out);
    static bool makeDirectories(const std::string& dir);
    static std::string join(const std::string& dir, const std::string& name);

private:
    FileUtils();
    // The writable folder, not created.
    std::string writableFolder() const;
    std::string _root;
    std::string _writable;
    std::vector<std::string> _searchPaths;
};

}  // namespace engine
