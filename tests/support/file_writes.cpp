/*
 * Counts how often a file is moved into place under one name, through a Linux inotify watch on its
 * folder. The watch starts in the constructor, so only later moves count; count() drains the
 * queued events into a running total.
 */
#include "support/file_writes.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace testing_support {

FileWrites::FileWrites(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "out/a.txt" watches "out" for "a.txt"; a bare "a.txt" watches ".".
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    _name = slash == std::string::npos ? path : path.substr(slash + 1);
    _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The kernel merges an event with an identical one still unread: the temporary file's move away
    // keeps two writes' arrivals apart.
    if (_fd >= 0 && inotify_add_watch(_fd, dir.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        ::close(_fd);
        _fd = -1;
    }
}

FileWrites::~FileWrites() {
    if (_fd >= 0) ::close(_fd);
}

int FileWrites::count() {
    // -1 tells a failed watch from zero writes.
    if (_fd < 0) return -1;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue fails the read and ends the loop
        // instead of waiting.
        const ssize_t n = ::read(_fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::strcmp(e->name, _name.c_str()) == 0) ++_count;
            // Records vary in size: len covers the name and its null padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return _count;
}

}  // namespace testing_support
