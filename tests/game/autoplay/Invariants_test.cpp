// The long-run checks must see a broken backpack or stored record, or the fuzz and soak runs prove nothing.
#include "game/autoplay/Invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "support/PlayerFixture.h"

namespace {

using testing_support::PlayerFixture;

class BackpackInvariants : public PlayerFixture {
protected:
    // Two A and one B. The expected messages below depend on these numbers: a total of 3, with 2
    // of field item 0.
    void Carry() {
        player->PutItem(A, nullptr);
        player->PutItem(A, nullptr);
        player->PutItem(B, nullptr);
    }
};

TEST_F(BackpackInvariants, HoldWhileItemsComeAndGo) {
    Carry();
    // Frames pass between the changes and the checks, so the backpack is also examined after items
    // have had time to move.
    engine.Run(30, Step);
    EXPECT_EQ(game::autoplay::CheckBackpack(*player), "");
    player->PopItem(A);
    EXPECT_EQ(game::autoplay::CheckBackpack(*player), "");
    player->DropAllSheets();
    engine.Run(100, Step);
    EXPECT_EQ(game::autoplay::CheckBackpack(*player), "");
}

TEST_F(BackpackInvariants, NameWhatIsBroken) {
    // One way to break the state, with the exact message the check must give for it.
    struct Case {
        const char* name;
        std::function<void(game::PlayerState&)> breakIt;
        const char* says;
    };
    // Each case breaks a single rule. Raising field item 0 from 2 to 3 leaves two objects in the
    // backpack, and a capacity of 2 is less than the 3 items carried.
    const Case cases[] = {
        {"a unit counted without its object", [](game::PlayerState& s) { s.stock->fieldItems[0] += 1; },
         "the stock counts 3 of field item 0 but the backpack holds 2"},
        {"negative money", [](game::PlayerState& s) { s.stock->money = -1; }, "the player carries -1 money"},
        {"a negative count", [](game::PlayerState& s) { s.stock->fieldItems[2] = -1; },
         "the player carries -1 of field item 2"},
        {"over the capacity", [](game::PlayerState& s) { s.maxTotalStock = 2; },
         "the player carries 3 field items, more than its capacity 2"},
    };
    Carry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::PlayerState& state = player->State();
        // The state above is a reference to the live one, so a copy is kept and put back after
        // each case. The second check in the loop proves that the next case starts from a sound
        // backpack.
        const game::PlayerState kept = state;
        c.breakIt(state);
        EXPECT_EQ(game::autoplay::CheckBackpack(*player), c.says);
        state = kept;
        EXPECT_EQ(game::autoplay::CheckBackpack(*player), "");
    }
}

TEST(RecordWatch, LoadsEachNewStoredRecordAndNamesWhatIsWrong) {
    testing_support::FreshGameState fresh;
    // The counts are set before the store loads, and the changes below rely on them:
    // openConditions[1] exists only with at least two areas.
    game::PermanentStore::SetFieldItemTypesCount(4);
    game::PermanentStore::SetOpenConditionCount(2);
    game::PermanentStore& store = game::PermanentStore::Instance();
    store.LoadFromPlayerPrefs();
    game::autoplay::RecordWatch watch;
    EXPECT_EQ(watch.Check(), "") << "nothing stored yet";
    store.Save();
    EXPECT_EQ(watch.Check(), "");

    // Breaks a copy of the store, saves the copy and checks what was stored. The store itself
    // stays sound, so the changes do not add up from one call to the next and Save can restore a
    // good record later.
    const auto stored = [&](const std::function<void(game::PermanentStore&)>& change) {
        game::PermanentStore copy = store;
        change(copy);
        copy.Save();
        return watch.Check();
    };
    EXPECT_EQ(stored([](game::PermanentStore& r) { r.player.stock->money = -5; }),
              "the stored player carries -5 money");
    EXPECT_EQ(stored([](game::PermanentStore& r) {
                  // The message names the area by its index and gives the offending entry, -1, not
                  // the sum of 2.
                  r.openConditions[1].contributions = {3, -1};
              }),
              "the stored area 1 has -1 paid towards it");
    EXPECT_EQ(stored([](game::PermanentStore& r) {
                  // The record has to gain its list of assistants and the first one's stock before
                  // they can be filled. Then 2 + 1 = 3 items stand against a capacity of 2.
                  r.assistants.emplace(1);
                  r.assistants->at(0).stock.emplace();
                  r.assistants->at(0).stock->fieldItems = {2, 1};
                  r.assistants->at(0).maxTotalStock = 2;
              }),
              "the stored assistant 0 carries 3 field items, more than its capacity 2");

    // Only the start of the message is compared, so the value that replaces 1000 on loading is
    // left open.
    EXPECT_EQ(stored([](game::PermanentStore& r) {
                  r.stageIndex = 1000;
              }).rfind("a restart would not load the stored progress record as stored: \"stageIndex\" becomes ", 0),
              0u);

    // Cut off in the middle of a value, so the text cannot be parsed at all.
    engine::PlayerPrefs::SetString(game::PermanentStore::PlayerPrefsKey, "{\"stageIndex\": ");
    EXPECT_NE(watch.Check().find("the stored progress record does not load"), std::string::npos);
    // This text does parse, but it holds just two fields. Writing the loaded record out again
    // gives a different text, and that is what the check reports.
    engine::PlayerPrefs::SetString(game::PermanentStore::PlayerPrefsKey,
                                   R"({"stageIndex":2,"stageIsInitialized":true})");
    EXPECT_EQ(watch.Check(), "the stored progress record reads back to another text than was stored");
    // A sound record after the broken ones must pass again: an earlier complaint does not stick to
    // the watch.
    store.Save();
    EXPECT_EQ(watch.Check(), "");

    // The settings too: as the game stores them they come back; a record this game would not take back does not.
    game::ConfigStore::Instance().LoadFromPlayerPrefs();
    game::ConfigStore::Instance().soundEnabled = false;
    game::ConfigStore::Instance().Save();
    EXPECT_EQ(watch.Check(), "");
    // The flags could be loaded as they are; the version is what does not survive, since "9.9"
    // comes back as "0.1".
    engine::PlayerPrefs::SetString(game::ConfigStore::PlayerPrefsKey,
                                   R"({"schemeVersion":"9.9","soundEnabled":false,"vibrationEnabled":false})");
    EXPECT_EQ(watch.Check(),
              "a restart would not load the stored settings as stored: \"schemeVersion\" becomes \"0.1\"");
}

}  // namespace
