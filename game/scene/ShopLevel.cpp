#include "game/scene/ShopLevel.h"

#include <nlohmann/json.hpp>

#include "engine/storage/Resources.h"
#include "game/core/ItemTypeExtension.h"

namespace game {

namespace {

using nlohmann::json;

// Walks the document keeping the path of the entry being read, so a bad value is named exactly.
class Reader {
public:
    Reader(const json& j, std::string path, const std::string& origin)
        : _j(j), _path(std::move(path)), _origin(origin) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw LevelError(_origin + ": " + (_path.empty() ? "the document" : _path) + " " + what);
    }
    Reader At(const char* key) const {
        if (!_j.is_object()) Fail("is not an object");
        auto it = _j.find(key);
        if (it == _j.end()) Child(key).Fail("is missing");
        return Reader(*it, Join(key), _origin);
    }
    bool Has(const char* key) const { return _j.is_object() && _j.contains(key) && !_j.at(key).is_null(); }
    std::vector<Reader> Items() const {
        if (!_j.is_array()) Fail("is not a list");
        std::vector<Reader> items;
        for (std::size_t i = 0; i < _j.size(); ++i)
            items.emplace_back(_j[i], _path + "[" + std::to_string(i) + "]", _origin);
        return items;
    }
    float Number() const {
        if (!_j.is_number()) Fail("is not a number");
        return _j.get<float>();
    }
    int Int() const {
        if (!_j.is_number_integer()) Fail("is not a whole number");
        return _j.get<int>();
    }
    bool Bool() const {
        if (!_j.is_boolean()) Fail("is not true or false");
        return _j.get<bool>();
    }
    std::string Text() const {
        if (!_j.is_string()) Fail("is not a text");
        return _j.get<std::string>();
    }
    engine::Vector3 Vec3() const {
        auto items = Items();
        if (items.size() != 3) Fail("is not a list of 3 numbers");
        return {items[0].Number(), items[1].Number(), items[2].Number()};
    }
    engine::Vector2 Vec2() const {
        auto items = Items();
        if (items.size() != 2) Fail("is not a list of 2 numbers");
        return {items[0].Number(), items[1].Number()};
    }
    engine::Vector4 Color() const {
        auto items = Items();
        if (items.size() != 4) Fail("is not a colour of 4 numbers");
        return {items[0].Number(), items[1].Number(), items[2].Number(), items[3].Number()};
    }
    std::vector<int> Ints() const {
        std::vector<int> out;
        for (const Reader& r : Items()) out.push_back(r.Int());
        return out;
    }
    std::vector<engine::Vector3> Points() const {
        std::vector<engine::Vector3> out;
        for (const Reader& r : Items()) out.push_back(r.Vec3());
        return out;
    }
    std::vector<engine::MaterialRef> Materials() const {
        std::vector<engine::MaterialRef> out;
        for (const Reader& r : Items()) out.push_back(engine::MakeMaterial(r.At("name").Text(), r.At("color").Color()));
        return out;
    }
    const json& Json() const { return _j; }

private:
    Reader Child(const char* key) const { return Reader(_j, Join(key), _origin); }
    std::string Join(const char* key) const { return _path.empty() ? key : _path + "." + key; }

    const json& _j;
    std::string _path;
    const std::string& _origin;
};

}  // namespace

ShopLevel ShopLevel::Load() {
    engine::TextResource r = engine::Resources::LoadText(ResourcePath);
    if (!r.ok) throw LevelError("level " + std::string(ResourcePath) + ": " + r.error);
    return Parse(r.text, r.file.string());
}

ShopLevel ShopLevel::Parse(const std::string& text, const std::string& origin) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw LevelError(origin + " is not valid JSON");
    Reader root(doc, "", origin);
    if (!doc.is_object()) root.Fail("is not an object");

    ShopLevel level;
    level.floorSize = root.At("floor").At("size").Vec2();
    Reader camera = root.At("camera");
    level.cameraFollowOffset = camera.At("followOffset").Vec3();
    level.focusFollowOffset = camera.At("focusOffset").Vec3();
    if (camera.Has("lead")) level.cameraLead = camera.At("lead").Vec3();
    level.orthographicSize = camera.At("orthographicSize").Number();
    level.playerPosition = root.At("player").At("position").Vec3();
    level.cashierPosition = root.At("cashier").At("position").Vec3();
    level.goalPosition = root.At("goal").At("position").Vec3();

    for (const Reader& r : root.At("itemServers").Items()) {
        ItemServer s;
        s.kind = static_cast<ItemType>(r.At("kind").Int());
        if (ItemTypeExtension::GetFieldItemIndex(s.kind) != static_cast<int>(level.itemServers.size()))
            r.At("kind").Fail("must be the field item kind of its position in the list");
        s.position = r.At("position").Vec3();
        level.itemServers.push_back(s);
    }

    for (const Reader& r : root.At("areas").Items()) {
        Area a;
        a.name = r.At("name").Text();
        a.position = r.At("position").Vec3();
        a.size = r.At("size").Vec2();
        a.contributionPoint = r.At("contributionPoint").Vec3();
        a.moneyNum = r.At("moneyNum").Int();
        a.targetPlayerGrade = r.At("targetPlayerGrade").Int();
        a.nextAreas = r.At("nextAreas").Ints();
        if (r.Has("areaNum")) a.areaNum = r.At("areaNum").Int();
        if (r.Has("bed")) a.bed = BedSpot{r.At("bed").At("position").Vec3(), r.At("bed").At("yaw").Number()};
        level.areas.push_back(std::move(a));
    }
    const int areaCount = static_cast<int>(level.areas.size());
    auto areaReaders = root.At("areas").Items();
    for (std::size_t i = 0; i < level.areas.size(); ++i)
        for (int next : level.areas[i].nextAreas)
            if (next < 0 || next >= areaCount) areaReaders[i].At("nextAreas").Fail("names an area that does not exist");

    for (const Reader& r : root.At("assistants").Items()) {
        Assistant a{r.At("itemServer").Int(), r.At("position").Vec3()};
        if (a.itemServer < 0 || a.itemServer >= static_cast<int>(level.itemServers.size()))
            r.At("itemServer").Fail("names an item server that does not exist");
        level.assistants.push_back(a);
    }
    for (const Reader& r : root.At("playerGradeUpAreas").Items())
        level.playerGradeUpAreas.push_back({r.At("grade").Int(), r.At("position").Vec3()});

    level.ladderBottom = root.At("ladder").At("bottom").Vec3();
    level.ladderTop = root.At("ladder").At("top").Vec3();
    level.bridgeFrom = root.At("bridge").At("from").Vec3();
    level.bridgeTo = root.At("bridge").At("to").Vec3();

    Reader waypoints = root.At("waypoints");
    if (!waypoints.Json().is_object()) waypoints.Fail("is not an object");
    for (const auto& [name, value] : waypoints.Json().items())
        level.waypoints.push_back({name, waypoints.At(name.c_str()).Vec3()});
    // The customers' walks are all built from these six.
    for (const char* name : CustomerWaypoints) (void)waypoints.At(name);
    level.vipTutorialStartCount = root.At("vipTutorialStartCount").Int();

    level.customerTemplates = root.At("customerTemplates").Int();
    level.vipCustomerTemplates = root.At("vipCustomerTemplates").Int();
    level.vipRate = root.At("vipRate").Number();
    level.isRecordingBed = root.At("isRecordingBed").Bool();
    for (const Reader& r : root.At("_stageItemList").Items()) {
        std::vector<ItemType> kinds;
        for (int k : r.Ints()) kinds.push_back(static_cast<ItemType>(k));
        level.stageItemList.push_back(std::move(kinds));
    }
    for (const Reader& r : root.At("_stageCustomerList").Items()) level.stageCustomerList.push_back(r.Ints());
    level.yogosiPatterns1 = root.At("yogosiPatterns1").Ints();
    level.yogosiPatterns2 = root.At("yogosiPatterns2").Ints();
    level.fildMaterials = root.At("fildMaterials").Materials();
    level.casherMaterials = root.At("casherMaterials").Materials();
    level.groundMaterials = root.At("groundMaterials").Materials();
    return level;
}

}  // namespace game
