// One game per data directory: an advisory lock the kernel drops when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DataDirectoryLock {
public:
    // The lock on `dir` (the directory itself, so a read-only directory can be locked and nothing is left
    // in it), or nothing with `error` saying why: another process holds it, or the directory cannot be opened.
    static std::optional<DataDirectoryLock> Acquire(const std::filesystem::path& dir, std::string& error,
                                                    bool& heldByAnother);
    ~DataDirectoryLock();
    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

private:
    explicit DataDirectoryLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

}  // namespace engine
