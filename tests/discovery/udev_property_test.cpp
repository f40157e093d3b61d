/*
 * Tests read_udev_property, which runs udevadm for a device and gives one property's normalised
 * value, and find_udev_property, which does the line matching on text alone. The expected values
 * show the normalising: letters become capitals, '/' and ':' become '-', a leading separator is
 * dropped, and a value left empty falls through to a later line of the same name.
 */
#include "discovery/udev_property.hpp"
#include "discovery/udev_property_lines.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stand_in_tools.hpp"

namespace vx {
namespace {

using test::FakeTools;

const std::string four_lines =
    "DEVNAME=/dev/sdb1\n"
    "ID_SERIAL=Flash_Disk_8E1F23A0-0:0\r\n"
    "ID_SERIAL_SHORT=\n"
    "ID_SERIAL_SHORT=8e1f23a0\n";

TEST(ReadUdevProperty, FourLineExample) {
    const FakeTools tools;
    tools.udev("sdb1", four_lines);
    struct Case {
        const char* property;
        std::optional<std::string> expected;
    };
    // Names match exactly and case-sensitively up to the '=', so "id_serial" and "ID_SERIAL_SHOR"
    // find nothing; underscores inside a value are kept.
    const std::vector<Case> cases = {
        {"ID_SERIAL_SHORT", "8E1F23A0"},  // the first, empty line is skipped
        {"ID_SERIAL", "FLASH_DISK_8E1F23A0-0-0"},
        {"id_serial", std::nullopt},
        {"ID_SERIAL_SHOR", std::nullopt},
        {"DEVNAME", "DEV-SDB1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_udev_property("/dev/sdb1", c.property), c.expected) << c.property;
    }
    const std::vector<std::string> calls = tools.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "udevadm|info|--query=property|--name|/dev/sdb1");
}

TEST(ReadUdevProperty, LinesThatDoNotGiveAValue) {
    const FakeTools tools;
    struct Case {
        const char* what;
        std::string output;
        int exit_code;
        std::optional<std::string> expected;
    };
    // The whole output is judged: a non-zero exit or invalid UTF-8 on any line gives nothing, and
    // only a line feed ends a line, so after "A=1\r" the name is not at a line's start.
    const std::vector<Case> cases = {
        {"name not at the line's start", "A=1\n ID_SERIAL=AB\nE: ID_SERIAL=CD", 0, std::nullopt},
        {"every value empty after normalising", "ID_SERIAL=-\nID_SERIAL=   \nID_SERIAL=Ключ\nID_SERIAL=", 0, std::nullopt},
        {"a later usable line still counts", "ID_SERIAL=--\nID_SERIAL=ok", 0, "OK"},
        {"the last line ends at the end of the text", "A=1\nID_SERIAL=last", 0, "LAST"},
        {"lines only broken at line feeds", "A=1\rID_SERIAL=x", 0, std::nullopt},
        {"non-zero exit even with property lines", "ID_SERIAL=AB12", 1, std::nullopt},
        {"invalid UTF-8 anywhere in the output", "ID_SERIAL=AB12\nX=\xc3", 0, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case gets its own device name, so the output and exit code set up for one case
        // never answer another.
        const std::string name = "dev" + std::to_string(i);
        tools.udev(name, cases[i].output, cases[i].exit_code);
        EXPECT_EQ(read_udev_property("/dev/" + name, "ID_SERIAL"), cases[i].expected) << cases[i].what;
    }
    EXPECT_EQ(read_udev_property("/dev/unknown", "ID_SERIAL"), std::nullopt);
}

// The line matching on its own, with texts no trimmed tool output can be.
TEST(FindUdevProperty, TextsOutsideWhatTheToolGives) {
    struct Case {
        std::string lines;
        std::string property;
        std::optional<std::string> expected;
    };
    // An empty property name matches a line that starts with '='; leading empty lines are skipped
    // like any other line.
    const std::vector<Case> cases = {
        {"", "ID_SERIAL", std::nullopt},
        {"\n\nID_SERIAL=ab\n", "ID_SERIAL", "AB"},
        {"ID_SERIAL=ab\r", "ID_SERIAL", "AB"},  // a last line's carriage return is white space to the serial
        {"=ab\nX=cd", "", "AB"},
        {"ID_SERIAL=\r\nID_SERIAL=\xc3", "ID_SERIAL", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_udev_property(c.lines, c.property), c.expected) << testing::PrintToString(c.lines);
    }
}

TEST(ReadUdevProperty, WithoutUdevadmGivesNothing) {
    // Only findmnt and lsblk are available, so udevadm cannot run and the output set up for sdb1
    // is never read.
    const FakeTools tools({"findmnt", "lsblk"});
    tools.udev("sdb1", four_lines);
    EXPECT_EQ(read_udev_property("/dev/sdb1", "ID_SERIAL"), std::nullopt);
}

}  // namespace
}  // namespace vx
