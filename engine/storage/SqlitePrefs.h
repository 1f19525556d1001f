// The real preferences store: one SQLite database (WAL), every Set committed at once, with an in-memory copy.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/PrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs final : public PrefsBackend {
public:
    // Never fails: a database that cannot be opened or is damaged is reported, a damaged file is moved
    // aside (kept, never deleted) and a fresh store started; if nothing can be written the values live in
    // memory for this run and a warning says so.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Delete(const std::string& key) override;
    bool DeleteAll() override;
    // Checkpoints the write-ahead log into the database with a full sync.
    bool Flush() override;

    const std::filesystem::path& File() const { return _file; }
    // False when this run keeps its values in memory only (no usable database).
    bool IsPersistent() const { return _db != nullptr && !_readOnly; }
    // Where a damaged database was moved to at open, if one was.
    const std::optional<std::filesystem::path>& MovedAside() const { return _movedAside; }

private:
    explicit SqlitePrefs(std::filesystem::path file);
    bool TryOpen(std::string& error, bool& damaged);
    void Close();
    bool LoadAll(std::string& error);
    // Reports a failed write once per run of failures; values stay in memory.
    bool WriteFailed(const std::string& what);
    void WriteSucceeded();

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _readOnly = false;
    bool _failing = false;
    std::optional<std::filesystem::path> _movedAside;
    std::map<std::string, PrefValue> _values;
};

}  // namespace engine
