/*
 * Tests ImageStore::sweep on a fresh temporary folder filled with files of chosen sizes and ages.
 * SetUp makes the folder with mkdtemp and TearDown removes it with everything left in it. put
 * writes a file and backdates its modification time, and left lists the names that remain, so each
 * sweep's count and survivors can be checked.
 */
#include "image_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace velloria::gateway {
namespace {

namespace fs = std::filesystem;

class ImageStoreSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velloria-images-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer, which
        // then holds the created path.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // A file of `bytes` bytes last written `age` ago.
    void put(const std::string &name, std::size_t bytes, std::chrono::hours age) const
    {
        std::ofstream(folder / name, std::ios::binary) << std::string(bytes, 'x');
        // The age is subtracted on the filesystem's own clock, which is the clock last_write_time
        // stores.
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - age);
    }
    std::set<std::string> left() const
    {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static std::string picture(char c) { return std::string(32, c) + ".png"; }

    fs::path folder;
};

TEST_F(ImageStoreSweep, DeletesOldPicturesThenTheOldestWhileOverTheSize)
{
    using std::chrono::hours;
    put(picture('a'), 100, hours(200)); // past the age
    put(picture('b'), 100, hours(50));
    put(picture('c'), 100, hours(40));
    put(picture('d'), 100, hours(1));
    put("." + picture('e') + ".part", 10, hours(300)); // left half-written long ago
    put("." + picture('f') + ".part", 10, hours(0));   // being written now
    put("notes.txt", 10, hours(900));                  // not the gateway's
    const ImageStore store(folder.string());
    // With a 168-hour limit, a (200 h) and the stale .part of e (300 h) go by age. b, c and d
    // still total 300 bytes against a budget of 250, so the oldest, b, goes too, leaving 200:
    // three deletions. notes.txt is older than all of them but is kept, as is the fresh .part of
    // f.
    EXPECT_EQ(store.sweep(hours(168), 250), 3u);
    EXPECT_EQ(left(), (std::set<std::string>{picture('c'), picture('d'), "." + picture('f') + ".part", "notes.txt"}));
    // Nothing is over either limit now, so a repeat sweep deletes none.
    EXPECT_EQ(store.sweep(hours(168), 250), 0u);
    // A 2-hour limit takes c (40 h) and leaves d (1 h). The 1000-byte budget removes nothing more.
    EXPECT_EQ(store.sweep(hours(2), 1000), 1u);
    EXPECT_EQ(left().count(picture('d')), 1u);
}

} // namespace
} // namespace velloria::gateway
