#include "engine/storage/SqlitePrefs.h"

#include <gtest/gtest.h>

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
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    const std::string garbage(4096, 'G');
    WriteFile(file, garbage);
    LogCapture log;
    auto prefs = SqlitePrefs::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    ASSERT_TRUE(prefs->MovedAside().has_value());
    EXPECT_EQ(ReadFile(*prefs->MovedAside()), garbage);  // kept, byte for byte
    EXPECT_TRUE(prefs->IsPersistent());
    EXPECT_FALSE(prefs->Get("anything").has_value());
    EXPECT_TRUE(prefs->Set("k", std::string("v")));
    prefs.reset();
    EXPECT_EQ(StringOf(*SqlitePrefs::Open(file), "k"), "v");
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
    EXPECT_EQ(StringOf(*prefs, "k"), "v");             // ...but the run goes on with it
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
