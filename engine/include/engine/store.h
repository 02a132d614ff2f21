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
    // While a Batch is open the flush is held (true is returned) and done when the outermost one ends.
    bool flush();

    // Holds back the store's flushes while it lives, so that one step's writes reach the file together
    // in one flush: `KeyValueStore::Batch batch(store);`. Writes and reads go on in memory as always.
    // Batches nest; when the outermost one ends, the store is flushed once if a flush was asked for
    // meanwhile. A failed flush is logged and its values stay in memory for the next flush.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& _store;
    };

    // Whether a flush also syncs the file and its folder to the disk (on unless turned off). A save
    // folder thrown away when the process ends needs no sync; unsynced, a flush removes the old file
    // before the new one takes its name.
    void setSynced(bool synced) { _synced = synced; }
    bool isSynced() const { return _synced; }

private:
    void ensureOpen();
    void load();
    bool write();
    std::string _path;
    bool _opened = false;
    bool _synced = true;
    std::string _flushed;  // what the last flush wrote
    int _batches = 0;      // batches open
    bool _held = false;    // a flush was asked for while a batch was open
    std::map<std::string, std::string> _values;
};

}  // namespace engine
