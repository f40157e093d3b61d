#pragma once
// Environment variables of this process set for an object's lifetime.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::string& value);
    // Each entry "NAME=value".
    explicit ScopedEnv(const std::vector<std::string>& entries);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Gives each variable back the value it had, or takes it away again.
    ~ScopedEnv();

private:
    void set(const std::string& name, const std::string& value);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vx::test
