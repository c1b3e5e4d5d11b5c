#pragma once

#include <QString>

#include <functional>
#include <optional>

// Read-only access to HKEY_LOCAL_MACHINE for the telephony locations. Each reader answers the
// value, or nothing when the key or value is missing or has another type. The platform layer
// plugs the machine registry in at start; without it there are no telephony locations, as on
// a computer where nobody ever set them up.
struct TTelephonyRegistryReader
{
  std::function<std::optional<qint64>(const QString& aKey, const QString& aName)> ReadInteger;
  std::function<std::optional<QString>(const QString& aKey, const QString& aName)> ReadText;
};

struct TNumberModuleDefaults
{
  QString CountryCode; // calling code in decimal, empty when unknown
  QString AreaCode;    // as the telephony location stores it
};

// The program-wide number settings: the defaults of this computer, the wizard's suggestions and
// the shared number wizard behind DefaultInternationalFormat. All of it belongs to the UI thread.
class TNumberModule
{
public:
  static void SetTelephonyRegistryReader(TTelephonyRegistryReader aReader);
  static const TTelephonyRegistryReader& TelephonyRegistryReader();

  // Works the defaults out from the telephony locations and, failing those, the region.
  static TNumberModuleDefaults ReadDefaults(const TTelephonyRegistryReader& aReader, int aGeoId);

  // The defaults in force. Read from the installed reader and the user's region on first use;
  // the fields page overwrites them with a recognition's number settings before it formats samples.
  static TNumberModuleDefaults& Defaults();
  // Reads the defaults again (program start, after the reader was installed).
  static void LoadDefaults();

  // What the recognition wizard offers: the area code of telephony location 1 without leading
  // zeros, and the region's calling code.
  static QString WizardDefaultAreaCode(const TTelephonyRegistryReader& aReader);
  static QString WizardDefaultCountryCode(int aGeoId);
};

// The international form of a number for this computer's default country and area code.
QString DefaultInternationalFormat(const QString& aNumber);
