/*
 * Tests detect_usb_devices_under and detect_usb_devices, which search mount roots for directories
 * holding a token file, read that file, resolve the drive's serial through findmnt, udevadm and
 * lsblk, and give one UsbTokenDevice per key. The fixture builds keys in a temporary tree: key()
 * writes the token file, sets the directory's mount source and sets up udevadm output for the
 * device. The tests cover root order and depth, how token fields fill the record, links, which
 * candidates are dropped, and how far the tools are run for each of them.
 */
#include "discovery/usb_detection.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/token_file_text.hpp"
#include "private_mount_roots.hpp"
#include "stand_in_tools.hpp"
#include "temp_tree.hpp"
#include "work_in_child.hpp"

namespace vx {
namespace {

using test::FakeTools;
using test::mount_source;
using test::TempTree;

const std::string plain_token = R"({"masterToken":"T"})";

class DetectUsbDevices : public ::testing::Test {
protected:
    // A key at `directory`: its token file, and a drive named `device` with `serial`.
    void key(const std::string& directory, const std::string& token, const std::string& device,
             const std::string& serial) {
        tree.file(directory + "/vx-master-token.json", token);
        mount_source(tree, directory, "/dev/" + device + "\n");
        tools.udev(device, "DEVNAME=/dev/" + device + "\nID_SERIAL_SHORT=" + serial + "\n");
    }

    std::vector<UsbTokenDevice> detect() const {
        // Each root with the depth searched below it; the root itself is depth 0, so with /media
        // at 2 both /media and /media/user/KEY1 are candidates while /media/user/KEY1/deep is not.
        const std::array<MountRoot, 3> roots = {{
            {media, 2},
            {run_media, 2},
            {mnt, 1},
        }};
        return detect_usb_devices_under(roots);
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> found;
        for (const UsbTokenDevice& device : detect()) found.push_back(device.label);
        return found;
    }

    // Tools run, by name, in order.
    std::vector<std::string> tools_run() const {
        std::vector<std::string> names;
        // The tool name is the text before the first '|'; with no '|' find gives npos and substr
        // keeps the whole call.
        for (const std::string& call : tools.calls()) names.push_back(call.substr(0, call.find('|')));
        return names;
    }

    TempTree tree;
    FakeTools tools;
    // These paths are built from tree, so tree must stay declared above them: members are set up
    // in declaration order.
    std::string media = tree.path("media");
    std::string run_media = tree.path("run/media");
    std::string mnt = tree.path("mnt");
};

TEST_F(DetectUsbDevices, NoRootGivesAnEmptyList) {
    EXPECT_TRUE(detect().empty());
    EXPECT_TRUE(tools.calls().empty());
}

TEST_F(DetectUsbDevices, RootsInOrderEachToItsDepth) {
    key("mnt/usb", plain_token, "sdd1", "D");
    key("mnt/usb/sub", plain_token, "sde1", "E");                   // two below /mnt: too deep
    key("run/media/alice/STICK", plain_token, "sdc1", "C");
    key("media/user/KEY1/deep", plain_token, "sdf1", "F");          // three below /media: too deep
    key("media/user/KEY1", plain_token, "sdb1", "B");
    key("media", plain_token, "sda1", "A");
    // Roots come in the order given and, within a root, the root itself comes before what lies
    // below it, whatever the order the keys were made in; each label is the last name in the key's
    // path.
    const std::vector<std::string> expected = {"media", "KEY1", "STICK", "usb"};
    EXPECT_EQ(labels(), expected);
}

TEST_F(DetectUsbDevices, RecordTakesTheTokenFileFields) {
    struct Case {
        std::string token;
        UsbTokenDevice expected;
    };
    // The fields are label, device name, master token, USB serial, email, company name. A missing
    // or null deviceName becomes "USB Key", an empty one stays empty, the token keeps its spaces,
    // and "ser" comes back as "SER". The array form is read by position: device name, token,
    // email, company.
    const std::vector<Case> cases = {
        {plain_token, {"k", "USB Key", "T", "SER", std::nullopt, std::nullopt}},
        {R"({"deviceName":null,"masterToken":"T"})", {"k", "USB Key", "T", "SER", std::nullopt, std::nullopt}},
        {R"({"deviceName":"","masterToken":""})", {"k", "", "", "SER", std::nullopt, std::nullopt}},
        {R"({"companyName":"Co","email":"a@b","masterToken":" t ","deviceName":"Офис"})",
         {"k", "Офис", " t ", "SER", "a@b", "Co"}},
        {R"([null,"T","e",null])", {"k", "USB Key", "T", "SER", "e", std::nullopt}},
    };
    for (const Case& c : cases) {
        key("mnt/k", c.token, "sdb1", "ser");
        EXPECT_EQ(detect(), std::vector<UsbTokenDevice>{c.expected}) << c.token;
    }
}

TEST_F(DetectUsbDevices, KeyReachedThroughALinkGivesTwoRecords) {
    key("media/KEY", R"({"masterToken":"T1"})", "sdb1", "S1");
    tree.link(tree.path("media/KEY"), "media/alias");
    auto found = detect();
    ASSERT_EQ(found.size(), 2u);
    // The listing order under /media is not fixed, hence the sort; the second path to the same
    // drive is not dropped as a duplicate.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.label < b.label; });
    EXPECT_EQ(found[0].label, "KEY");
    EXPECT_EQ(found[1].label, "alias");
    for (const UsbTokenDevice& device : found) {
        EXPECT_EQ(device.usb_serial, "S1");
        EXPECT_EQ(device.master_token, "T1");
    }
}

TEST_F(DetectUsbDevices, DroppedCandidatesLeaveTheOthersInOrder) {
    // Under /mnt the candidates come in listing order; only "good*" survive.
    key("mnt/good1", plain_token, "sdb1", "S1");
    key("mnt/bad-json", R"({"masterToken":1})", "sdc1", "S2");
    key("mnt/bad-utf8", "{\"masterToken\":\"\xff\"}", "sdd1", "S3");
    key("mnt/too-large", "{\"masterToken\":\"" + std::string(MAX_TOKEN_FILE_BYTES, 'x') + "\"}", "sde1", "S4");
    key("mnt/no-serial", plain_token, "sdf1", "-");
    key("mnt/good2", plain_token, "sdg1", "S7");
    key(std::string("mnt/name-\xff"), plain_token, "sdh1", "S8");  // path not valid UTF-8
    tree.fifo("mnt/fifo/vx-master-token.json");
    tree.dir("mnt/dir/vx-master-token.json");
    tree.dir("mnt/empty");

    std::vector<std::string> expected;
    // The expected labels follow the same directory_iterator order, since the listing order of
    // /mnt is not fixed.
    for (const auto& entry : std::filesystem::directory_iterator(mnt)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("good")) expected.push_back(name);
    }
    EXPECT_EQ(labels(), expected);
    // Tools ran only for the candidates whose token file parsed and whose path is UTF-8.
    const auto run = tools_run();
    // findmnt ran for good1, no-serial and good2 only; the "-" serial of no-serial normalises to
    // nothing, so that key alone went on to lsblk, which had no output for it.
    EXPECT_EQ(std::count(run.begin(), run.end(), "findmnt"), 3);
    EXPECT_EQ(std::count(run.begin(), run.end(), "lsblk"), 1);  // the key with no serial
}

TEST_F(DetectUsbDevices, PathNotValidUtf8AboveTheKeyGivesNoRecord) {
    key(std::string("media/\xc3\x28/KEY"), plain_token, "sdb1", "S1");
    // Invalid UTF-8 in a directory above the key drops it as well, before any tool runs.
    EXPECT_TRUE(detect().empty());
    EXPECT_TRUE(tools.calls().empty());
}

TEST_F(DetectUsbDevices, OnlyTheFirstTokenFileInListingOrderCounts) {
    const std::string key_dir = tree.dir("mnt/key");
    mount_source(tree, "mnt/key", "/dev/sdb1");
    tools.udev("sdb1", "ID_SERIAL_SHORT=S1");
    // Both names count as token files; which comes first depends on the listing, so the test works
    // it out at run time.
    const std::string a = tree.file("mnt/key/vx-master-token-a.json", "");
    const std::string b = tree.file("mnt/key/vx-master-token-b.json", "");
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator(key_dir)) {
        const std::string path = entry.path().string();
        if (first.empty() && (path == a || path == b)) first = path;
    }
    const std::string second = first == a ? b : a;

    tree.file(first.substr(tree.root().size() + 1), "not json");
    tree.file(second.substr(tree.root().size() + 1), plain_token);
    // The first file fails to parse and the good second one is not tried, so the key gives no
    // record.
    EXPECT_TRUE(detect().empty());

    tree.file(first.substr(tree.root().size() + 1), plain_token);
    tree.file(second.substr(tree.root().size() + 1), "not json");
    EXPECT_EQ(detect().size(), 1u);
}

TEST_F(DetectUsbDevices, UnlistableKeyDirectoryIsDropped) {
    key("mnt/open", plain_token, "sdb1", "S1");
    key("mnt/closed", plain_token, "sdc1", "S2");
    // 0311 leaves the owner execute but not read, so the directory can be entered but not listed.
    ASSERT_EQ(::chmod(tree.path("mnt/closed").c_str(), 0311), 0);
    const auto found = test::run_where_permissions_apply([&] { return labels(); });
    ::chmod(tree.path("mnt/closed").c_str(), 0755);
    // The rights are already restored here, so the directory is listable again whether the test
    // skips, passes or fails.
    if (!found) GTEST_SKIP() << "running as root, and the rights of another user cannot be taken here";
    EXPECT_EQ(*found, std::vector<std::string>{"open"});
}

TEST_F(DetectUsbDevices, MissingToolsLoseOnlyWhatTheyWouldGive) {
    key("mnt/udev", plain_token, "sdb1", "S1");
    tree.file("mnt/lsblk/vx-master-token.json", plain_token);
    mount_source(tree, "mnt/lsblk", "/dev/sdc1");
    // No udevadm output is set up for sdc1, so only lsblk's UUID can give this key a serial.
    tools.lsblk("sdc1", " \n UUID-1");
    EXPECT_EQ(detect().size(), 2u);
    tools.remove("lsblk");
    EXPECT_EQ(labels(), std::vector<std::string>{"udev"});
    // Without findmnt no mount source is found, so every key is lost.
    tools.remove("findmnt");
    EXPECT_TRUE(detect().empty());
}

// The same search over the real /media, /run/media and /mnt, run in a child with its own mount
// roots; each record is compared as label, device name from the token file and serial, joined by
// '|'.
TEST(DetectUsbDevicesOnTheMountRoots, EachRootToItsDepthInOrder) {
    struct Key {
        const char* directory;
        const char* device;  // its serial is the name in capitals
        bool found;
    };
    // One directory a level, so that the listing order plays no part.
    const std::vector<Key> keys = {
        {"/mnt/usb/deep", "sdk1", false},
        {"/mnt/usb", "sdj1", true},
        {"/mnt", "sdi1", true},
        {"/run/media/bob/STICK/deep", "sdh1", false},
        {"/run/media/bob/STICK", "sdg1", true},
        {"/run/media/bob", "sdf1", true},
        {"/run/media", "sde1", true},
        {"/media/alice/KEY/deep", "sdd1", false},
        {"/media/alice/KEY", "sdc1", true},
        {"/media/alice", "sdb1", true},
        {"/media", "sda1", true},
    };
    const FakeTools tools;
    std::vector<std::string> expected;
    for (const Key& key : keys) {
        std::string serial = key.device;
        for (char& c : serial) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tools.udev(key.device, std::string("ID_SERIAL_SHORT=") + key.device + "\n");
        const std::string path = key.directory;
        // keys runs from the last root and its deepest level upwards, so inserting each found key
        // at the front gives /media first, then /run/media, then /mnt, shallow before deep.
        if (key.found) expected.insert(expected.begin(), path.substr(path.rfind('/') + 1) + "|" + key.device + "|" + serial);
    }
    const auto outcome = test::lines_from_child(test::enter_private_mount_roots, [&] {
        for (const Key& key : keys) {
            std::filesystem::create_directories(key.directory);
            std::ofstream(std::string(key.directory) + "/vx-master-token.json")
                << R"({"deviceName":")" << key.device << R"(","masterToken":"T"})";
            std::ofstream(std::string(key.directory) + "/.vx-source") << "/dev/" << key.device << "\n";
        }
        std::vector<std::string> found;
        for (const UsbTokenDevice& device : detect_usb_devices()) {
            found.push_back(device.label + "|" + device.device_name + "|" + device.usb_serial);
        }
        return found;
    });
    // lines_from_child gives an error in place of the lines when the private mount roots cannot be
    // set up.
    if (!outcome) {
        GTEST_SKIP() << "no private mount namespace with its own /media, /run/media and /mnt here: " << outcome.error();
    }
    EXPECT_EQ(*outcome, expected);
}

}  // namespace
}  // namespace vx
