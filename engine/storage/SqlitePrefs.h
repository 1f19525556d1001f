// The real preferences store: one SQLite database (WAL) with an in-memory copy. Sets and deletes are read back
// at once and written together, in one transaction, at the next Commit (once a frame) or Flush.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/storage/PrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs final : public PrefsBackend {
public:
    // Never fails: a database that cannot be opened or is damaged is reported, a damaged file is moved
    // aside (kept, never deleted) and a fresh store started. One that can be read but not written (a
    // read-only directory, a full disk) is read as it is and this run keeps its changes in memory, with one
    // warning; nothing is left in the directory that was not there before.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file);
    // "ok", or what SQLite's full integrity check found (for tools and tests; opens the file read-only).
    static std::string IntegrityCheck(const std::filesystem::path& file);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Delete(const std::string& key) override;
    bool DeleteAll() override;
    // Writes every key changed since the last commit in one transaction. When it fails (a full disk) the
    // changes stay pending and the next commit tries again; nothing is dropped.
    bool Commit() override;
    // Commits, then checkpoints the write-ahead log into the database with a full sync.
    bool Flush() override;
    KeptAside KeepAside(const std::string& key, const std::string& name, const std::string& text) override;

    const std::filesystem::path& File() const { return _file; }
    // False when this run keeps its values in memory only (no usable database).
    bool IsPersistent() const { return _db != nullptr && !_readOnly; }
    // Where a damaged database was moved to at open, if one was.
    const std::optional<std::filesystem::path>& MovedAside() const { return _movedAside; }

private:
    explicit SqlitePrefs(std::filesystem::path file);
    bool TryOpen(std::string& error, bool& damaged);
    bool TryOpenReadOnly(std::string& error, bool& damaged);
    bool CreateFresh(std::string& error);
    bool Check(std::string& error, bool& damaged);
    void Close();
    bool LoadAll(std::string& error);
    // Reports a failed write once per run of failures; values stay in memory.
    bool WriteFailed(const std::string& what);
    bool WriteOne(const std::string& key, const PrefValue* value, std::string& error);  // null: delete
    void MarkChanged(const std::string& key);
    void WriteSucceeded();

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _readOnly = false;
    bool _failing = false;
    std::optional<std::filesystem::path> _movedAside;
    std::set<std::string> _protectedKeys;  // their stored text could not be kept aside: never overwritten
    std::map<std::string, PrefValue> _values;
    // Every key written or deleted this run, true while the change waits for a commit (the value is in
    // `_values`, or the key is gone from it). A commit clears the flags but keeps the entries, so the keys a
    // game writes every frame cost no allocation after their first write.
    std::map<std::string, bool> _changed;
    std::size_t _pendingCount = 0;
};

}  // namespace engine
