// The telephony defaults read from a real machine hive of the registry layer.
#include "phone/MachineTelephonyRegistry.h"
#include "platform/linux/FileRegistryStore.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Written without outer backslashes, while the code under test also asks with them and with other
// capitals. The store has to find the same key for each spelling.
const QString kLocations = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations";

class TelephonyRegistry : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    // Set before the test body makes its stores, so that they work in the temporary folder.
    qputenv("CORVANTI_REGISTRY_DIR", QFile::encodeName(mFolder.path()));
  }
  // The variable belongs to the whole process and would otherwise point later tests to a folder
  // that is gone.
  void TearDown() override { qunsetenv("CORVANTI_REGISTRY_DIR"); }

  QTemporaryDir mFolder;
};

} // namespace

TEST_F(TelephonyRegistry, CurrentLocationGivesCountryAndAreaCode)
{
  TFileRegistryStore machine(TRegistryHive::eLocalMachine);
  ASSERT_EQ(machine.WriteDword(kLocations, "CurrentID", 3), "");
  ASSERT_EQ(machine.WriteDword(kLocations + "\\Location3", "Country", 31), "");
  ASSERT_EQ(machine.WriteString(kLocations + "\\Location3", "AreaCode", "020"), "");
  // Not the current location, yet WizardDefaultAreaCode reads this one and gives 10, while
  // ReadDefaults gives the 020 of Location3 with its zero.
  ASSERT_EQ(machine.WriteString(kLocations + "\\Location1", "AreaCode", "010"), "");

  const TTelephonyRegistryReader reader =
      MachineTelephonyRegistryReader(std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine));
  // The region says Germany; the telephony location wins.
  const TNumberModuleDefaults defaults = TNumberModule::ReadDefaults(reader, 94);
  EXPECT_EQ(defaults.CountryCode, "31");
  EXPECT_EQ(defaults.AreaCode, "020");
  EXPECT_EQ(TNumberModule::WizardDefaultAreaCode(reader), "10");
}

TEST_F(TelephonyRegistry, WithoutLocationsTheRegionDecides)
{
  const TTelephonyRegistryReader reader =
      MachineTelephonyRegistryReader(std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine));
  EXPECT_EQ(TNumberModule::ReadDefaults(reader, 94).CountryCode, "49");
  EXPECT_EQ(TNumberModule::WizardDefaultAreaCode(reader), "");

  // A "CurrentID" of the wrong type counts as missing.
  TFileRegistryStore machine(TRegistryHive::eLocalMachine);
  // The text "3" is not turned into a number, so region 94 still decides and gives 49.
  ASSERT_EQ(machine.WriteString(kLocations, "CurrentID", "3"), "");
  EXPECT_EQ(TNumberModule::ReadDefaults(reader, 94).CountryCode, "49");
}
