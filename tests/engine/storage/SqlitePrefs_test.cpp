#include "engine/storage/SqlitePrefs.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "engine/core/Log.h"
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

TEST(SqlitePrefs, EverySetIsDurableWithoutFlushOrClose) {
    TempDir dir;
    auto writer = SqlitePrefs::Open(dir / "prefs.sqlite");
    writer->Set("k", std::string("v1"));
    // A second connection sees the value while the first is still open and never flushed.
    auto reader = SqlitePrefs::Open(dir / "prefs.sqlite");
    EXPECT_EQ(StringOf(*reader, "k"), "v1");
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
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(std::filesystem::file_size(file));
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(64 * 1024, 'x');
        bool ok = !prefs->Set("big", big) && !prefs->Set("big2", big) && StringOf(*prefs, "big") == big &&
                  StringOf(*prefs, "saved") == "before" && log.Count(LogLevel::Warning) == 1;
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
