// The SQLite preferences store. This is the only file of the engine that talks to SQLite.
#include "engine/storage/SqlitePrefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The smallest page SQLite writes; anything shorter cannot be a database, only what is left of one.
constexpr std::uintmax_t SmallestDatabase = 512;

// sqlite3_errmsg describes the latest call on the connection, so this has to run before another
// SQLite call on `db` replaces the message. Without a connection the general text for `rc` is
// used.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Extended result codes keep the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
// Codes such as busy, full or read-only are not damage, and Open must not move a file aside for
// them.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

fs::path Beside(const fs::path& file, const char* suffix) {
    fs::path side = file;
    side += suffix;
    return side;
}

// symlink_status does not follow links, so a link whose target is gone still counts as a taken
// name. A path that cannot be examined counts as absent.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::uintmax_t SizeOr0(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    return ec ? 0 : size;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

// `base` + `ext`, or with "-1", "-2", ... before `ext` when that name is taken.
fs::path Unused(const fs::path& base, const std::string& ext) {
    // The extension is added with += because replace_extension would cut off the ".damaged-..."
    // part of the base. With "save.damaged-20261223-144301" and ".json", the second try is
    // "save.damaged-20261223-144301-1.json".
    fs::path candidate = base;
    candidate += ext;
    for (int i = 1; Exists(candidate); ++i) {
        candidate = base;
        candidate += fmt::format("-{}{}", i, ext);
    }
    return candidate;
}

// "prefs.sqlite.damaged-20261223-144301"; a counter keeps two damaged files of the same second apart.
fs::path AsideName(const fs::path& file) {
    return Unused(Beside(file, (".damaged-" + UtcStamp()).c_str()), "");
}

// A rename survives a power cut only once its directory is synced too. This is best effort: a
// directory that cannot be opened is skipped without a report. An empty path, the parent of a bare
// file name, means the current directory.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Written under a temporary name, synced, then renamed: the target is either whole or absent.
bool WriteFileDurably(const fs::path& target, const std::string& text, std::string& error) {
    const fs::path temp = Beside(target, ".tmp");
    // O_EXCL makes the call fail when the temporary name already exists, so nothing found there is
    // written over.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot create ") + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        // A write may take only part of the text. If 4096 of 10000 bytes go out, the next round
        // starts at byte 4096 with 5904 left. An interrupted call is repeated, and a result of
        // zero counts as a failure so the loop cannot spin.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    // The message is built before close and unlink, which may change errno.
    if (!ok) error = std::string("cannot write ") + temp.string() + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::string("cannot write ") + temp.string() + ": " + std::strerror(errno);
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = std::string("cannot rename ") + temp.string() + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(target.parent_path());
    return true;
}

// A file name as an SQLite URI, so that '?', '#' or '%' in a directory name stay part of the path.
std::string UriOf(const fs::path& file, const char* query) {
    std::string uri = "file:";
    // Each byte is handled on its own, so a multi-byte character becomes several escapes; a space
    // becomes %20 and '?' becomes %3F. The unsigned type matters because std::isalnum is undefined
    // for negative values.
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?" + query;
}

void RemoveQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::filesystem::path file) : _file(std::move(file)) {}

// Pending changes are written while the connection and its statements still exist. A store that
// lives in memory only has nothing to write and is just closed.
SqlitePrefs::~SqlitePrefs() {
    if (IsPersistent()) Commit();
    Close();
}

// Tries a writable open first. Damage leads to moving the file aside and one more writable try;
// another failure leads to a read-only try if the file existed. Every path returns an object, and
// callers learn from IsPersistent whether its changes can reach the disk.
std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(file));
    const fs::path wal = Beside(file, "-wal"), shm = Beside(file, "-shm");
    // Noted before SQLite is called, because opening a database can create both files. Only those
    // absent at this point may be removed later; a log that was already there can hold committed
    // values.
    const bool walExisted = Exists(wal), shmExisted = Exists(shm);
    // What a failed attempt created goes again: a read-only or full directory keeps only what it had.
    auto removeCreated = [&] {
        if (!walExisted) RemoveQuietly(wal);
        if (!shmExisted) RemoveQuietly(shm);
    };

    std::string error;
    bool damaged = false;
    bool opened = false;
    std::error_code ec;
    const bool fileExisted = fs::is_regular_file(file, ec);
    const std::uintmax_t size = SizeOr0(file);
    // SQLite would take an empty or cut-off file for a new database, and the first save would replace
    // whatever it was: such a file is kept like a damaged one. (A fresh store is never created in place.)
    if (fileExisted && size < SmallestDatabase && SizeOr0(wal) == 0) {
        damaged = true;
        error = fmt::format("it holds only {} byte{}, too few for a database", size, size == 1 ? "" : "s");
    } else {
        opened = prefs->TryOpen(error, damaged);
    }
    if (opened) return prefs;
    // A failed TryOpen can leave its connection open. It is closed before the file is renamed or
    // opened another way.
    prefs->Close();

    if (damaged) {
        // Keep the damaged file (and its log) for whoever wants to look at it; start over beside it.
        std::filesystem::path aside = AsideName(file);
        std::filesystem::rename(file, aside, ec);
        if (ec) {
            removeCreated();
            Log::Error(
                "The preferences database {} is damaged ({}) and could not be moved aside ({}); this run keeps "
                "its settings and progress in memory only",
                file.string(), error, ec.message());
            return prefs;
        }
        // The side files take the new name as well, because SQLite finds a log by the database
        // name plus "-wal". Left behind, the old log would lie beside the fresh store and the
        // damaged file would lose its latest commits.
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path side = Beside(file, suffix);
            if (Exists(side)) fs::rename(side, Beside(aside, suffix), ec);
        }
        prefs->_movedAside = aside;
        Log::Error("The preferences database {} is damaged ({}); it was moved to {} and a fresh store was started",
                   file.string(), error, aside.string());

        std::string retryError;
        bool retryDamaged = false;
        // The damaged file no longer has this name, so TryOpen goes through CreateFresh. There is
        // no third attempt: after a failure here `_db` is null and the store works from memory.
        if (!prefs->TryOpen(retryError, retryDamaged)) {
            prefs->Close();
            RemoveQuietly(wal);
            RemoveQuietly(shm);
            Log::Warning(
                "A fresh preferences database {} cannot be created ({}); this run keeps its settings and "
                "progress in memory only",
                file.string(), retryError);
        }
        return prefs;
    }

    // Not damaged, so most likely a read-only directory or mount, or a full disk: the saved values are
    // still there and are read without writing anything.
    removeCreated();
    if (fileExisted) {
        std::string readError;
        bool readDamaged = false;
        // On success the connection stays open with `_readOnly` set, so IsPersistent is false and
        // Set changes only the copy in memory.
        if (prefs->TryOpenReadOnly(readError, readDamaged)) {
            removeCreated();
            Log::Warning(
                "The preferences database {} cannot be written ({}); the saved settings and progress were read "
                "and this run keeps its changes in memory only",
                file.string(), error);
            return prefs;
        }
        prefs->Close();
        removeCreated();
        Log::Warning(
            "The preferences database {} cannot be used ({}; reading it: {}); this run keeps its settings and "
            "progress in memory only",
            file.string(), error, readError);
        return prefs;
    }
    Log::Warning(
        "The preferences database {} cannot be created ({}); this run keeps its settings and progress in memory "
        "only",
        file.string(), error);
    return prefs;
}

// A new database is made whole under a temporary name and renamed into place, so the file the game
// looks for is never empty or half made, whenever the process is stopped.
bool SqlitePrefs::CreateFresh(std::string& error) {
    const fs::path dir = _file.parent_path().empty() ? fs::path(".") : _file.parent_path();
    const std::string leftover = _file.filename().string() + ".new-";
    std::error_code ec;
    // What a start that was stopped while making its file left behind; never the file of one still running.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(leftover, 0) != 0) continue;
        // strtol stops at the first character that is not a digit, so "prefs.sqlite.new-4711-wal"
        // gives 4711 and side files are removed with their database. A name without a number gives
        // 0 and is left alone.
        const long pid = std::strtol(name.c_str() + leftover.size(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH proves that
        // it is gone; a refusal for lack of permission means it is running, and its file stays.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) RemoveQuietly(it->path());
    }

    // The process id keeps two processes that start at the same moment from building in the same
    // file.
    const fs::path temp = Beside(_file, (".new-" + std::to_string(::getpid())).c_str());
    auto cleanUp = [&] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RemoveQuietly(Beside(temp, suffix));
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)", nullptr, nullptr,
                          nullptr);
    // WAL mode is recorded in the database file itself, so it carries over when the file is
    // renamed.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = ErrorText(db, rc);
    // Closing must come before the rename. The last connection to close folds the log into the
    // main file, whereas renaming first would leave the log behind under the temporary name.
    int closeRc = sqlite3_close_v2(db);
    if (rc == SQLITE_OK && closeRc != SQLITE_OK) {
        rc = closeRc;
        // The handle is gone after the close, so only the general text for the code can be used.
        error = ErrorText(nullptr, closeRc);
    }
    if (rc == SQLITE_OK && SizeOr0(temp) < SmallestDatabase) {
        rc = SQLITE_FULL;
        error = "the new database could not be written out";
    }
    if (rc == SQLITE_OK && ::rename(temp.c_str(), _file.c_str()) != 0) {
        rc = SQLITE_CANTOPEN;
        error = std::string("cannot rename ") + temp.string() + ": " + std::strerror(errno);
    }
    if (rc != SQLITE_OK) {
        cleanUp();
        return false;
    }
    // After the rename the temporary database name no longer exists; this clears side files that
    // may remain.
    cleanUp();
    SyncDirectory(dir);
    return true;
}

// Runs the quick check and reads its first row, which is "ok" for a sound database and otherwise
// names a problem. `damaged` separates bad contents from errors such as a lock, and Open chooses
// between moving the file aside and reading it as it is by that flag.
bool SqlitePrefs::Check(std::string& error, bool& damaged) {
    // A damaged file often opens fine and only fails when its pages are read.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!answer || std::string(answer) != "ok") {
                // The answer is copied before the statement is finalized, because its text belongs
                // to the statement.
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
    return true;
}

// Opens for writing, checks the contents, fills `_values` and prepares the two write statements,
// in that order. On false the connection may still be open, and the caller has to call Close.
bool SqlitePrefs::TryOpen(std::string& error, bool& damaged) {
    damaged = false;
    _values.clear();
    _readOnly = false;
    if (!Exists(_file) && !CreateFresh(error)) return false;
    // Without SQLITE_OPEN_CREATE a file that vanished since the test above is an error, not a new
    // empty database.
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(_db, rc);
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    // A lock held by another connection is waited for up to 2000 milliseconds before a call
    // reports busy.
    sqlite3_busy_timeout(_db, 2000);
    // SQLite may open a write-protected file read-only even when writing was requested, and still
    // report success. Asking here finds that out before the first save.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        error = "the file is read-only";
        return false;
    }

    auto exec = [this, &error, &damaged](const char* sql) {
        char* message = nullptr;
        int code = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
        if (code == SQLITE_OK) return true;
        // The message is copied first, since sqlite3_free releases SQLite's buffer.
        error = std::string(message ? message : sqlite3_errstr(code)) + " (code " + std::to_string(code) + ")";
        sqlite3_free(message);
        damaged = IsDamage(code);
        return false;
    };

    // WAL: a commit is one append, so a kill at any moment leaves the last committed value readable. NORMAL
    // syncs the log at checkpoints rather than at every commit: a killed process keeps every commit (the
    // operating system has the pages); only a power cut can take the commits since the last flush.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") ||
        !exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"))
        return false;
    if (!Check(error, damaged)) return false;
    if (!LoadAll(error)) {
        damaged = true;
        return false;
    }

    // Both statements are prepared once and reused by WriteOne for each key. The conflict clause
    // makes one statement serve new and existing keys.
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

// Reading without writing: a plain read-only connection where the shared-memory file can be used, else
// the file as immutable (which ignores a write-ahead log, so only when there is none to miss).
bool SqlitePrefs::TryOpenReadOnly(std::string& error, bool& damaged) {
    auto attempt = [&](const std::string& uri) {
        damaged = false;
        _values.clear();
        int rc = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(_db, 1);
            sqlite3_busy_timeout(_db, 2000);
        } else {
            error = ErrorText(_db, rc);
        }
        bool ok = rc == SQLITE_OK && Check(error, damaged) && LoadAll(error);
        // Closing here lets the second attempt store its own handle in `_db` without leaking the
        // first, and leaves no connection when both fail.
        if (!ok) Close();
        return ok;
    };
    bool ok = attempt(UriOf(_file, "mode=ro"));
    // An immutable open would miss values that exist only in the log, so it is tried only when the
    // log is absent or empty. A file already found damaged is not tried again.
    if (!ok && !damaged && SizeOr0(Beside(_file, "-wal")) == 0) ok = attempt(UriOf(_file, "immutable=1"));
    _readOnly = ok;
    return ok;
}

std::string SqlitePrefs::IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(UriOf(file, "mode=ro").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = "cannot open: " + ErrorText(db, rc);
        // SQLite usually hands out a handle even when opening fails, and it must be closed too.
        sqlite3_close_v2(db);
        return text;
    }
    std::string answer;
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // The full check may return several rows. They are joined with "; ", and `rc` is set back to
    // SQLITE_OK after each so the loop steps again until SQLITE_DONE.
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!answer.empty()) answer += "; ";
        answer += line ? line : "";
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) answer += (answer.empty() ? "" : "; ") + ErrorText(db, rc);
    sqlite3_finalize(check);
    sqlite3_close_v2(db);
    return answer;
}

// Copies the whole table into `_values`, which later answers every Get. On false the map may hold
// just the rows read before the error.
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
        // SQLite allows NULL in a text primary key, so even the key column can come back null.
        if (!key || !type) continue;
        std::string t(type);
        if (t == "float") {
            _values[key] = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (t == "string") {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            // The length is asked after the text, as SQLite requires for a correct count. Building
            // the string from it keeps zero bytes inside a value.
            int bytes = sqlite3_column_bytes(select, 2);
            _values[key] = text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
        } else {
            // The row itself is left in the database; it changes only when its key is set or
            // deleted, or DeleteAll runs.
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

// Statements are finalized first because sqlite3_close_v2 keeps a connection alive while any of
// its statements remain. Finalizing null does nothing and the pointers are reset, so calling this
// twice is harmless.
void SqlitePrefs::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Always returns false, so a caller can report and return in one statement. `_failing` stays set
// until a write succeeds, and meanwhile Set and Delete return false although their changes are
// still queued.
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

// Memory is updated first, so Get sees the value even when this returns false. True means the
// change is queued and the last write did not fail; the value reaches the disk at the next commit.
bool SqlitePrefs::Set(const std::string& key, const PrefValue& value) {
    _values[key] = value;
    if (!IsPersistent() || _protectedKeys.count(key)) return false;
    MarkChanged(key);
    return !_failing;
}

// A key that is not in memory is queued all the same, and its delete then matches no row.
bool SqlitePrefs::Delete(const std::string& key) {
    _values.erase(key);
    if (!IsPersistent() || _protectedKeys.count(key)) return false;
    MarkChanged(key);
    return !_failing;
}

// `_pendingCount` equals the number of true flags in `_changed`. Setting one key three times in a
// frame raises it once, and Commit can tell from zero that there is nothing to do.
void SqlitePrefs::MarkChanged(const std::string& key) {
    auto it = _changed.find(key);
    if (it == _changed.end()) it = _changed.emplace(key, false).first;
    if (!it->second) ++_pendingCount;
    it->second = true;
}

bool SqlitePrefs::WriteOne(const std::string& key, const PrefValue* value, std::string& error) {
    sqlite3_stmt* statement = value ? _upsert : _delete;
    // The statement still carries the state and values of its previous use. A statement that was
    // stepped must be reset before it can be bound again.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // The length is passed explicitly, so a key may contain zero bytes. SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
        if (const auto* s = std::get_if<std::string>(&*value)) {
            sqlite3_bind_text(statement, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(statement, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(statement, 3, static_cast<double>(std::get<float>(*value)));
        }
    }
    const int rc = sqlite3_step(statement);
    // Resetting at once ends the statement, so it does not stay active when Commit ends the
    // transaction.
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) return true;
    error = (value ? "setting \"" : "deleting \"") + key + "\": " + ErrorText(_db, rc);
    return false;
}

bool SqlitePrefs::Commit() {
    if (!IsPersistent()) return false;
    if (_pendingCount == 0) return true;
    std::string error;
    // IMMEDIATE takes the write lock at the start, so a database locked by another process fails
    // here, before any key is written.
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = "starting a transaction: " + ErrorText(_db, rc);
    for (auto it = _changed.begin(); ok && it != _changed.end(); ++it) {
        if (!it->second) continue;
        // The value is looked up now, not when the change was made, so only the final state is
        // written. A key set to 1, then 2, then deleted in one frame costs a single delete.
        const auto value = _values.find(it->first);
        ok = WriteOne(it->first, value == _values.end() ? nullptr : &value->second, error);
    }
    if (ok) {
        rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
        if (!ok) error = "committing: " + ErrorText(_db, rc);
    }
    if (!ok) {
        // Nothing of this commit is kept on disk; the changes stay pending for the next one.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return WriteFailed(error);
    }
    // The flags are cleared only after COMMIT has succeeded; earlier, a failure would lose the
    // record of what still has to be written.
    for (auto& [key, pending] : _changed) pending = false;
    _pendingCount = 0;
    WriteSucceeded();
    return true;
}

// Unlike Set and Delete this writes at once, as a single statement with its own transaction.
// Protected keys vanish from memory but their rows stay, so the next start loads them again.
bool SqlitePrefs::DeleteAll() {
    _values.clear();
    // The delete below replaces whatever was waiting.
    for (auto& [key, pending] : _changed) pending = false;
    _pendingCount = 0;
    if (!IsPersistent()) return false;
    std::string sql = "DELETE FROM prefs";
    // One placeholder is added per protected key: two give "DELETE FROM prefs WHERE key NOT IN (?,
    // ?)", and none leaves a plain delete of all rows.
    for (std::size_t i = 0; i < _protectedKeys.size(); ++i) sql += i == 0 ? " WHERE key NOT IN (?" : ", ?";
    if (!_protectedKeys.empty()) sql += ")";
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr);
    // SQLite numbers parameters from 1.
    int position = 1;
    for (const std::string& key : _protectedKeys)
        sqlite3_bind_text(statement, position++, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    // Taken before sqlite3_finalize, while the message still belongs to the delete.
    const std::string text = ErrorText(_db, rc);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) return WriteFailed("deleting every key: " + text);
    WriteSucceeded();
    return true;
}

bool SqlitePrefs::Flush() {
    if (!IsPersistent() || !Commit()) return false;
    int logFrames = 0, checkpointed = 0;
    // A failure here loses no commit: the changes are already in the log, and only moving them
    // into the database is left undone.
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) return WriteFailed("checkpoint: " + ErrorText(_db, rc));
    return true;
}

KeptAside SqlitePrefs::KeepAside(const std::string& key, const std::string& name, const std::string& text) {
    const fs::path dir = _file.parent_path();
    // For the name "save" this gives "save.damaged-20261223-144301.json" in the directory of the
    // database.
    const fs::path target = Unused(dir / (name + ".damaged-" + UtcStamp()), ".json");
    std::string error;
    if (WriteFileDurably(target, text, error)) return {true, target.string(), ""};
    // From here on Set and Delete change this key in memory only, and DeleteAll spares its row.
    // When the copy succeeded the key stays writable.
    _protectedKeys.insert(key);
    // A change not yet written must not overwrite the only copy either.
    if (auto it = _changed.find(key); it != _changed.end() && it->second) {
        it->second = false;
        // Lowered together with the flag, so the count keeps matching the changes that Commit will
        // write.
        --_pendingCount;
    }
    return {false, target.string(), error};
}

}  // namespace engine
