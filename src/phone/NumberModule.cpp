/*
 * Holds the number settings of the program in one state object: the installed registry reader, the
 * cached defaults and a shared number wizard. Defaults come from the current telephony location,
 * or from the region's calling code when there is no current location, and stay cached until
 * LoadDefaults works them out again. Installing a reader does not drop cached defaults, so it has
 * to happen before their first use or be followed by LoadDefaults. DefaultInternationalFormat
 * copies the defaults into the shared wizard before it formats.
 */
#include "phone/NumberModule.h"

#include "phone/CountryList.h"
#include "phone/NumberWizard.h"
#include "phone/RegionMaps.h"

#include <memory>
#include <utility>

namespace {

const QString kLocationsKey =
    QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations\\");
const QString kWizardLocationKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations\\Location1");

struct TModuleState
{
  TTelephonyRegistryReader Reader;
  std::optional<TNumberModuleDefaults> Defaults;
  std::unique_ptr<TNumberWizard2013> SharedWizard;
};

TModuleState& State()
{
  static TModuleState state;
  return state;
}

qint64 ReadIntegerOr(const TTelephonyRegistryReader& aReader, const QString& aKey, const QString& aName,
                     qint64 aMissing)
{
  if (!aReader.ReadInteger)
    return aMissing;
  return aReader.ReadInteger(aKey, aName).value_or(aMissing);
}

QString ReadTextOrEmpty(const TTelephonyRegistryReader& aReader, const QString& aKey, const QString& aName)
{
  if (!aReader.ReadText)
    return QString();
  return aReader.ReadText(aKey, aName).value_or(QString());
}

} // namespace

void TNumberModule::SetTelephonyRegistryReader(TTelephonyRegistryReader aReader)
{
  State().Reader = std::move(aReader);
}

const TTelephonyRegistryReader& TNumberModule::TelephonyRegistryReader()
{
  return State().Reader;
}

TNumberModuleDefaults TNumberModule::ReadDefaults(const TTelephonyRegistryReader& aReader, int aGeoId)
{
  TNumberModuleDefaults defaults;
  const qint64 currentId = ReadIntegerOr(aReader, kLocationsKey, QStringLiteral("CurrentID"), -1);
  // -1 means "no current location", whether stored as such or substituted for a missing value;
  // both fields then stay empty.
  if (currentId != -1) {
    const QString locationKey = kLocationsKey + QStringLiteral("Location") + QString::number(currentId);
    const qint64 country = ReadIntegerOr(aReader, locationKey, QStringLiteral("Country"), -1);
    // A location names its country by the key of the telephony list; an unknown key gives "0".
    defaults.CountryCode =
        QString::number(TCountryList::FindByKey(QString::number(country)).Record.CountryCode);
    defaults.AreaCode = ReadTextOrEmpty(aReader, locationKey, QStringLiteral("AreaCode"));
  }
  // A location found above has already set some text, even if only "0", so the region decides only
  // without one.
  if (defaults.CountryCode.isEmpty())
    defaults.CountryCode = TRegionMaps::NumberDefaultCountryCode(aGeoId);
  return defaults;
}

// The caller gets the cache itself: changes made through the reference stay in force until
// LoadDefaults replaces them.
TNumberModuleDefaults& TNumberModule::Defaults()
{
  TModuleState& state = State();
  if (!state.Defaults)
    state.Defaults = ReadDefaults(state.Reader, TRegionMaps::UserGeoId());
  return *state.Defaults;
}

void TNumberModule::LoadDefaults()
{
  TModuleState& state = State();
  state.Defaults = ReadDefaults(state.Reader, TRegionMaps::UserGeoId());
}

QString TNumberModule::WizardDefaultAreaCode(const TTelephonyRegistryReader& aReader)
{
  QString areaCode = ReadTextOrEmpty(aReader, kWizardLocationKey, QStringLiteral("AreaCode"));
  // "020" gives "20"; a text of zeros alone gives an empty one.
  qsizetype zeros = 0;
  while (zeros < areaCode.size() && areaCode[zeros] == u'0')
    ++zeros;
  return areaCode.mid(zeros);
}

QString TNumberModule::WizardDefaultCountryCode(int aGeoId)
{
  const std::optional<quint32> code = TRegionMaps::WizardDefaultCountryCode(aGeoId);
  return code ? QString::number(*code) : QString();
}

QString DefaultInternationalFormat(const QString& aNumber)
{
  TModuleState& state = State();
  if (!state.SharedWizard)
    state.SharedWizard = std::make_unique<TNumberWizard2013>();
  const TNumberModuleDefaults& defaults = TNumberModule::Defaults();
  // Set on each call because Defaults() lets callers change the values. The country goes first,
  // since SetAreaCode strips the long-distance code of the country then in force.
  state.SharedWizard->SetCountryCode(defaults.CountryCode);
  state.SharedWizard->SetAreaCode(defaults.AreaCode);
  return state.SharedWizard->InternationalFormat(aNumber);
}
