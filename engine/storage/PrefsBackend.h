// Where PlayerPrefs keeps its values: the SQLite store in the game, an in-memory one in some tests.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<std::string, float>;

// Where KeepAside put a text, or why it could not.
struct KeptAside {
    bool ok = false;
    std::string where;  // a file path (or a name, for stores without files)
    std::string error;  // why it could not be kept
};

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual std::optional<PrefValue> Get(const std::string& key) = 0;
    // Returns false when the value could not be made durable (it is still kept in memory).
    virtual bool Set(const std::string& key, const PrefValue& value) = 0;
    virtual bool Delete(const std::string& key) = 0;
    virtual bool DeleteAll() = 0;
    // Makes what changed since the last commit durable in one transaction; the frame loop calls it once at
    // the end of every frame. Pure, so a store that wraps another cannot forget to pass it on (a forgotten
    // commit loses every save without a word).
    virtual bool Commit() = 0;
    virtual bool Flush() = 0;
    // Keeps `text` (the stored value of `key` that could not be read) as a file named after `name` beside the
    // store, before anything can overwrite it. When it cannot be kept, the store stops writing `key` for this
    // run, so the only copy is never lost.
    virtual KeptAside KeepAside(const std::string& key, const std::string& name, const std::string& text) = 0;
};

class MemoryPrefs final : public PrefsBackend {
public:
    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Delete(const std::string& key) override;
    bool DeleteAll() override;
    bool Commit() override { return true; }  // writes at once: nothing waits
    bool Flush() override {
        ++_flushes;
        return true;
    }
    int FlushCount() const { return _flushes; }
    KeptAside KeepAside(const std::string& key, const std::string& name, const std::string& text) override;
    // (name, text) of every KeepAside, in order.
    const std::vector<std::pair<std::string, std::string>>& KeptTexts() const { return _kept; }

private:
    std::map<std::string, PrefValue> _values;
    std::vector<std::pair<std::string, std::string>> _kept;
    int _flushes = 0;
};

}  // namespace engine
