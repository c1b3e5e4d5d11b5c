/*
 * Checks that a Unix user id turns into a security id text and back, and that the computer and
 * user names have the expected form.
 */
#include "QtPrinters.h"

#include "platform/linux/LinuxSystemIdentity.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(SystemIdentityTest, SecurityIdOfTheUserAndBack)
{
  EXPECT_EQ(TLinuxSystemIdentity().UserSecurityId(), QStringLiteral("S-1-22-1-%1").arg(::getuid()));
  // The largest 32-bit number survives the round trip, while 4294967296, one more, is refused
  // below, as are a leading zero and extra parts.
  EXPECT_EQ(TSystemIdentity::UidOfSecurityId(TSystemIdentity::SecurityIdOfUid(4294967295u)), 4294967295u);
  for (const char* invalid : {"S-1-22-1-", "S-1-22-1-01", "S-1-22-2-5", "S-1-22-1-4294967296", "S-1-22-1-5-1",
                              "S-1-5-21-1-2-3-1001"})
    EXPECT_FALSE(TSystemIdentity::UidOfSecurityId(QString::fromLatin1(invalid)).has_value()) << invalid;
}

TEST(SystemIdentityTest, ComputerAndUserNames)
{
  const TLinuxSystemIdentity identity;
  const QString computer = identity.ComputerName();
  EXPECT_FALSE(computer.isEmpty());
  EXPECT_LE(computer.size(), 15);
  EXPECT_EQ(computer, computer.toUpper());
  EXPECT_FALSE(computer.contains(QLatin1Char('.')));
  EXPECT_FALSE(identity.UserName().isEmpty());
}

} // namespace
