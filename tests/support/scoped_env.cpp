/*
 * Sets environment variables for the object's lifetime: before each is set, its previous value or
 * its absence is saved, and the destructor restores the saved states newest first.
 */
#include "scoped_env.hpp"

#include <cstdlib>
#include <stdexcept>

namespace vx::test {

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) { set(name, value); }

ScopedEnv::ScopedEnv(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const auto equals = entry.find('=');
        // Only the first '=' splits, so "A=b=c" sets A to "b=c".
        if (equals == std::string::npos) throw std::invalid_argument("not NAME=value: " + entry);
        set(entry.substr(0, equals), entry.substr(equals + 1));
    }
}

void ScopedEnv::set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    // Newest first, so a name set twice ends as it was before the first set: X unset, then set to
    // 1, then to 2, saves (X, none) and (X, "1"); the loop sets X to 1 and then unsets it.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
}

}  // namespace vx::test
