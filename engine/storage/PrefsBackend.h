// Where PlayerPrefs keeps its values: the SQLite store in the game, an in-memory one in some tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<std::string, float>;

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual std::optional<PrefValue> Get(const std::string& key) = 0;
    // Returns false when the value could not be made durable (it is still kept in memory).
    virtual bool Set(const std::string& key, const PrefValue& value) = 0;
    virtual bool Delete(const std::string& key) = 0;
    virtual bool DeleteAll() = 0;
    virtual bool Flush() = 0;
};

class MemoryPrefs final : public PrefsBackend {
public:
    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Delete(const std::string& key) override;
    bool DeleteAll() override;
    bool Flush() override {
        ++_flushes;
        return true;
    }
    int FlushCount() const { return _flushes; }

private:
    std::map<std::string, PrefValue> _values;
    int _flushes = 0;
};

}  // namespace engine
