/*
 * Finds mounted USB keys that carry a token file. The mount roots are walked into one list of
 * candidate directories, and each candidate is examined: find the token file, read it, parse it,
 * then resolve the mount's serial. A failure at any step drops that candidate silently. Results
 * keep candidate order.
 */
#include "discovery/usb_detection.hpp"

#include <optional>
#include <string>
#include <unordered_set>

#include "common/utf8.hpp"
#include "discovery/token_file.hpp"
#include "discovery/token_file_search.hpp"
#include "discovery/token_file_text.hpp"
#include "discovery/usb_serial.hpp"

namespace vx {
namespace {

std::string last_component(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The part after the last slash, or the whole path when there is none. A trailing slash also
    // gives the whole path: "/media/KEY" gives "KEY", "/media/KEY/" stays as is.
    return name.empty() ? path : name;
}

std::optional<UsbTokenDevice> examine_candidate(const std::string& directory) {
    const auto token_path = find_token_file(directory);
    if (!token_path) return std::nullopt;
    // Only the first matching file counts, even when it cannot be used.
    const auto text = read_token_file_text(*token_path);
    if (!text) return std::nullopt;
    auto parsed = parse_usb_token_file(*text);
    if (!parsed) return std::nullopt;
    // The label is cut from this path at an ASCII slash, so checking the path here makes the label
    // valid UTF-8 too.
    if (!is_valid_utf8(directory)) return std::nullopt;
    auto serial = resolve_usb_serial(directory);
    if (!serial) return std::nullopt;

    UsbTokenFile& file = parsed.value();
    return UsbTokenDevice{
        .label = last_component(directory),
        .device_name = file.deviceName ? std::move(*file.deviceName) : std::string(DEFAULT_DEVICE_NAME),
        .master_token = std::move(file.masterToken),
        .usb_serial = std::move(*serial),
        .email = std::move(file.email),
        .company_name = std::move(file.companyName),
    };
}

}  // namespace

std::vector<UsbTokenDevice> detect_usb_devices_under(std::span<const MountRoot> roots) {
    std::vector<std::string> candidates;
    std::unordered_set<std::string> seen;
    // One seen set spans all roots, so a path reached from two roots becomes a candidate only
    // once.
    for (const MountRoot& root : roots) {
        collect_mount_candidates(std::string(root.path), root.max_depth, 0, candidates, seen);
    }
    std::vector<UsbTokenDevice> devices;
    for (const std::string& candidate : candidates) {
        if (auto device = examine_candidate(candidate)) devices.push_back(std::move(*device));
    }
    return devices;
}

std::vector<UsbTokenDevice> detect_usb_devices() { return detect_usb_devices_under(MOUNT_ROOTS); }

}  // namespace vx
