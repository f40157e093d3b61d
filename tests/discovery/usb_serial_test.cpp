/*
 * Tests resolve_usb_serial on a key directory: findmnt gives the mount source, udevadm is asked
 * for ID_SERIAL_SHORT and then ID_SERIAL, and lsblk for SERIAL,UUID comes last. The first source
 * giving a usable normalised value ends the search, and tools_run checks that later tools were
 * then not run.
 */
#include "discovery/usb_serial.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stand_in_tools.hpp"
#include "temp_tree.hpp"

namespace vx {
namespace {

using test::FakeTools;
using test::mount_source;
using test::TempTree;

class ResolveUsbSerial : public ::testing::Test {
protected:
    TempTree tree;
    std::string key = tree.dir("media/key");
};

TEST_F(ResolveUsbSerial, SourcesInOrderStoppingAtTheFirstValue) {
    struct Case {
        const char* what;
        std::optional<std::string> udev;
        std::optional<std::string> lsblk;
        std::optional<std::string> expected;
        std::vector<std::string> tools_run;
    };
    // lsblk's output is taken piece by piece: the dash and the non-ASCII word give nothing,
    // "ab:12" gives "AB-12" and "cd" is never reached; invalid UTF-8 in the output gives nothing
    // at all.
    const std::vector<Case> cases = {
        {"short serial first", "ID_SERIAL=long\nID_SERIAL_SHORT=short", "LS", "SHORT", {"findmnt", "udevadm"}},
        {"then the long serial", "ID_SERIAL=Flash Disk", "LS", "FLASH-DISK", {"findmnt", "udevadm", "udevadm"}},
        {"then lsblk's first usable piece", "DEVNAME=/dev/sdb1", "  -  Ключ\n\u00a0 ab:12 cd", "AB-12",
         {"findmnt", "udevadm", "udevadm", "lsblk"}},
        {"lsblk without serial gives the UUID", std::nullopt, "\n 1234-ABCD\n", "1234-ABCD",
         {"findmnt", "udevadm", "udevadm", "lsblk"}},
        {"nothing usable anywhere", "ID_SERIAL=-", " - \u3000 -- ", std::nullopt,
         {"findmnt", "udevadm", "udevadm", "lsblk"}},
        {"lsblk prints garbage", std::nullopt, "AB\xff", std::nullopt, {"findmnt", "udevadm", "udevadm", "lsblk"}},
    };
    for (const Case& c : cases) {
        // New tools per case, so calls() holds only this case's runs.
        const FakeTools tools;
        mount_source(tree, "media", "/dev/sdb1\n");
        if (c.udev) tools.udev("sdb1", *c.udev);
        if (c.lsblk) tools.lsblk("sdb1", *c.lsblk);
        EXPECT_EQ(resolve_usb_serial(key), c.expected) << c.what;
        std::vector<std::string> run;
        for (const std::string& call : tools.calls()) run.push_back(call.substr(0, call.find('|')));
        EXPECT_EQ(run, c.tools_run) << c.what;
    }
}

TEST_F(ResolveUsbSerial, PassesThePathAndTheSourceUnchanged) {
    const std::string odd = tree.dir("media/my key $HOME *");
    const FakeTools tools;
    mount_source(tree, "media", "  /dev/disk/by-label/A B\n");
    tools.lsblk("A B", "SER1");
    EXPECT_EQ(resolve_usb_serial(odd), "SER1");
    // The source loses its outer white space but keeps its inner space, the odd path reaches
    // findmnt as one unchanged argument, and lsblk gets "--" before the device; both udevadm
    // queries run because no udevadm output was set up.
    const std::vector<std::string> expected = {
        "findmnt|-n|-o|SOURCE|--target|" + odd,
        "udevadm|info|--query=property|--name|/dev/disk/by-label/A B",
        "udevadm|info|--query=property|--name|/dev/disk/by-label/A B",
        "lsblk|-n|-o|SERIAL,UUID|--|/dev/disk/by-label/A B",
    };
    EXPECT_EQ(tools.calls(), expected);
}

TEST_F(ResolveUsbSerial, SourceThatLooksLikeAnOptionIsStillTheDevice) {
    // Read as an option, it would make lsblk list every drive and give another drive's serial.
    for (const std::string source : {"-n", "--all"}) {
        const FakeTools tools;
        mount_source(tree, "media", source);
        tools.lsblk("all", "INTERNAL-DISK");
        tools.lsblk(source, "KEY-SERIAL");
        EXPECT_EQ(resolve_usb_serial(key), "KEY-SERIAL") << source;
    }
}

TEST_F(ResolveUsbSerial, MissingToolsOrMountSource) {
    {
        const FakeTools no_findmnt({"udevadm", "lsblk"});
        mount_source(tree, "media", "/dev/sdb1");
        no_findmnt.udev("sdb1", "ID_SERIAL_SHORT=X1");
        // Without findmnt there is no device to ask, so udevadm's serial is never reached.
        EXPECT_EQ(resolve_usb_serial(key), std::nullopt);
    }
    {
        const FakeTools no_lsblk({"findmnt", "udevadm"});
        // No mount_source call here: the one made on tree in the block above still gives
        // /dev/sdb1.
        no_lsblk.udev("sdb1", "ID_SERIAL_SHORT=X1");
        EXPECT_EQ(resolve_usb_serial(key), "X1");
        no_lsblk.udev("sdb1", "DEVNAME=/dev/sdb1");
        EXPECT_EQ(resolve_usb_serial(key), std::nullopt);
    }
    {
        const FakeTools tools;
        tools.udev("sdb1", "ID_SERIAL_SHORT=X1");
        // A blank source, or one that is not valid UTF-8, gives nothing even though udevadm has a
        // serial for sdb1.
        for (const std::string& source : {std::string(" \n "), std::string("/dev/sdb1\xff")}) {
            mount_source(tree, "media", source);
            EXPECT_EQ(resolve_usb_serial(key), std::nullopt) << testing::PrintToString(source);
        }
    }
}

}  // namespace
}  // namespace vx
