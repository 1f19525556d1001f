/*
 * Turns the level's JSON text into a filled ShopLevel and rejects the document at the first value
 * that breaks a rule. Load fetches the text and hands it to Parse, which steps through the
 * document with Reader cursors; a cursor pairs a JSON node with its path, so a failure throws
 * LevelError naming the place. Sections are read in a deliberate order, because assistants are
 * checked against the item servers and the tutorial against the areas. A failure leaves by
 * exception, so callers never receive a half-filled level.
 */
#include "game/scene/ShopLevel.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

#include "engine/storage/Resources.h"
#include "game/core/ItemTypeExtension.h"

namespace game {

namespace {

using nlohmann::json;

// Bounds far beyond the shop we ship, and well inside what the physics, the navmesh and the pools take:
// a value past them is a typing slip or a hostile file, never a design.
constexpr float MaxCoordinate = 1000.0f;     // metres from the origin
constexpr float MaxExtent = 500.0f;          // metres across a floor or an area
constexpr float MaxAngle = 720.0f;           // degrees
// Also the upper bound for indices while they are read; the exact check against the real list
// length follows separately where one is made.
constexpr std::size_t MaxListLength = 1000;  // entries of any list of the file
// Caps both template counts and the numbers inside _stageCustomerList.
constexpr int MaxTemplates = 32;             // customer looks; each is pooled many times over
// Stays below the largest 32-bit int, 2,147,483,647, so a count that passes the check fits an int.
constexpr int MaxCount = 1'000'000'000;      // money and other counts

// Walks the document keeping the path of the entry being read, so a bad value is named exactly:
// "levels/shop.json: areas[0].position[0]: not a finite number".
class Reader {
public:
    // Keeps references to the node and the origin and owns only the path, so the parsed document
    // and the origin string must outlive every Reader made from them. Parse meets this by holding
    // the document in a local for its whole run.
    Reader(const json& j, std::string path, const std::string& origin)
        : _j(j), _path(std::move(path)), _origin(origin) {}

    // The checks in this class rely on this never returning: At, for one, would go on to
    // dereference the end iterator after a missing key. An empty path means the root.
    [[noreturn]] void Fail(const std::string& what) const {
        throw LevelError(_origin + ": " + (_path.empty() ? "the document" : _path) + ": " + what);
    }
    // Steps into a required key. A null value still gets through here and is refused by the typed
    // getter that follows.
    Reader At(const char* key) const {
        if (!_j.is_object()) Fail("not an object");
        auto it = _j.find(key);
        if (it == _j.end()) Child(key).Fail("missing");
        return Reader(*it, Join(key), _origin);
    }
    // Guards the optional keys. An explicit null counts as absent, so writing null in the file
    // keeps the default from the struct.
    bool Has(const char* key) const { return _j.is_object() && _j.contains(key) && !_j.at(key).is_null(); }
    std::vector<Reader> Items(std::size_t maxLength = MaxListLength) const {
        if (!_j.is_array()) Fail("not a list");
        // The length is checked before any Reader is built, so an oversized list costs no
        // allocation here.
        if (_j.size() > maxLength) Fail(fmt::format("a list of {} entries, more than {}", _j.size(), maxLength));
        std::vector<Reader> items;
        for (std::size_t i = 0; i < _j.size(); ++i)
            items.emplace_back(_j[i], _path + "[" + std::to_string(i) + "]", _origin);
        return items;
    }
    // Both bounds are inclusive, and whole numbers are accepted too. The range is checked as a
    // double, before narrowing, so the cast to float can't overflow.
    float Number(float low, float high) const {
        if (!_j.is_number()) Fail("not a number");
        const double d = _j.get<double>();
        if (!std::isfinite(d)) Fail("not a finite number");
        if (d < low || d > high) Fail(fmt::format("{} is not within {:g} to {:g}", _j.dump(), low, high));
        return static_cast<float>(d);
    }
    float Coordinate() const { return Number(-MaxCoordinate, MaxCoordinate); }
    // Accepts a float only when it has no fraction: 3.0 gives 3, while 2.5 fails. The range is
    // tested in the type the number was stored in, and the cast to int comes last, when the value
    // is known to fit.
    int Int(int low, int high) const {
        if (!_j.is_number()) Fail("not a whole number");
        if (_j.is_number_float()) {
            const double d = _j.get<double>();
            if (!std::isfinite(d)) Fail("not a finite number");
            if (d != std::floor(d)) Fail(_j.dump() + " is not a whole number");
        }
        // The parser stores non-negative integers as unsigned, and those skip the lower test, so
        // low must not be above 0. The calls in this file all pass 0.
        const bool below = _j.is_number_float()      ? _j.get<double>() < low
                           : _j.is_number_unsigned() ? false
                                                     : _j.get<std::int64_t>() < low;
        // Unsigned values are compared as unsigned, because 18446744073709551615 read as a signed
        // 64-bit number would become -1 and slip under high. The cast of high needs high to be
        // non-negative.
        const bool above = _j.is_number_float()      ? _j.get<double>() > high
                           : _j.is_number_unsigned() ? _j.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                                                     : _j.get<std::int64_t>() > high;
        if (below || above) Fail(fmt::format("{} is not within {} to {}", _j.dump(), low, high));
        return _j.is_number_float() ? static_cast<int>(_j.get<double>()) : static_cast<int>(_j.get<std::int64_t>());
    }
    bool Bool() const {
        if (!_j.is_boolean()) Fail("not true or false");
        return _j.get<bool>();
    }
    std::string Text() const {
        if (!_j.is_string()) Fail("not a text");
        return _j.get<std::string>();
    }
    engine::Vector3 Vec3() const {
        auto items = Items();
        if (items.size() != 3) Fail("not a list of 3 numbers");
        return {items[0].Coordinate(), items[1].Coordinate(), items[2].Coordinate()};
    }
    // One range serves both entries. The count is checked first, so indexing the two items stays
    // within the list.
    engine::Vector2 Size(float low, float high) const {
        auto items = Items();
        if (items.size() != 2) Fail("not a list of 2 numbers");
        return {items[0].Number(low, high), items[1].Number(low, high)};
    }
    // Alpha is required: three numbers are refused rather than completed with an opaque default.
    engine::Vector4 Color() const {
        auto items = Items();
        if (items.size() != 4) Fail("not a colour of 4 numbers");
        return {items[0].Number(0.0f, 1.0f), items[1].Number(0.0f, 1.0f), items[2].Number(0.0f, 1.0f),
                items[3].Number(0.0f, 1.0f)};
    }
    std::vector<int> Ints(int low, int high) const {
        std::vector<int> out;
        for (const Reader& r : Items()) out.push_back(r.Int(low, high));
        return out;
    }
    std::vector<engine::Vector3> Points() const {
        std::vector<engine::Vector3> out;
        for (const Reader& r : Items()) out.push_back(r.Vec3());
        return out;
    }
    // Entries are objects with a name and a color; an empty list is accepted and gives no
    // materials.
    std::vector<engine::MaterialRef> Materials() const {
        std::vector<engine::MaterialRef> out;
        for (const Reader& r : Items()) out.push_back(engine::MakeMaterial(r.At("name").Text(), r.At("color").Color()));
        return out;
    }
    // For walking an object's keys, which Items can't do because it takes arrays only.
    const json& Json() const { return _j; }

private:
    // Still points at the parent node and only extends the path, so that Fail can name a key that
    // isn't there, as in "camera.followOffset: missing". Don't read a value through it.
    Reader Child(const char* key) const { return Reader(_j, Join(key), _origin); }
    // The root has an empty path, so its keys get no leading dot: "floor", then "floor.size".
    std::string Join(const char* key) const { return _path.empty() ? key : _path + "." + key; }

    const json& _j;
    std::string _path;
    const std::string& _origin;
};

}  // namespace

ShopLevel ShopLevel::Load() {
    engine::TextResource r = engine::Resources::LoadText(ResourcePath);
    if (!r.ok) throw LevelError("level " + std::string(ResourcePath) + ": " + r.error);
    // Passes on the file that was found as the origin, so later messages point to it rather than
    // to the resource name.
    return Parse(r.text, r.file.string());
}

ShopLevel ShopLevel::Parse(const std::string& text, const std::string& origin) {
    // With exceptions off, malformed text yields a discarded value instead of a JSON library
    // exception, so callers only have LevelError to handle.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw LevelError(origin + " is not valid JSON");
    Reader root(doc, "", origin);
    if (!doc.is_object()) root.Fail("not an object");

    // Starts from the defaults in the struct. They survive only for keys guarded by Has; the other
    // keys must be present even where the struct has a default.
    ShopLevel level;
    level.floorSize = root.At("floor").At("size").Size(1.0f, MaxExtent);
    Reader camera = root.At("camera");
    level.cameraFollowOffset = camera.At("followOffset").Vec3();
    level.focusFollowOffset = camera.At("focusOffset").Vec3();
    if (camera.Has("lead")) level.cameraLead = camera.At("lead").Vec3();
    level.orthographicSize = camera.At("orthographicSize").Number(0.1f, MaxExtent);
    if (camera.Has("fieldOfView")) level.fieldOfView = camera.At("fieldOfView").Number(0.0f, 120.0f);
    if (camera.Has("minHorizontalFieldOfView"))
        level.minHorizontalFieldOfView = camera.At("minHorizontalFieldOfView").Number(0.0f, 120.0f);
    if (camera.Has("lookAhead")) level.lookAhead = camera.At("lookAhead").Number(0.0f, 10.0f);
    if (camera.Has("lookAheadMax")) level.lookAheadMax = camera.At("lookAheadMax").Number(0.0f, MaxExtent);
    level.playerPosition = root.At("player").At("position").Vec3();
    if (root.At("player").Has("stumbleNum")) level.playerStumbleNum = root.At("player").At("stumbleNum").Int(0, 3);
    level.cashierPosition = root.At("cashier").At("position").Vec3();
    level.goalPosition = root.At("goal").At("position").Vec3();

    for (const Reader& r : root.At("itemServers").Items()) {
        ItemServer s;
        s.kind = static_cast<ItemType>(r.At("kind").Int(0, 1000));
        // The list's size before the push is the index this entry will get, so itemServers[i]
        // always holds the kind whose field item index is i. Swapping two entries in the file, or
        // repeating one, fails here.
        if (ItemTypeExtension::GetFieldItemIndex(s.kind) != static_cast<int>(level.itemServers.size()))
            r.At("kind").Fail("not the field item kind of its position in the list");
        s.position = r.At("position").Vec3();
        level.itemServers.push_back(s);
    }

    for (const Reader& r : root.At("areas").Items()) {
        Area a;
        a.name = r.At("name").Text();
        a.position = r.At("position").Vec3();
        a.size = r.At("size").Size(0.1f, MaxExtent);
        a.contributionPoint = r.At("contributionPoint").Vec3();
        a.moneyNum = r.At("moneyNum").Int(0, MaxCount);
        a.targetPlayerGrade = r.At("targetPlayerGrade").Int(0, 1000);
        a.nextAreas = r.At("nextAreas").Ints(0, static_cast<int>(MaxListLength));
        if (r.Has("areaNum")) a.areaNum = r.At("areaNum").Int(0, 1000);
        if (r.Has("bed"))
            a.bed = BedSpot{r.At("bed").At("position").Vec3(), r.At("bed").At("yaw").Number(-MaxAngle, MaxAngle)};
        level.areas.push_back(std::move(a));
    }
    // The nextAreas check waits until the whole list is read, since an area may name one that
    // comes later. With 3 areas, 0 to 2 are valid and 3 fails.
    const int areaCount = static_cast<int>(level.areas.size());
    // Fresh cursors over the same list, in the same order as level.areas, so index i gives the
    // path of the area at fault.
    auto areaReaders = root.At("areas").Items();
    for (std::size_t i = 0; i < level.areas.size(); ++i)
        for (int next : level.areas[i].nextAreas)
            if (next < 0 || next >= areaCount) areaReaders[i].At("nextAreas").Fail("names an area that does not exist");

    for (const Reader& r : root.At("assistants").Items()) {
        // Needs itemServers to be filled already, as the index is checked against its length just
        // below.
        Assistant a{r.At("itemServer").Int(0, static_cast<int>(MaxListLength)), r.At("position").Vec3()};
        if (a.itemServer < 0 || a.itemServer >= static_cast<int>(level.itemServers.size()))
            r.At("itemServer").Fail("names an item server that does not exist");
        level.assistants.push_back(a);
    }
    for (const Reader& r : root.At("playerGradeUpAreas").Items())
        level.playerGradeUpAreas.push_back({r.At("grade").Int(0, 1000), r.At("position").Vec3()});

    level.ladderBottom = root.At("ladder").At("bottom").Vec3();
    level.ladderTop = root.At("ladder").At("top").Vec3();
    level.bridgeFrom = root.At("bridge").At("from").Vec3();
    level.bridgeTo = root.At("bridge").At("to").Vec3();

    Reader waypoints = root.At("waypoints");
    // Items would refuse an object, so its type and length checks are repeated here for the keyed
    // form.
    if (!waypoints.Json().is_object()) waypoints.Fail("not an object");
    if (waypoints.Json().size() > MaxListLength) waypoints.Fail(fmt::format("more than {} waypoints", MaxListLength));
    // The JSON library keeps object keys sorted, so level.waypoints ends up in name order, not
    // file order. Find entries by name rather than by position.
    for (const auto& [name, value] : waypoints.Json().items())
        level.waypoints.push_back({name, waypoints.At(name.c_str()).Vec3()});
    // The customers' walks are all built from these six.
    for (const char* name : CustomerWaypoints) (void)waypoints.At(name);
    level.vipTutorialStartCount = root.At("vipTutorialStartCount").Int(0, MaxCount);
    // Without this key level.tutorial stays empty, which is how a level says it has none.
    if (root.Has("tutorial")) {
        Reader r = root.At("tutorial");
        TutorialSpots t;
        t.instruction = r.At("instruction").Vec3();
        t.firstMoney = r.At("firstMoney").Int(0, static_cast<int>(MaxListLength));
        t.skipCheckAreas = r.At("skipCheckAreas").Ints(0, static_cast<int>(MaxListLength));
        // Only the upper end needs a check here, since Ints has already refused negatives.
        for (int area : t.skipCheckAreas)
            if (area >= areaCount) r.At("skipCheckAreas").Fail("names an area that does not exist");
        level.tutorial = std::move(t);
    }

    level.customerTemplates = root.At("customerTemplates").Int(0, MaxTemplates);
    level.vipCustomerTemplates = root.At("vipCustomerTemplates").Int(0, MaxTemplates);
    level.vipRate = root.At("vipRate").Number(0.0f, 100.0f);
    level.isRecordingBed = root.At("isRecordingBed").Bool();
    // A list of lists, one inner list per entry, with order kept; an inner list may be empty.
    for (const Reader& r : root.At("_stageItemList").Items()) {
        std::vector<ItemType> kinds;
        for (int k : r.Ints(0, 1000)) kinds.push_back(static_cast<ItemType>(k));
        level.stageItemList.push_back(std::move(kinds));
    }
    for (const Reader& r : root.At("_stageCustomerList").Items())
        level.stageCustomerList.push_back(r.Ints(0, MaxTemplates));
    level.yogosiPatterns1 = root.At("yogosiPatterns1").Ints(0, 1000);
    level.yogosiPatterns2 = root.At("yogosiPatterns2").Ints(0, 1000);
    level.fildMaterials = root.At("fildMaterials").Materials();
    level.casherMaterials = root.At("casherMaterials").Materials();
    level.groundMaterials = root.At("groundMaterials").Materials();
    return level;
}

}  // namespace game
