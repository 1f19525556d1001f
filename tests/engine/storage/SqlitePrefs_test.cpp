#include "engine/storage/SqlitePrefs.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

#include <set>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectoryLock.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefValue;
using engine::SqlitePrefs;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
std::string StringOf(SqlitePrefs& prefs, const std::string& key) {
    auto v = prefs.Get(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<absent>";
}

std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `body` in a child process and answers whether it returned true. Root ignores file permissions, so
// the child gives up root first where it has it (the files it reads must then be readable by anyone).
bool InChild(const std::function<bool()>& body, bool unprivileged = false) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A database holding "saved" = "before"; `leaveLog` ends the writer without closing, as a kill does,
// so the write-ahead log and its index stay beside it.
void MakeSavedDatabase(const std::filesystem::path& file, bool leaveLog) {
    if (!leaveLog) {
        auto prefs = SqlitePrefs::Open(file);
        prefs->Set("saved", std::string("before"));
        return;
    }
    ASSERT_TRUE(InChild([&] {
        auto prefs = SqlitePrefs::Open(file);
        prefs->Set("saved", std::string("before"));
        prefs->Commit();
        _exit(0);
        return true;
    }));
    ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal"));
}
}  // namespace

TEST(SqlitePrefs, ValuesSurviveReopenAndKeysAreNeverSql) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    const std::string hostile = "x'); DROP TABLE prefs; --";
    {
        auto prefs = SqlitePrefs::Open(file);
        ASSERT_TRUE(prefs->IsPersistent());
        EXPECT_TRUE(prefs->Set("PermanentStore", std::string(R"({"a":1,"b":"it's"})")));
        EXPECT_TRUE(prefs->Set("volume", 0.25f));
        EXPECT_TRUE(prefs->Set(hostile, hostile));
        EXPECT_TRUE(prefs->Set("gone", std::string("soon")));
        EXPECT_TRUE(prefs->Delete("gone"));
        EXPECT_TRUE(prefs->Set("volume", 0.5f));  // a second Set replaces the first
    }
    auto prefs = SqlitePrefs::Open(file);
    EXPECT_EQ(StringOf(*prefs, "PermanentStore"), R"({"a":1,"b":"it's"})");
    auto volume = prefs->Get("volume");
    ASSERT_TRUE(volume && std::holds_alternative<float>(*volume));
    EXPECT_FLOAT_EQ(std::get<float>(*volume), 0.5f);
    EXPECT_EQ(StringOf(*prefs, hostile), hostile);
    EXPECT_FALSE(prefs->Get("gone").has_value());
    EXPECT_TRUE(prefs->Flush());
}

TEST(SqlitePrefs, ChangesAreReadAtOnceAndWrittenTogetherAtTheCommit) {
    TempDir dir;
    auto writer = SqlitePrefs::Open(dir / "prefs.sqlite");
    writer->Set("k", std::string("v1"));
    writer->Set("k", std::string("v2"));
    writer->Set("gone", 1.0f);
    writer->Delete("gone");
    writer->Set("f", 0.5f);
    EXPECT_EQ(StringOf(*writer, "k"), "v2");
    EXPECT_EQ(StringOf(*SqlitePrefs::Open(dir / "prefs.sqlite"), "k"), "<absent>");  // not written yet
    EXPECT_TRUE(writer->Commit());
    // A second connection sees the last of each while the first is still open and never flushed.
    auto reader = SqlitePrefs::Open(dir / "prefs.sqlite");
    EXPECT_EQ(StringOf(*reader, "k"), "v2");
    EXPECT_FALSE(reader->Get("gone").has_value());
    ASSERT_TRUE(reader->Get("f").has_value());
    EXPECT_FLOAT_EQ(std::get<float>(*reader->Get("f")), 0.5f);
    EXPECT_TRUE(writer->Commit());  // nothing left to write
}

TEST(SqlitePrefs, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // A real database cut short, as a disk that filled up under another program might leave it.
    std::string truncated;
    {
        TempDir source;
        {
            auto prefs = SqlitePrefs::Open(source / "prefs.sqlite");
            for (int i = 0; i < 200; ++i) prefs->Set("key" + std::to_string(i), std::string(100, 'v'));
            prefs->Flush();
        }
        truncated = ReadFile(source / "prefs.sqlite").substr(0, 4096 + 1000);
    }
    const std::pair<const char*, std::string> cases[] = {
        {"not a database", std::string(4096, 'G')},
        {"truncated", truncated},
        // SQLite would take these for a new database, and the first save would replace them.
        {"empty", ""},
        {"one byte", "x"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto file = dir / "prefs.sqlite";
        WriteFile(file, content);
        LogCapture log;
        auto prefs = SqlitePrefs::Open(file);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        ASSERT_TRUE(prefs->MovedAside().has_value());
        EXPECT_EQ(ReadFile(*prefs->MovedAside()), content);  // kept, byte for byte
        EXPECT_TRUE(prefs->IsPersistent());
        EXPECT_FALSE(prefs->Get("key1").has_value());
        EXPECT_TRUE(prefs->Set("k", std::string("v")));
        prefs.reset();
        EXPECT_EQ(StringOf(*SqlitePrefs::Open(file), "k"), "v");
    }
}

// A full disk, made real with a file-size limit in a child process (root ignores read-only files).
TEST(SqlitePrefs, FullDiskWarnsOnceAndKeepsTheValuesInMemory) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    {
        auto prefs = SqlitePrefs::Open(file);
        prefs->Set("saved", std::string("before"));
        prefs->Flush();
    }
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        auto prefs = SqlitePrefs::Open(file);
        LogCapture log;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(file));
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(64 * 1024, 'x');
        // The commit fails as a whole and says so once; the changes stay in memory and pending, and a Set
        // while writes fail answers that it is not durable.
        prefs->Set("big", big);
        bool ok = !prefs->Commit() && !prefs->Set("big2", big) && !prefs->Commit() && !prefs->Flush() &&
                  StringOf(*prefs, "big") == big && StringOf(*prefs, "saved") == "before" &&
                  log.Count(LogLevel::Warning) == 1 && log.Contains("Could not write");
        // Room again: the next commit writes everything that waited.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        ok = ok && prefs->Commit() && prefs->Set("after", std::string("1"));
        prefs.reset();
        auto reopened = SqlitePrefs::Open(file);
        ok = ok && StringOf(*reopened, "big2") == big && StringOf(*reopened, "after") == "1";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto prefs = SqlitePrefs::Open(file);
    EXPECT_EQ(StringOf(*prefs, "saved"), "before");  // nothing already saved is lost
    EXPECT_FALSE(prefs->MovedAside().has_value());
}

// A read-only directory (permissions here; a read-only mount answers the same) still holds the player's
// save: it is read without writing, changes stay in memory with one warning, and nothing is left behind.
TEST(SqlitePrefs, AReadOnlyDirectoryIsReadAsItIsAndLeftUntouched) {
    for (bool afterAKill : {false, true}) {
        SCOPED_TRACE(afterAKill ? "log left by a kill" : "closed cleanly");
        TempDir dir;
        const auto data = dir / "data";
        std::filesystem::create_directories(data);
        MakeSavedDatabase(data / "prefs.sqlite", afterAKill);
        for (const auto& entry : std::filesystem::directory_iterator(data))
            std::filesystem::permissions(entry.path(), std::filesystem::perms(0644));
        std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
        std::filesystem::permissions(data, std::filesystem::perms(0555));
        const auto before = Listing(data);
        const bool ok = InChild(
            [&] {
                LogCapture log;
                auto prefs = SqlitePrefs::Open(data / "prefs.sqlite");
                bool good = StringOf(*prefs, "saved") == "before" && !prefs->IsPersistent() &&
                            log.Count(LogLevel::Warning) == 1 && log.Count(LogLevel::Error) == 0 &&
                            log.Contains("cannot be written");
                good = good && !prefs->Set("saved", std::string("after")) && StringOf(*prefs, "saved") == "after";
                good = good && !prefs->Flush() && log.Count(LogLevel::Warning) == 1;
                return good;
            },
            /*unprivileged=*/true);
        EXPECT_TRUE(ok);
        std::filesystem::permissions(data, std::filesystem::perms(0755));
        EXPECT_EQ(Listing(data), before);
        EXPECT_EQ(StringOf(*SqlitePrefs::Open(data / "prefs.sqlite"), "saved"), "before");
    }
}

// A full disk, before the store is opened: the file-size limit stops the shared-memory index from being
// made, as a full disk does. The save is read, and no 3-byte index is left for other readers to reject.
TEST(SqlitePrefs, AFullDiskAtStartStillReadsTheSaveAndLeavesNothingBehind) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    MakeSavedDatabase(file, false);
    const auto before = Listing(dir.Path());
    EXPECT_TRUE(InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 3;
        setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        auto prefs = SqlitePrefs::Open(file);
        return StringOf(*prefs, "saved") == "before" && !prefs->IsPersistent() && log.Count(LogLevel::Warning) == 1 &&
               !prefs->Set("saved", std::string("after"));
    }));
    EXPECT_EQ(Listing(dir.Path()), before);
    EXPECT_EQ(StringOf(*SqlitePrefs::Open(file), "saved"), "before");
}

TEST(SqlitePrefs, AFreshStoreIsNeverEmptyOnDiskAndLeftoversOfAnInterruptedStartGo) {
    TempDir dir;
    // An earlier start stopped while making the file, and one still making its own.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stopped = "prefs.sqlite.new-" + std::to_string(gone);
    const std::string running = "prefs.sqlite.new-" + std::to_string(getppid());
    WriteFile(dir / stopped, "");
    WriteFile(dir / running, "");
    auto prefs = SqlitePrefs::Open(dir / "prefs.sqlite");
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_GE(std::filesystem::file_size(dir / "prefs.sqlite"), 512u);
    EXPECT_FALSE(std::filesystem::exists(dir / stopped));
    EXPECT_TRUE(std::filesystem::exists(dir / running));
    EXPECT_EQ(SqlitePrefs::IntegrityCheck(dir / "prefs.sqlite"), "ok");
    WriteFile(dir / "other.sqlite", std::string(4096, 'G'));
    EXPECT_NE(SqlitePrefs::IntegrityCheck(dir / "other.sqlite"), "ok");
}

TEST(SqlitePrefs, KeepAsideWritesTheTextBesideTheStoreOrProtectsTheKey) {
    TempDir dir;
    const std::string damaged = "{\"schemeVersion\":\"0.2\",\"stageIndex\":3";
    {
        auto prefs = SqlitePrefs::Open(dir / "prefs.sqlite");
        prefs->Set("PermanentStore", damaged);
        engine::KeptAside kept = prefs->KeepAside("PermanentStore", "progress", damaged);
        ASSERT_TRUE(kept.ok) << kept.error;
        const std::filesystem::path where(kept.where);
        EXPECT_EQ(where.parent_path(), dir.Path());
        EXPECT_EQ(where.filename().string().rfind("progress.damaged-", 0), 0u) << where;
        EXPECT_EQ(where.extension(), ".json");
        EXPECT_EQ(ReadFile(where), damaged);
        // A second one in the same second gets a name of its own.
        EXPECT_NE(prefs->KeepAside("PermanentStore", "progress", "x").where, kept.where);
        EXPECT_TRUE(prefs->Set("PermanentStore", std::string("{}")));
    }
    // When the copy cannot be made (here: no file descriptors left), the stored text is never overwritten.
    {
        auto prefs = SqlitePrefs::Open(dir / "prefs.sqlite");
        prefs->Set("PermanentStore", damaged);
    }
    EXPECT_TRUE(InChild([&] {
        auto prefs = SqlitePrefs::Open(dir / "prefs.sqlite");
        prefs->Set("other", std::string("1"));  // the log is open from here on
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        rlimit none = limit;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
        engine::KeptAside kept = prefs->KeepAside("PermanentStore", "progress", damaged);
        setrlimit(RLIMIT_NOFILE, &limit);
        return !kept.ok && !kept.error.empty() && !prefs->Set("PermanentStore", std::string("{}")) &&
               !prefs->Delete("PermanentStore") && prefs->Set("other", std::string("2"));
    }));
    EXPECT_EQ(StringOf(*SqlitePrefs::Open(dir / "prefs.sqlite"), "PermanentStore"), damaged);
}

TEST(DataDirectoryLock, OneHolderAtATimeAndAKilledHolderLeavesItFree) {
    TempDir dir;
    std::string error;
    bool held = false;
    {
        auto first = engine::DataDirectoryLock::Acquire(dir.Path(), error, held);
        ASSERT_TRUE(first.has_value()) << error;
        auto second = engine::DataDirectoryLock::Acquire(dir.Path(), error, held);
        EXPECT_FALSE(second.has_value());
        EXPECT_TRUE(held);
        EXPECT_NE(error.find("another game is running with the data directory " + dir.Path().string()),
                  std::string::npos)
            << error;
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        std::string e;
        bool h = false;
        auto lock = engine::DataDirectoryLock::Acquire(dir.Path(), e, h);
        [[maybe_unused]] auto n = write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_FALSE(engine::DataDirectoryLock::Acquire(dir.Path(), error, held).has_value());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(engine::DataDirectoryLock::Acquire(dir.Path(), error, held).has_value()) << error;
    close(ready[0]);
    close(ready[1]);
    EXPECT_FALSE(engine::DataDirectoryLock::Acquire(dir / "missing", error, held).has_value());
    EXPECT_FALSE(held);
}

TEST(SqlitePrefs, UnusableLocationKeepsValuesInMemoryWithAWarning) {
    TempDir dir;
    WriteFile(dir / "not-a-dir", "x");
    LogCapture log;
    auto prefs = SqlitePrefs::Open(dir / "not-a-dir" / "prefs.sqlite");
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(prefs->MovedAside().has_value());
    EXPECT_FALSE(prefs->Set("k", std::string("v")));  // not durable...
    EXPECT_EQ(StringOf(*prefs, "k"), "v");            // ...but the run goes on with it
    EXPECT_EQ(ReadFile(dir / "not-a-dir"), "x");
}

TEST(SqlitePrefs, FacadeReadsAbsentKeysAsEmptyText) {
    TempDir dir;
    auto previous = engine::PlayerPrefs::UseBackend(SqlitePrefs::Open(dir / "prefs.sqlite"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("missing"), "");
    engine::PlayerPrefs::SetString("s", "text");
    EXPECT_EQ(engine::PlayerPrefs::GetString("s"), "text");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("s"));
    engine::PlayerPrefs::UseBackend(std::move(previous));
}
