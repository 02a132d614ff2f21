// Key-value store of typed values, kept in one file that is replaced atomically on flush.
#pragma once
#include <map>
#include <string>

namespace engine {

class KeyValueStore {
public:
    static KeyValueStore& getInstance();

    // Opens the store file (loading it); a corrupt or unreadable file is moved aside and the
    // store starts empty. Without a call the file is "<writable path>/UserDefault.json".
    void open(const std::string& path);
    const std::string& path() const { return _path; }

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0);
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, int v);
    void setFloatForKey(const std::string& key, float v);
    void setStringForKey(const std::string& key, const std::string& v);
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    void clear();
    // Writes the file: a temporary file in the same folder, synced, then renamed over the old one (and
    // the folder synced).
    // Nothing is written when the file already holds exactly what would be written.
    bool flush();
    // Whether a flush also syncs the file and its folder to the disk (on unless turned off). A save
    // folder thrown away when the process ends needs no sync; unsynced, a flush removes the old file
    // before the new one takes its name.
    void setSynced(bool synced) { _synced = synced; }
    bool isSynced() const { return _synced; }

private:
    void ensureOpen();
    void load();
    std::string _path;
    bool _opened = false;
    bool _synced = true;
    std::string _flushed;  // what the last flush wrote
    std::map<std::string, std::string> _values;
};

}  // namespace engine
