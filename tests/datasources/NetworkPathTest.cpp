/*
 * Checks how a path is judged to lie on a network file system. One table feeds file system magic
 * numbers to the name lookup, where an empty name stands for a local type. A second table runs the
 * path check against an invented layout, handed in as a probe callback, so no share has to be
 * mounted. The last tests use the real probe on a temporary folder, and a probe that has no answer
 * for any path.
 */
#include "datasources/NetworkPath.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TMagicCase
{
  std::uint64_t Magic;
  const char* Name; // empty: not a network file system
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TMagicCase& aCase, std::ostream* aStream)
{
  *aStream << "magic 0x" << std::hex << aCase.Magic << std::dec;
}

class NetworkFileSystemNameTest : public ::testing::TestWithParam<TMagicCase>
{
};

TEST_P(NetworkFileSystemNameTest, MapsMagicNumber)
{
  // QString treats null and empty as equal, so the lookup may return either for a local type.
  EXPECT_EQ(NetworkFileSystemName(GetParam().Magic), QString::fromLatin1(GetParam().Name));
}

// Two different numbers give "AFS", so a name does not lead back to a single number. Zero has to
// come out as local too.
INSTANTIATE_TEST_SUITE_P(Table, NetworkFileSystemNameTest,
                         ::testing::Values(TMagicCase{0x6969, "NFS"}, TMagicCase{0x517B, "SMB"},
                                           TMagicCase{0xFF534D42, "CIFS"}, TMagicCase{0xFE534D42, "SMB2"},
                                           TMagicCase{0x564C, "NCP"}, TMagicCase{0x5346414F, "AFS"},
                                           TMagicCase{0x6B414653, "AFS"}, TMagicCase{0x73757245, "Coda"},
                                           TMagicCase{0x01021997, "9P"}, TMagicCase{0x00C36400, "Ceph"},
                                           TMagicCase{0x0BD00BD0, "Lustre"},
                                           // local file systems
                                           TMagicCase{0xEF53, ""},     // ext2/3/4
                                           TMagicCase{0x01021994, ""}, // tmpfs
                                           TMagicCase{0x9123683E, ""}, // btrfs
                                           TMagicCase{0x58465342, ""}, // xfs
                                           TMagicCase{0x794C7630, ""}, // overlay
                                           TMagicCase{0x65735546, ""}, // fuse: says nothing about the network
                                           TMagicCase{0, ""}));

// A file system layout made of mount points and their types; every other path under a mount
// point exists only when listed.
struct TProbeCase
{
  const char* Path;
  bool Network;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TProbeCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Path != nullptr ? aCase.Path : "(none)"));
}

class NetworkPathProbeTest : public ::testing::TestWithParam<TProbeCase>
{
};

TEST_P(NetworkPathProbeTest, JudgesByNearestExistingFolder)
{
  // The missing parents matter: /home/user is not listed, so /home/user/missing/contacts.csv is
  // judged by /home (0xEF53, local), while /mnt/share/not-yet/here/contacts.xlsx climbs to
  // /mnt/share (0xFF534D42, CIFS).
  const QHash<QString, std::uint64_t> existing = {
      {QStringLiteral("/"), 0xEF53},
      {QStringLiteral("/home"), 0xEF53},
      {QStringLiteral("/home/user/contacts.csv"), 0xEF53},
      {QStringLiteral("/mnt/share"), 0xFF534D42},
      {QStringLiteral("/mnt/share/export"), 0xFF534D42},
      {QStringLiteral("/net/office"), 0x6969},
  };
  const TFileSystemTypeProbe probe = [&existing](const QString& aPath) -> std::optional<std::uint64_t> {
    // value() alone would return 0 for a path that is not listed, which is a type and not the
    // "does not exist" that makes the check climb to the parent.
    if (existing.contains(aPath))
      return existing.value(aPath);
    return std::nullopt;
  };
  EXPECT_EQ(IsNetworkPath(QString::fromUtf8(GetParam().Path), probe), GetParam().Network) << GetParam().Path;
}

// The path with ".." has to be resolved before the climb, or /mnt/share would be found first and
// give true. The double backslash path matches nothing in the layout, so its form alone decides.
INSTANTIATE_TEST_SUITE_P(Table, NetworkPathProbeTest,
                         ::testing::Values(TProbeCase{"/home/user/contacts.csv", false},
                                           TProbeCase{"/home/user/missing/contacts.csv", false},
                                           TProbeCase{"/mnt/share/export/contacts.csv", true},
                                           TProbeCase{"/mnt/share/not-yet/here/contacts.xlsx", true},
                                           TProbeCase{"/net/office/contacts.txt", true},
                                           TProbeCase{"/net/office", true},
                                           TProbeCase{"/mnt/share/../../home/user/contacts.csv", false},
                                           TProbeCase{"\\\\server\\share\\contacts.csv", true},
                                           TProbeCase{"", false}));

TEST(NetworkPathTest, LocalTemporaryFolderIsNotRefused)
{
  // Needs a temporary folder on a local file system; with it on a network mount the expectations
  // below fail.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("contacts.csv"));
  ASSERT_TRUE(FileSystemTypeOfPath(folder.path()).has_value());
  EXPECT_FALSE(IsNetworkPath(folder.path()));
  // Not created yet: judged by the folder it would be in.
  EXPECT_FALSE(IsNetworkPath(file));
  // The real probe gives no type for a missing file, so the answer above can only come from its
  // folder.
  EXPECT_FALSE(FileSystemTypeOfPath(file).has_value());
}

TEST(NetworkPathTest, ProbeThatKnowsNothingRefusesNothing)
{
  // Even the root gets no answer here, so the climb ends without a type and the path counts as
  // local.
  const TFileSystemTypeProbe blind = [](const QString&) -> std::optional<std::uint64_t> {
    return std::nullopt;
  };
  EXPECT_FALSE(IsNetworkPath(QStringLiteral("/anything/at/all.csv"), blind));
}

} // namespace
