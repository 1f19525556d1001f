// The SQLite preferences store. This is the only file of the engine that talks to SQLite.
#include "engine/storage/SqlitePrefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// "prefs.sqlite.damaged-20261223-144301"; a counter keeps two damaged files of the same second apart.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path base = file;
    base += fmt::format(".damaged-{}", stamp);
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(candidate, ec); ++i) {
        candidate = base;
        candidate += fmt::format("-{}", i);
    }
    return candidate;
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::filesystem::path file) : _file(std::move(file)) {}

SqlitePrefs::~SqlitePrefs() {
    Close();
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(file));
    std::string error;
    bool damaged = false;
    if (prefs->TryOpen(error, damaged)) return prefs;
    prefs->Close();

    if (!damaged) {
        Log::Warning(
            "The preferences database {} cannot be used ({}); this run keeps its settings and progress "
            "in memory only",
            file.string(), error);
        return prefs;
    }

    // Keep the damaged file (and its log) for whoever wants to look at it; start over beside it.
    std::filesystem::path aside = AsideName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::Error(
            "The preferences database {} is damaged ({}) and could not be moved aside ({}); this run keeps "
            "its settings and progress in memory only",
            file.string(), error, ec.message());
        return prefs;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    prefs->_movedAside = aside;
    Log::Error("The preferences database {} is damaged ({}); it was moved to {} and a fresh store was started",
               file.string(), error, aside.string());

    std::string retryError;
    bool retryDamaged = false;
    if (!prefs->TryOpen(retryError, retryDamaged)) {
        prefs->Close();
        Log::Warning(
            "A fresh preferences database {} cannot be created ({}); this run keeps its settings and "
            "progress in memory only",
            file.string(), retryError);
    }
    return prefs;
}

bool SqlitePrefs::TryOpen(std::string& error, bool& damaged) {
    damaged = false;
    _values.clear();
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(_db, rc);
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000);
    _readOnly = sqlite3_db_readonly(_db, "main") == 1;

    auto exec = [this, &error, &damaged](const char* sql) {
        char* message = nullptr;
        int code = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
        if (code == SQLITE_OK) return true;
        error = std::string(message ? message : sqlite3_errstr(code)) + " (code " + std::to_string(code) + ")";
        sqlite3_free(message);
        damaged = IsDamage(code);
        return false;
    };

    if (!_readOnly) {
        // WAL: a commit is one append, so a kill at any moment leaves the last committed value readable.
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
            !exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"))
            return false;
    }

    // A damaged file often opens fine and only fails when its pages are read.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!answer || std::string(answer) != "ok") {
                error = std::string("integrity check: ") + (answer ? answer : "no answer");
                damaged = true;
                sqlite3_finalize(check);
                return false;
            }
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        error = ErrorText(_db, rc);
        damaged = IsDamage(rc);
        return false;
    }

    if (!LoadAll(error)) {
        damaged = true;
        return false;
    }
    if (_readOnly) {
        Log::Warning("The preferences database {} is read-only; changes made in this run are kept in memory only",
                     _file.string());
        return true;
    }

    rc = sqlite3_prepare_v2(_db,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, &_upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(_db, rc);
        damaged = IsDamage(rc);
        return false;
    }
    return true;
}

bool SqlitePrefs::LoadAll(std::string& error) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(_db, rc);
        sqlite3_finalize(select);
        return false;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        if (!key || !type) continue;
        std::string t(type);
        if (t == "float") {
            _values[key] = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (t == "string") {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            int bytes = sqlite3_column_bytes(select, 2);
            _values[key] = text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
        } else {
            Log::Warning("The preference \"{}\" in {} has the unknown type \"{}\" and is ignored", key, _file.string(),
                         t);
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        error = ErrorText(_db, rc);
        return false;
    }
    return true;
}

void SqlitePrefs::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

bool SqlitePrefs::WriteFailed(const std::string& what) {
    if (!_failing)
        Log::Warning("Could not write the preferences database {} ({}); the game goes on with what it has in memory",
                     _file.string(), what);
    _failing = true;
    return false;
}

void SqlitePrefs::WriteSucceeded() {
    if (_failing) Log::Info("The preferences database {} is writable again", _file.string());
    _failing = false;
}

std::optional<PrefValue> SqlitePrefs::Get(const std::string& key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool SqlitePrefs::Set(const std::string& key, const PrefValue& value) {
    _values[key] = value;
    if (!IsPersistent()) return false;
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* s = std::get_if<std::string>(&value)) {
        sqlite3_bind_text(_upsert, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(_upsert, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_text(_upsert, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(_upsert, 3, static_cast<double>(std::get<float>(value)));
    }
    int rc = sqlite3_step(_upsert);
    sqlite3_reset(_upsert);
    if (rc != SQLITE_DONE) return WriteFailed("setting \"" + key + "\": " + ErrorText(_db, rc));
    WriteSucceeded();
    return true;
}

bool SqlitePrefs::Delete(const std::string& key) {
    _values.erase(key);
    if (!IsPersistent()) return false;
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    if (rc != SQLITE_DONE) return WriteFailed("deleting \"" + key + "\": " + ErrorText(_db, rc));
    WriteSucceeded();
    return true;
}

bool SqlitePrefs::DeleteAll() {
    _values.clear();
    if (!IsPersistent()) return false;
    char* message = nullptr;
    int rc = sqlite3_exec(_db, "DELETE FROM prefs", nullptr, nullptr, &message);
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return WriteFailed("deleting every key: " + text);
    WriteSucceeded();
    return true;
}

bool SqlitePrefs::Flush() {
    if (!IsPersistent()) return false;
    int logFrames = 0, checkpointed = 0;
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) return WriteFailed("checkpoint: " + ErrorText(_db, rc));
    return true;
}

}  // namespace engine
