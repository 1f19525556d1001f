// The built executable, run headless as a player would start it: what it leaves in its data directory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqlitePrefs.h"
#include "game/store/PermanentStore.h"
#include "game/store/PlayerPrefsRepository.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using game::PermanentStore;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Runs the built game against a data directory prepared by the test, then reads back the stored
// record, the file names and the log to see what the run did to them. Most tests plant a state
// with Store or SaveStageThree, start the game through RunGame, which blocks until the process has
// ended, and only then open the database themselves. The shape of a first-launch record is
// described once and shared by the tests that expect a fresh game. Runs with damaged assets work
// on a copy of the asset tree, so the source tree stays as it is.
const fs::path Binary = fs::path(LINENDASH_BINARY_DIR) / "app" / "linendash";

// How a run ended. status stays -1 unless the process exited by itself, and killed is true only
// for SIGKILL; a crash by another signal leaves both flags false, which lets a test tell it from a
// planned kill.
struct Exit {
    bool exited = false;
    int status = -1;
    bool killed = false;
    std::string output;
};

// Output goes to a file rather than a pipe, so nobody has to read along and the text of a killed
// run is kept up to that moment. The file lies in a directory of its own, not in the game's data
// directory, whose listing some tests compare. The call returns only after the child has been
// reaped.
Exit RunGame(std::vector<std::string> args, std::optional<std::chrono::milliseconds> killAfter = std::nullopt,
             const std::function<void()>& inChild = {}) {
    TempDir outDir;
    const fs::path out = outDir / "output.txt";
    args.insert(args.begin(), Binary.string());
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        // Runs after the redirection and before execv, so user ids, limits and ignored signals set
        // here pass on to the game without touching the test process. It may also call _exit to
        // give up, which the caller then sees as the status.
        if (inChild) inChild();
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must not change from here on; execv
        // needs the closing null to find the end of the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The delay counts from the fork, so a very short one can strike before the game's own code
    // runs. If the child has already ended, its pid stays reserved until the waitpid below, so the
    // kill cannot hit another process.
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        kill(pid, SIGKILL);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Exit e;
    e.exited = WIFEXITED(wstatus);
    e.status = e.exited ? WEXITSTATUS(wstatus) : -1;
    e.killed = WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL;
    e.output = ReadFile(out);
    return e;
}

Exit RunHeadless(const fs::path& dataDir, const char* seconds = "3") {
    return RunGame({"--headless", "--seconds", seconds, "--data-dir", dataDir.string()});
}

// The stored text of a key, read the way the game reads it; the database is closed again afterwards.
std::string Stored(const fs::path& dataDir, const std::string& key = PermanentStore::PlayerPrefsKey) {
    // A missing database, a missing key and a value that is not a string all give the empty text,
    // so callers can poll this while a game is still starting.
    if (!fs::exists(dataDir / "prefs.sqlite")) return "";
    auto prefs = engine::SqlitePrefs::Open(dataDir / "prefs.sqlite");
    auto v = prefs->Get(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "";
}

// The text is written unchecked, which lets tests plant broken records. The object returned by
// Open is a temporary that ends with the statement, so the test holds no handle when the game
// starts.
void Store(const fs::path& dataDir, const std::string& text) {
    fs::create_directories(dataDir);
    engine::SqlitePrefs::Open(dataDir / "prefs.sqlite")->Set(PermanentStore::PlayerPrefsKey, text);
}

std::optional<PermanentStore> LoadRecord(const fs::path& dataDir) {
    // The backend belongs to the whole test process, so the previous one is put back on both ways
    // out. The failing way matters as well: the caller turns an exception into a test failure, and
    // later tests go on in the same process.
    auto previous = engine::PlayerPrefs::UseBackend(engine::SqlitePrefs::Open(dataDir / "prefs.sqlite"));
    std::optional<PermanentStore> record;
    try {
        record = game::PlayerPrefsRepository::Load<PermanentStore>(PermanentStore::PlayerPrefsKey);
    } catch (...) {
        engine::PlayerPrefs::UseBackend(std::move(previous));
        throw;
    }
    engine::PlayerPrefs::UseBackend(std::move(previous));
    return record;
}

bool AnythingMovedAside(const fs::path& dataDir) {
    // Looks at names in the top directory only and accepts the word anywhere in them, so it covers
    // a kept record as well as a kept database.
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().filename().string().find("damaged") != std::string::npos) return true;
    return false;
}

void ExpectShopFirstLaunchShape(const std::string& text, int stageIndex) {
    // Text that is not JSON, the empty text included, throws here and fails the test. A missing
    // key reads as null on this non-const object and fails its comparison. The json type keeps
    // object keys sorted, so the dump compared below does not depend on the order in which the
    // game wrote them.
    auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["schemeVersion"], "0.2");
    EXPECT_EQ(j["stageIndex"], stageIndex);
    EXPECT_EQ(j["stageIsInitialized"], true);
    EXPECT_EQ(j["stageTutorialClearFlags"], nlohmann::json(std::vector<bool>(20, false)));
    // The capacity is grade 0's, set when the player starts.
    EXPECT_EQ(
        j["player"].dump(),
        R"({"grade":0,"maxTotalStock":5,"soldDonuts":[],"soldItems":[0],"stock":{"fieldItems":[0,0,0,0],"money":0}})");
    EXPECT_EQ(j["openConditions"].size(), 9u);
    EXPECT_EQ(j["onceOnlys"].size(), 3u);
    EXPECT_EQ(j["assistants"].size(), 2u);
    // Past the first stage the tutorial arms the VIP tutorial at once; on the first it waits to be done.
    EXPECT_EQ(j["customerMove"]["isTutorial"], stageIndex != 0);
    EXPECT_EQ(j["customerMove"]["vipEnable"], false);
}

}  // namespace

TEST(Executable, FirstRunLeavesTheFirstLaunchRecordAndASecondRunKeepsIt) {
    TempDir data;
    Exit first = RunHeadless(data.Path());
    ASSERT_TRUE(first.exited) << first.output;
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string record = Stored(data.Path());
    ASSERT_FALSE(record.empty());
    ExpectShopFirstLaunchShape(record, 0);
    EXPECT_EQ(record.find(' '), std::string::npos);  // compact
    // Checked on the raw text because parsing would lose the order of the fields, which is part of
    // what is being pinned down here.
    EXPECT_NE(record.find(R"("openConditions":[{"maxGrade":2,"grade":2,"contributions":[],"isActive":true,)"),
              std::string::npos);

    ASSERT_EQ(RunHeadless(data.Path()).status, 0);
    // Loading, three seconds without input and saving again must give the same text byte for byte.
    EXPECT_EQ(Stored(data.Path()), record);
    EXPECT_FALSE(AnythingMovedAside(data.Path()));
}

TEST(Executable, ARecordOfAnotherSchemaKeepsOnlyItsStageAndGarbageGivesAFreshGame) {
    struct Case {
        const char* name;
        std::string stored;
        int stageIndex;
    };
    // The old record's stage 5 survives while its grade 3 and sold item 77 must be gone, since the
    // shape check demands grade 0 and item 0. Stage 40 comes out as 19, the last index that the
    // twenty clear flags cover.
    const Case cases[] = {
        {"older schema", R"({"schemeVersion":"0.1","stageIndex":5,"player":{"grade":3,"soldItems":[77]}})", 5},
        {"stage beyond the table", R"({"schemeVersion":"0.1","stageIndex":40})", 19},
        {"garbage", "\x01not json at all{{", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        Store(data.Path(), c.stored);
        Exit e = RunHeadless(data.Path());
        ASSERT_EQ(e.status, 0) << e.output;
        const std::string record = Stored(data.Path());
        EXPECT_NE(record, c.stored);
        ExpectShopFirstLaunchShape(record, c.stageIndex);
    }
}

TEST(Executable, KilledAtAnyMomentItLeavesARecordThatLoads) {
    // All rounds share this directory, so each start also has to cope with whatever the previous
    // kill left half done.
    TempDir data;
    int killedRuns = 0;
    for (int ms : {1, 3, 6, 10, 15, 25, 40, 60, 90, 130}) {
        SCOPED_TRACE(ms);
        Exit e = RunGame({"--headless", "--seconds", "600", "--data-dir", data.Path().string()},
                         std::chrono::milliseconds(ms));
        killedRuns += e.killed ? 1 : 0;
        ASSERT_TRUE(e.killed || (e.exited && e.status == 0)) << e.output;
        // No record is a valid result too, as the kill may come before the first save; what must
        // not happen is a record that fails to load.
        std::optional<PermanentStore> record;
        ASSERT_NO_THROW(record = LoadRecord(data.Path()));
        if (record) {
            EXPECT_EQ(record->schemeVersion, std::optional<std::string>("0.2"));
            EXPECT_EQ(record->openConditions.size(), 9u);
        }
        EXPECT_FALSE(AnythingMovedAside(data.Path()));
    }
    // Keeps the loop from passing without having tested anything, for instance if each run had
    // ended before its kill.
    EXPECT_GT(killedRuns, 0);
    ASSERT_EQ(RunHeadless(data.Path()).status, 0);
    ExpectShopFirstLaunchShape(Stored(data.Path()), 0);
}

TEST(Executable, BrokenMasterDataStopsTheStartWithItsPathAndAFailureStatus) {
    TempDir assets;
    const fs::path source = fs::path(LINENDASH_SOURCE_DIR) / "assets";
    // The cases overwrite and delete a file, so they need a copy.
    fs::copy(source, assets.Path(), fs::copy_options::recursive);
    const fs::path stages = assets / "TextAssets/Master/stages.json";
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    // Nothing is restored between the cases: the second removes the file that the first has
    // overwritten.
    const Case cases[] = {
        {"unparsable", [&] { testing_support::WriteFile(stages, R"({"payload":[{"stageNumber":1,)"); }},
        {"missing", [&] { fs::remove(stages); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        TempDir data;
        Exit e = RunGame(
            {"--headless", "--seconds", "3", "--data-dir", data.Path().string(), "--assets", assets.Path().string()});
        // A crash would give status -1 and so pass the check for a nonzero status; only this line
        // tells the two apart.
        EXPECT_TRUE(e.exited) << "it must stop, not crash: " << e.output;
        EXPECT_NE(e.status, 0);
        EXPECT_NE(e.output.find("TextAssets/Master/stages"), std::string::npos) << e.output;
    }
}

namespace {

// The order in which a directory is read is unspecified; the set makes two listings comparable.
// Only names count, so changed contents need a check of their own.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A data directory holding the record of a player in stage index 3, closed cleanly.
void SaveStageThree(const fs::path& data) {
    // A record with just these fields is enough, because the run that follows completes and saves
    // it. A failed ASSERT leaves this helper only, and the calling test carries on.
    Store(data, R"({"schemeVersion":"0.2","stageIndex":3,"stageIsInitialized":true})");
    ASSERT_EQ(RunHeadless(data, "2").status, 0);
    ASSERT_NE(Stored(data).find(R"("stageIndex":3)"), std::string::npos);
}

}  // namespace

TEST(Executable, ASecondGameOnTheSameDataDirectoryRefusesToStart) {
    TempDir data;
    // Forked by hand because RunGame would wait for the end, and this game has to stay alive while
    // the second one tries to start.
    pid_t first = fork();
    if (first == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(Binary.c_str(), Binary.c_str(), "--headless", "--seconds", "100000", "--data-dir", data.Path().c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The first one is in play once its first save is there.
    for (int i = 0; i < 1000 && Stored(data.Path()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Exit second = RunHeadless(data.Path(), "2");
    // The first game is stopped and reaped before the checks, so that it is gone whatever they
    // find, and so that its directory is free for the last run.
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(second.exited);
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.output.find("another game is running with the data directory " + data.Path().string()),
              std::string::npos)
        << second.output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Once the first has ended (or been killed) the directory is free again.
    EXPECT_EQ(RunHeadless(data.Path(), "1").status, 0);
}

// Root ignores permissions, so the game runs as nobody there; the directory is made read-only for it.
TEST(Executable, AReadOnlyDataDirectoryPlaysOnFromMemoryWithOneWarningAndIsLeftAsItWas) {
    TempDir data;
    SaveStageThree(data.Path());
    const std::string record = Stored(data.Path());
    // Mode 0555 forbids creating or removing names in the directory, which includes the helper
    // files a database writes beside itself. The files become 0644 so that another user can still
    // read them.
    fs::permissions(data.Path(), fs::perms(0555));
    for (const auto& entry : fs::directory_iterator(data.Path())) fs::permissions(entry.path(), fs::perms(0644));
    const auto before = Listing(data.Path());
    Exit e = RunGame({"--headless", "--seconds", "3", "--data-dir", data.Path().string()}, std::nullopt, [] {
        // The group has to go first, since after setuid the process no longer has the right to
        // change it. If either call fails, the run ends with 3 and the status check below reports
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    });
    // Write access returns before the checks because the test opens the database itself and the
    // directory has to be removed later.
    fs::permissions(data.Path(), fs::perms(0755));
    EXPECT_EQ(e.status, 0) << e.output;
    // The store's one warning, and the SDK stand-ins' one line that their event files cannot be written either.
    EXPECT_EQ(Occurrences(e.output, "[warning]"), 2) << e.output;
    EXPECT_EQ(Occurrences(e.output, "cannot be written"), 1) << e.output;
    EXPECT_EQ(Occurrences(e.output, "Cannot append the SDK events"), 1) << e.output;
    EXPECT_EQ(e.output.find("could not be read"), std::string::npos) << e.output;
    EXPECT_EQ(Listing(data.Path()), before);
    EXPECT_EQ(Stored(data.Path()), record);
}

// A full disk, made with a file-size limit the game inherits: the save is still read, the game plays on
// with one warning, and no half-made index file is left behind.
TEST(Executable, AFullDiskPlaysOnFromMemoryWithOneWarningAndLeavesNothingBehind) {
    TempDir data;
    SaveStageThree(data.Path());
    const std::string record = Stored(data.Path());
    const auto before = Listing(data.Path());
    Exit e = RunGame({"--headless", "--seconds", "3", "--data-dir", data.Path().string()}, std::nullopt, [] {
        // Room for the game's output, none for the 32 KB shared-memory index a writable store needs.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for each file separately. By default a write beyond it kills the process
        // with SIGXFSZ; with the signal ignored, which survives execv, the write fails with an
        // error the game can handle. The hard limit is lowered too, so an ordinary process cannot
        // raise it again. The captured output must also fit into these 8192 bytes.
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 8192;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(e.status, 0) << e.output;
    EXPECT_EQ(Occurrences(e.output, "[warning]"), 1) << e.output;
    EXPECT_EQ(Listing(data.Path()), before);
    EXPECT_EQ(Stored(data.Path()), record);
}

TEST(Executable, AnUnreadableRecordOrAnEmptyDatabaseIsKeptAsideBeforeTheFirstSave) {
    {
        TempDir data;
        // Only the closing brace is missing, so the text looks like a real save that was cut off,
        // and its stage 3 must not be taken over.
        const std::string cut = R"({"schemeVersion":"0.2","stageIndex":3,"stageIsInitialized":true)";
        Store(data.Path(), cut);
        Exit e = RunHeadless(data.Path());
        ASSERT_EQ(e.status, 0) << e.output;
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(data.Path()))
            if (entry.path().filename().string().rfind("progress.damaged-", 0) == 0) kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u) << e.output;
        // The kept file must hold the old text unchanged, and the log must name its path so that
        // the player can find it.
        EXPECT_EQ(ReadFile(kept[0]), cut);
        EXPECT_NE(e.output.find(kept[0].string()), std::string::npos) << e.output;
        ExpectShopFirstLaunchShape(Stored(data.Path()), 0);
    }
    // A file of no bytes and one of a single byte. SQLite by itself opens an empty file as a new
    // database, so the message expected here has to come from a check of the game's own.
    for (const std::string& content : {std::string(), std::string("x")}) {
        SCOPED_TRACE(content.size());
        TempDir data;
        testing_support::WriteFile(data / "prefs.sqlite", content);
        Exit e = RunHeadless(data.Path());
        ASSERT_EQ(e.status, 0) << e.output;
        EXPECT_TRUE(AnythingMovedAside(data.Path())) << e.output;
        EXPECT_NE(e.output.find("too few for a database"), std::string::npos) << e.output;
        ExpectShopFirstLaunchShape(Stored(data.Path()), 0);
    }
}

TEST(Executable, ALevelOfNumbersThePhysicsCannotTakeStopsWithStatus2AndTheFieldsPath) {
    TempDir assets;
    fs::copy(fs::path(LINENDASH_SOURCE_DIR) / "assets", assets.Path(), fs::copy_options::recursive);
    const fs::path level = assets / "levels/shop.json";
    // Each case breaks a fresh copy of this parsed level, so exactly one value is out of range at
    // a time.
    const auto real = nlohmann::json::parse(ReadFile(level));
    struct Case {
        const char* says;
        std::function<void(nlohmann::json&)> breakIt;
    };
    // The values are valid JSON and fit their types, so parsing accepts them: 1e308 is still a
    // finite double, though far beyond a float's 3.4e38, and 2147483647 is the largest 32-bit
    // integer. Only a range check can refuse them.
    const Case cases[] = {
        {"levels/shop.json: floor.size[0]: 1e+308 is not within",
         [](nlohmann::json& j) { j["floor"]["size"][0] = 1e308; }},
        {"levels/shop.json: areas[0].position[0]: 1e+308 is not within",
         [](nlohmann::json& j) { j["areas"][0]["position"][0] = 1e308; }},
        {"levels/shop.json: customerTemplates: 2147483647 is not within",
         [](nlohmann::json& j) { j["customerTemplates"] = 2147483647; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        nlohmann::json broken = real;
        c.breakIt(broken);
        testing_support::WriteFile(level, broken.dump());
        TempDir data;
        Exit e = RunGame(
            {"--headless", "--seconds", "3", "--data-dir", data.Path().string(), "--assets", assets.Path().string()});
        EXPECT_TRUE(e.exited) << e.output;
        // Demands exactly 2, so neither a crash, recorded as -1, nor a failed exec with 127 can
        // pass for the refusal.
        EXPECT_EQ(e.status, 2) << e.output;
        EXPECT_NE(e.output.find(c.says), std::string::npos) << e.output;
    }
}
