// What pennant-analyze asks of the system for its outputs, on real files: a
// file made only where none is, settled with the user's mode, and names
// that lead to one file known as one.
#include "CairoFile.h"
#include "TestFiles.h"
#include "ToolHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

class ToolHost : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.empty()); }
    const TemporaryFolder made{"pennant-host"};
    const std::string folder = made.Path();
};

TEST_F(ToolHost, AFileIsMadeNewOnlyWhereNoneIs)
{
    const std::string mine = folder + "/mine";
    ASSERT_TRUE(WriteFileBytes(mine, {'m'}));
    bool taken = false;
    std::string why;
    EXPECT_FALSE(tool_host::CreateNew(mine, &taken, &why));
    EXPECT_TRUE(taken) << why;
    EXPECT_EQ(FileBytes(mine), std::vector<unsigned char>{'m'}) << "a file there is never touched";
    EXPECT_FALSE(tool_host::CreateNew(folder + "/none/new", &taken, &why));
    EXPECT_FALSE(taken);
    EXPECT_EQ(why, "No such file or directory");
}

TEST_F(ToolHost, ASettledFileHasTheModeTheUmaskGives)
{
    // A umask that takes the owner's write away as well: the file is still
    // written, and settled with what the umask leaves.
    const mode_t before = umask(0222);
    const std::string made = folder + "/made";
    bool taken = false;
    std::string why;
    ASSERT_TRUE(tool_host::CreateNew(made, &taken, &why)) << why;
    struct stat status = {};
    ASSERT_EQ(stat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "its writer can open it";
    EXPECT_TRUE(WriteFileBytes(made, {1, 2}));
    EXPECT_TRUE(tool_host::Settle(made, &why)) << why;
    ASSERT_EQ(stat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    umask(before);
}

TEST_F(ToolHost, NamesThatLeadToOneFileHaveOneIdentity)
{
    const std::string file = folder + "/rec.pcm", hard = folder + "/hard", soft = folder + "/soft";
    const std::string other = folder + "/other";
    ASSERT_TRUE(WriteFileBytes(file, {0, 0}) && WriteFileBytes(other, {0, 0}));
    ASSERT_EQ(link(file.c_str(), hard.c_str()), 0);
    ASSERT_EQ(symlink("rec.pcm", soft.c_str()), 0);
    std::string identity, same, different;
    ASSERT_TRUE(tool_host::FileIdentity(file, &identity));
    for (const std::string& name : {hard, soft}) {
        ASSERT_TRUE(tool_host::FileIdentity(name, &same)) << name;
        EXPECT_EQ(same, identity) << name;
    }
    ASSERT_TRUE(tool_host::FileIdentity(other, &different));
    EXPECT_NE(different, identity);
    EXPECT_FALSE(tool_host::FileIdentity(folder + "/none", &same));
}

TEST(CairoFile, AFailureIsToldByTheCallThatFailedOrByCairosOwnWords)
{
    const TemporaryFolder made{"pennant-cairo"};
    std::string why;
    CairoFile drawn;
    ASSERT_TRUE(drawn.Open(made.Path() + "/a.png", &why)) << why;
    EXPECT_FALSE(drawn.Close(CAIRO_STATUS_INVALID_STRING, CAIRO_STATUS_SUCCESS, &why));
    EXPECT_EQ(why, std::string("cairo: ") + cairo_status_to_string(CAIRO_STATUS_INVALID_STRING));
    // A device that takes nothing: the system's reason of the write.
    CairoFile full;
    ASSERT_TRUE(full.Open("/dev/full", &why)) << why;
    const unsigned char page[8192] = {};
    EXPECT_EQ(CairoFile::Write(&full, page, sizeof page), CAIRO_STATUS_WRITE_ERROR);
    EXPECT_FALSE(full.Close(CAIRO_STATUS_WRITE_ERROR, CAIRO_STATUS_WRITE_ERROR, &why));
    EXPECT_EQ(why, "No space left on device");
}

} // namespace
