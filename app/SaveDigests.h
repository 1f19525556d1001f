// A store that tells, on standard output, each progress record it is about to commit: "save <game s> <digest>".
// The kill test reads these lines to know which records a killed game may have left behind.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Hash.h"
#include "engine/storage/PrefsBackend.h"
#include "engine/time/Time.h"

namespace linendash {

// FNV-1a, 64 bits: the same text always gives the same digest, in the game and in the test that checks it.
inline std::uint64_t TextDigest(const std::string& text) {
    return engine::Fnv1a64(text.data(), text.size());
}

class SaveDigests final : public engine::PrefsBackend {
public:
    SaveDigests(std::unique_ptr<engine::PrefsBackend> inner, std::string key)
        : _inner(std::move(inner)), _key(std::move(key)) {}
    std::optional<engine::PrefValue> Get(const std::string& key) override { return _inner->Get(key); }
    bool Set(const std::string& key, const engine::PrefValue& value) override {
        // Told before the commit: a kill between the two leaves the record told one line earlier.
        if (key == _key)
            if (const auto* text = std::get_if<std::string>(&value)) {
                const double now = engine::EngineContext::Current() ? engine::Time::timeAsDouble() : 0.0;
                std::printf("save %.3f %016" PRIx64 "\n", now, TextDigest(*text));
                std::fflush(stdout);
            }
        return _inner->Set(key, value);
    }
    bool Delete(const std::string& key) override { return _inner->Delete(key); }
    bool DeleteAll() override { return _inner->DeleteAll(); }
    bool Commit() override { return _inner->Commit(); }
    bool Flush() override { return _inner->Flush(); }
    engine::KeptAside KeepAside(const std::string& key, const std::string& name, const std::string& text) override {
        return _inner->KeepAside(key, name, text);
    }

private:
    std::unique_ptr<engine::PrefsBackend> _inner;
    std::string _key;
};

}  // namespace linendash
