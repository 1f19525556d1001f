// Recorded runs: what the input applied comes back bit for bit, live input stays out of a replay, and a
// damaged file is refused with a message that says what and where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Replay.h"
#include "support/TempDir.h"

using engine::Input;
using engine::ReplayFile;
using engine::ReplayRecorder;
using testing_support::TempDir;
using testing_support::WriteFile;

// Exercises a recording from both ends: a recorder attached to a live engine's input writes a file
// that is loaded and compared, a player drives an engine from frames built in memory, and broken
// texts are put through the loader. Recording goes in a fixed order: open, attach, then one
// FrameDone after each engine frame, and Finish at the end. Playing mirrors it: attach, then Next
// before each engine frame to get its delta, and Detach to hand the input back.
TEST(Replay, WhatTheFramesAppliedReadsBackExactly) {
    engine::Engine engine;
    Input& input = engine.GetInput();
    TempDir dir;
    std::string error;
    // A saved text with what the line format has to escape.
    const std::string saved = "{\"a\":\"x\\\\y\"}\nsecond line\r\\n literal";
    auto recorder = ReplayRecorder::Open(dir / "run.txt", 42, {{"PermanentStore", saved}}, error);
    ASSERT_TRUE(recorder) << error;
    // Attached before anything is fed, so the first frame's events are part of the recording.
    recorder->Attach(input);

    // Fed by hand and by a script alike; a third of a pixel and an odd Δt must not be rounded.
    input.FeedTouch(3, engine::TouchPhase::Began, {100.333333f, 200.1f});
    input.Play(engine::InputScript().KeyDown(0.0f, engine::Key::D));
    engine.Frame(1.0f / 60.0f);
    // Gets the same delta the engine frame was run with; the file can only hold what is passed
    // here. The clock values 0.125, 0.25 and 0.5 are exact in binary.
    recorder->FrameDone(1.0f / 60.0f, 0.125, input.ScreenSize());
    engine.Frame(0.0173f);
    recorder->FrameDone(0.0173f, 0.25, input.ScreenSize());
    input.FeedTouch(3, engine::TouchPhase::Ended, {101.0f, 201.0f});
    engine.Frame(1.0f / 60.0f);
    recorder->FrameDone(1.0f / 60.0f, 0.5, input.ScreenSize());
    // The end values are a second set of stores, read back through End() and kept apart from the
    // start values given to Open.
    ASSERT_TRUE(recorder->Finish({{"PermanentStore", "end"}}));

    auto file = ReplayFile::Load(dir / "run.txt", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->seed, 42u);
    ASSERT_EQ(file->start.size(), 1u);
    EXPECT_EQ(file->start[0].second, saved);
    ASSERT_NE(file->End("PermanentStore"), nullptr);
    EXPECT_EQ(*file->End("PermanentStore"), "end");
    ASSERT_EQ(file->frames.size(), 3u);
    // Compared with EXPECT_EQ rather than a tolerance: a delta off by its last bit would make a
    // replay drift from the run it came from.
    EXPECT_EQ(file->frames[1].delta, 0.0173f);
    EXPECT_EQ(file->frames[2].clock, 0.5);
    ASSERT_EQ(file->frames[0].events.size(), 2u);  // the touch and the script's key
    EXPECT_EQ(file->frames[0].events[0].kind, Input::Raw::Kind::Touch);
    EXPECT_EQ(file->frames[0].events[0].value.x, 100.333333f);
    EXPECT_EQ(file->frames[0].events[0].finger, 3);
    EXPECT_EQ(file->frames[0].events[1].kind, Input::Raw::Kind::Key);
    EXPECT_TRUE(file->frames[0].events[1].down);
    // The finger is still down and the key still held in this frame, yet nothing is listed: events
    // record changes, not held state.
    EXPECT_TRUE(file->frames[1].events.empty());
    ASSERT_EQ(file->frames[2].events.size(), 1u);
    EXPECT_EQ(file->frames[2].events[0].phase, engine::TouchPhase::Ended);
}

TEST(Replay, APlayerFeedsTheRecordedFramesAndKeepsTheLiveInputOut) {
    ReplayFile file;
    engine::ReplayFrame press;
    press.delta = 0.02f;
    press.clock = 3.5;
    press.screen = {400.0f, 800.0f};
    // Only the kind and position are given; the remaining fields of the event keep their defaults.
    Input::Raw down{Input::Raw::Kind::MouseDown, {10.0f, 20.0f}};
    press.events.push_back(down);
    file.frames.push_back(press);
    engine::ReplayFrame idle;
    idle.delta = 0.03f;
    idle.clock = 3.6;
    // Same screen size as the press, so the two frames differ just in delta, clock and events.
    idle.screen = press.screen;
    file.frames.push_back(idle);

    engine::Engine engine;
    Input& input = engine.GetInput();
    engine::ReplayPlayer player(file);
    player.Attach(input, true);
    float delta = 0.0f;
    // Next comes before the engine frame because it supplies the delta that frame must run with.
    ASSERT_TRUE(player.Next(delta));
    // The window's mouse and size changes must not leak into the replayed frame.
    input.FeedMouseButton(true, {300.0f, 300.0f});
    input.SetScreenSize({1000.0f, 1000.0f});
    engine.Frame(delta);
    EXPECT_EQ(delta, 0.02f);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), engine::Vector2(10.0f, 20.0f));
    EXPECT_EQ(Input::ScreenSize(), engine::Vector2(400.0f, 800.0f));
    // The real-time clock reads the recorded 3.5 s, not the time this test has been running.
    EXPECT_DOUBLE_EQ(engine::Time::realtimeSinceStartup(), 3.5);
    ASSERT_TRUE(player.Next(delta));
    EXPECT_EQ(delta, 0.03f);
    // Two frames were recorded, so the third call finds none left; Finished turns true with it.
    EXPECT_FALSE(player.Next(delta));
    EXPECT_TRUE(player.Finished());
    player.Detach();
    // The recording holds a press and no release, so the pointer is still down when this live
    // release arrives and the next frame can report it as up.
    input.FeedMouseButton(false, {300.0f, 300.0f});
    engine.Frame(0.01f);
    EXPECT_TRUE(Input::GetPointerUp()) << "live input comes back after the replay";
}

TEST(Replay, ADamagedFileIsRefusedWithWhatAndWhere) {
    const std::string head = "linendash-replay 1\nseed 7\n";
    // Numbers are hexadecimal floats, which keep each bit: 0x1p-6 is 0.015625 s, 0x1.68p+9 by
    // 0x1.4p+10 is a 720 by 1280 screen. The last figure of the frame line is the number of event
    // lines that follow it, here 1.
    const std::string frame = "frame 0x1p-6 0x0p+0 0x1.68p+9 0x1.4p+10 1\nevent 0 0x1p+4 0x1p+4 0 0 0 1\n";
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "not a recording of this game"},
        {"another file", "hello\n", "not a recording of this game"},
        {"cut off before the closing line", head + frame, "is cut off after 1 frames"},
        {"cut off in the middle of a line", head + frame + "frame 0x1p-6 0x0", "is cut off after 1 frames"},
        {"cut off inside a frame", head + "frame 0x1p-6 0x0p+0 0x1p+9 0x1p+10 2\nevent 0 0 0 0 0 0 1\n",
         "cut off after 1 frames"},
        {"a frame short of its events", head + "frame 0x1p-6 0x0p+0 0x1p+9 0x1p+10 2\nevent 0 0 0 0 0 0 1\ndone 1\n",
         "line 5: frame 0 lacks 1 of its events"},
        {"an event outside a frame", head + "event 0 0 0 0 0 0 1\ndone 0\n", "line 3: an event outside a frame"},
        {"a frame line with a word for Δt", head + "frame soon 0 0 0 0\ndone 1\n", "line 3: a frame line needs"},
        {"a Δt of an hour", head + "frame 3600 0 0 0 0\ndone 1\n", "outside 0 to 10 s"},
        {"an unknown event kind", head + "frame 0x1p-6 0 0 0 1\nevent 99 0 0 0 0 0 1\ndone 1\n", "an event line needs"},
        {"a count that disagrees", head + frame + "done 5\n", "counts 5 frames, the file holds 1"},
        {"no seed", "linendash-replay 1\ndone 0\n", "has no seed line"},
        {"a broken escape", head + "start PermanentStore abc\\q\ndone 0\n", "broken escape"},
        {"an unknown line", head + "jump 3\ndone 0\n", "unknown line \"jump 3\""},
        {"lines after the end", head + "done 0\nframe 0 0 0 0 0\n", "something follows the closing line"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The same file is overwritten for each case, so the name check below works for them all.
        WriteFile(dir / "bad.txt", c.text);
        // A fresh string per case, so text left by an earlier failure cannot pass for this one's
        // message.
        std::string error;
        EXPECT_FALSE(ReplayFile::Load(dir / "bad.txt", error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("bad.txt"), std::string::npos) << c.name << ": the message names the file";
    }
    std::string error;
    // A path that was never written fails while reading, with a message of its own rather than one
    // about the contents.
    EXPECT_FALSE(ReplayFile::Load(dir / "missing.txt", error));
    EXPECT_NE(error.find("cannot read the replay"), std::string::npos) << error;
}
