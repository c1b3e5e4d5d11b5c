#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The user's region as a Windows geographical location id (the ids the telephony settings and
// the stored recognitions were written with), and the two tables that turn such a region into a
// default calling code.
class TRegionMaps
{
public:
  // Region id for a locale territory; -1 (no region) for territories the maps do not use.
  static int GeoIdFromTerritory(QLocale::Territory aTerritory);
  // The user's region, from the system locale.
  static int UserGeoId();

  // Default calling code of the number module for a region ("1", "61", ...); empty when none.
  static QString NumberDefaultCountryCode(int aGeoId);
  // Default calling code the recognition wizard offers for a region; nothing when none.
  static std::optional<quint32> WizardDefaultCountryCode(int aGeoId);
};
