/*
 * Holds an exclusive flock on a directory for as long as a DataDirectoryLock object owns its
 * descriptor. Acquire opens and locks without waiting; the destructor closes the descriptor, which
 * lets the lock go.
 */
#include "engine/storage/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

std::optional<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& dir, std::string& error,
                                                            bool& heldByAnother) {
    heldByAnother = false;
    // Close-on-exec keeps a program started through exec from inheriting the descriptor and
    // holding the lock on.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open ") + dir.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved before close, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        heldByAnother = err == EWOULDBLOCK;
        error = heldByAnother ? "another game is running with the data directory " + dir.string()
                              : std::string("cannot lock ") + dir.string() + ": " + std::strerror(err);
        return std::nullopt;
    }
    return DataDirectoryLock(fd);
}

DataDirectoryLock::~DataDirectoryLock() {
    if (_fd >= 0) ::close(_fd);
}

// The source is left with -1, which the destructor skips, so one object alone closes the
// descriptor.
DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

}  // namespace engine
