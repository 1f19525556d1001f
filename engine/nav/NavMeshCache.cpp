/*
 * Keeps baked mesh data under 64-bit keys, in a most-recent-first list in memory and in one
 * checksummed file per key. Find tries the list, then the files, and puts a file hit at the front
 * of the list; Store fills the list first and then writes the file. One mutex guards the whole
 * state, and the public functions hold it through their file work, so a second thread waits for a
 * slow disk. The helpers that touch the state or the files take no lock themselves: they count on
 * the caller holding it.
 */
#include "engine/nav/NavMeshCache.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <list>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr char Magic[8] = {'L', 'D', 'N', 'A', 'V', 'M', '0', '1'};

// Written and read as raw bytes ahead of the mesh data, so changing a field or its order makes
// existing files unreadable.
struct FileHeader {
    char magic[8];
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t checksum;
};

struct Entry {
    std::uint64_t key;
    std::vector<unsigned char> data;
};

struct State {
    std::mutex mutex;
    bool enabled = false;
    std::filesystem::path directory, shipped;
    std::size_t memoryEntries = 0, fileEntries = 0;
    std::list<Entry> memory;  // most recently used first
    NavMeshCache::Counts counts;
};

State& S() {
    static State* state = new State;  // never destroyed: a scene may bake while statics go
    return *state;
}

// Takes the data by value: Find passes a copy and keeps the caller's vector intact, while Store
// hands over a temporary.
void Remember(State& s, std::uint64_t key, std::vector<unsigned char> data) {
    if (s.memoryEntries == 0) return;
    // An older entry of the same key goes first, so a key is in the list at most once and the size
    // counts distinct meshes.
    s.memory.remove_if([key](const Entry& e) { return e.key == key; });
    s.memory.push_front({key, std::move(data)});
    while (s.memory.size() > s.memoryEntries) s.memory.pop_back();
}

std::filesystem::path FileIn(const std::filesystem::path& directory, std::uint64_t key) {
    if (directory.empty()) return {};
    char name[40];
    // The key is padded to 16 hex digits: 255 gives navmesh-00000000000000ff.bin. Prune recognises
    // files by this prefix and extension, so the three must change together.
    std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return directory / name;
}

// `data` is to be used only when this returns true: a file that fails after the resize leaves
// partial or wrong bytes in it. `damaged` tells a file that is there but unusable from one that
// could not be opened.
bool ReadFile(const std::filesystem::path& file, std::uint64_t key, std::vector<unsigned char>& data, bool& damaged,
              const char* kind) {
    damaged = false;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;  // none yet (or none shipped): nothing to say
    // The stream was opened at its end, so tellg gives the file's length; its failure value of -1
    // becomes 0.
    const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(0, in.tellg()));
    in.seekg(0);
    auto bad = [&](const char* why) {
        Log::Warning("The navigation mesh {} {} is damaged ({}); baking the mesh again", kind, file.string(), why);
        damaged = true;
        return false;
    };
    FileHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header))) return bad("too short");
    if (std::memcmp(header.magic, Magic, sizeof(Magic)) != 0) return bad("not a navigation mesh cache");
    if (header.key != key) return bad("it was made for another floor");
    // The header has been read in full, so the subtraction cannot wrap. With a 32-byte header, a
    // file of 1032 bytes must state 1000. Checking this before the resize keeps a corrupt size
    // from asking for a huge buffer.
    if (header.size == 0 || header.size != size - sizeof(header)) return bad("its size does not match");
    data.resize(static_cast<std::size_t>(header.size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return bad("cut short");
    if (Fnv1a64(data.data(), data.size()) != header.checksum) return bad("its checksum does not match");
    return true;
}

// Beyond the bound, the files used least recently go (a hit touches its file). A half-written file left by a
// run killed while writing it goes too: the data directory's lock means no other run is writing one now.
void Prune(const std::filesystem::path& directory, std::size_t keep) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    std::vector<std::filesystem::path> orphans;
    for (const auto& item : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = item.path().filename().string();
        if (name.rfind("navmesh-", 0) != 0) continue;
        // The extension is only the last suffix, so a name ending in .bin.new counts as an orphan
        // and not as a kept file. Both kinds are gathered first and removed after the loop, so the
        // directory does not change while it is being walked.
        if (item.path().extension() == ".new") orphans.push_back(item.path());
        if (item.path().extension() != ".bin") continue;
        std::error_code timeError;
        files.emplace_back(item.last_write_time(timeError), item.path());
    }
    for (const auto& orphan : orphans) std::filesystem::remove(orphan, ec);
    if (files.size() <= keep) return;
    // Pairs compare by time first, so the oldest files come to the front. With 5 files and `keep`
    // 3, the loop removes indexes 0 and 1.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + keep < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace

void NavMeshCache::Configure(std::filesystem::path directory, int memoryEntries, int fileEntries,
                             std::filesystem::path shipped) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.enabled = true;
    s.directory = std::move(directory);
    s.shipped = std::move(shipped);
    // Negative counts become 0, which turns that stage off, instead of wrapping to a huge unsigned
    // bound.
    s.memoryEntries = static_cast<std::size_t>(std::max(0, memoryEntries));
    s.fileEntries = static_cast<std::size_t>(std::max(0, fileEntries));
    while (s.memory.size() > s.memoryEntries) s.memory.pop_back();
    // Counting starts over with each call, though entries in memory that fit the new bound stay.
    s.counts = {};
}

void NavMeshCache::Disable() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.enabled = false;
    s.directory.clear();
    s.shipped.clear();
    s.memory.clear();
    s.counts = {};
}

bool NavMeshCache::Enabled() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

std::filesystem::path NavMeshCache::FileFor(std::uint64_t key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return FileIn(s.directory, key);
}

bool NavMeshCache::Find(std::uint64_t key, std::vector<unsigned char>& data) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return false;
    for (auto it = s.memory.begin(); it != s.memory.end(); ++it) {
        if (it->key != key) continue;
        // Splicing relinks the node without copying its data, and `it` stays valid for the read
        // that follows.
        s.memory.splice(s.memory.begin(), s.memory, it);
        data = it->data;
        ++s.counts.memoryHits;
        return true;
    }
    // A file count of 0 skips only the writable directory; the shipped one is still searched.
    if (s.fileEntries > 0) {
        const std::filesystem::path file = FileIn(s.directory, key);
        bool damaged = false;
        if (!file.empty() && ReadFile(file, key, data, damaged, "cache")) {
            std::error_code ec;
            // Prune goes by write time, so a hit renews it to mark the file as recently used. A
            // failure here is ignored, since the data has already been read.
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
            Remember(s, key, data);
            ++s.counts.fileHits;
            return true;
        }
        if (damaged) {
            ++s.counts.damaged;
            std::error_code ec;
            // Removed so that the next lookup finds no file instead of warning about the same one
            // again.
            std::filesystem::remove(file, ec);
        }
    }
    // Read only: a damaged file there is said and left as it is (the bake goes to the writable directory).
    if (const std::filesystem::path file = FileIn(s.shipped, key); !file.empty()) {
        bool damaged = false;
        if (ReadFile(file, key, data, damaged, "shipped with the game")) {
            Remember(s, key, data);
            ++s.counts.shippedHits;
            return true;
        }
        if (damaged) ++s.counts.damaged;
    }
    ++s.counts.misses;
    return false;
}

void NavMeshCache::Store(std::uint64_t key, const unsigned char* data, std::size_t size) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Empty data is refused here because ReadFile treats a stated size of 0 as damage.
    if (!s.enabled || size == 0) return;
    // Memory comes first, so the mesh is found again in this run even when the file cannot be
    // written.
    Remember(s, key, std::vector<unsigned char>(data, data + size));
    if (s.fileEntries == 0 || s.directory.empty()) return;
    // Written aside and renamed, so a run killed half-way leaves the old file or none, never half of one. Not
    // being able to keep it (a read-only or full data directory) costs a later bake some time, nothing more.
    std::error_code ec;
    std::filesystem::create_directories(s.directory, ec);
    const std::filesystem::path file = FileIn(s.directory, key);
    // The temporary file sits in the same directory, so the rename stays within one file system.
    const std::filesystem::path temp = file.string() + ".new";
    FileHeader header{};
    std::memcpy(header.magic, Magic, sizeof(Magic));
    header.key = key;
    header.size = size;
    header.checksum = Fnv1a64(data, size);
    bool written = false;
    {
        // The inner scope closes the stream before the rename, as some platforms refuse to rename
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Flushing before the test brings out write errors still hidden in the buffer, such as a
        // full disk.
        written = static_cast<bool>(out.flush());
    }
    if (written) std::filesystem::rename(temp, file, ec);
    if (!written || ec) {
        Log::Info("The navigation mesh cache {} could not be kept; a later bake makes it again", file.string());
        std::filesystem::remove(temp, ec);
        return;
    }
    // Runs only after a successful write, when the new file is normally the youngest and so the
    // last to be dropped.
    Prune(s.directory, s.fileEntries);
}

void NavMeshCache::Forget(std::uint64_t key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.memory.remove_if([key](const Entry& e) { return e.key == key; });
    std::error_code ec;
    // The error code is ignored: a file that is already gone is as good as one removed. Without a
    // directory the path is empty and only memory is cleared.
    if (const std::filesystem::path file = FileIn(s.directory, key); !file.empty()) std::filesystem::remove(file, ec);
}

NavMeshCache::Counts NavMeshCache::GetCounts() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.counts;
}

}  // namespace engine
