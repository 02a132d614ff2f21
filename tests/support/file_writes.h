// Counts the times a file is written whole: a new file renamed onto its name, as the key-value store
// flushes. The file's folder is watched (inotify) from construction on.
#pragma once
#include <string>

namespace testing_support {

class FileWrites {
public:
    explicit FileWrites(const std::string& path);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    // Writes of the file since construction; -1 when the folder cannot be watched.
    int count();

private:
    int _fd = -1;
    std::string _name;
    int _count = 0;
};

}  // namespace testing_support
