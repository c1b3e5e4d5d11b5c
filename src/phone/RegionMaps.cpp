/*
 * Finds a default calling code in two steps: a locale territory is turned into a numeric region
 * id, and that id is then looked up in one of two separate code tables, one for numbers and one
 * for the wizard. The tables are constant and nothing is cached, so calls may come in any order. A
 * territory without a row becomes -1, an id that neither code table holds, so the second step then
 * gives its empty result without a special check.
 */
#include "phone/RegionMaps.h"

#include <iterator>

namespace {

struct TTerritoryGeoId
{
  QLocale::Territory Territory;
  int GeoId;
};

// Only the regions that one of the two maps below names; any other territory has no default.
// (Region 269, the former Serbia and Montenegro, has no territory of its own any more.)
constexpr TTerritoryGeoId kTerritoryGeoIds[] = {
    {QLocale::AmericanSamoa, 10},  {QLocale::Australia, 12},   {QLocale::Austria, 14},
    {QLocale::Belgium, 21},        {QLocale::Brazil, 32},      {QLocale::Canada, 39},
    {QLocale::China, 45},          {QLocale::Denmark, 61},     {QLocale::Ireland, 68},
    {QLocale::Estonia, 70},        {QLocale::Finland, 77},     {QLocale::France, 84},
    {QLocale::Germany, 94},        {QLocale::Croatia, 108},    {QLocale::Iceland, 110},
    {QLocale::Italy, 118},         {QLocale::Japan, 122},      {QLocale::Jamaica, 124},
    {QLocale::SouthKorea, 134},    {QLocale::Latvia, 140},     {QLocale::Lithuania, 141},
    {QLocale::Liechtenstein, 145}, {QLocale::Luxembourg, 147}, {QLocale::Mexico, 166},
    {QLocale::Netherlands, 176},   {QLocale::Norway, 177},     {QLocale::NewZealand, 183},
    {QLocale::Portugal, 193},      {QLocale::Spain, 217},      {QLocale::Sweden, 221},
    {QLocale::Switzerland, 223},   {QLocale::Taiwan, 237},     {QLocale::UnitedKingdom, 242},
    {QLocale::UnitedStates, 244},  {QLocale::Montenegro, 270}, {QLocale::Serbia, 271},
    {QLocale::Curacao, 273},       {QLocale::Aruba, 302},
};

struct TGeoIdCode
{
  int GeoId;
  quint32 CountryCode;
};

// The two code tables do not cover the same regions: 10 and 273 are only here, 110 and 134 only in
// kWizardDefaults. Row 269 is reached only when a caller passes that id itself, since no territory
// row leads to it.
constexpr TGeoIdCode kNumberDefaults[] = {
    {10, 1},   {39, 1},   {124, 1},   {244, 1},   {12, 61},   {14, 43},   {21, 32},   {32, 55},
    {45, 86},  {61, 45},  {68, 353},  {70, 372},  {77, 358},  {108, 358}, {84, 33},   {94, 49},
    {118, 39}, {122, 81}, {140, 371}, {141, 370}, {145, 423}, {147, 352}, {176, 31},  {177, 47},
    {217, 34}, {221, 46}, {242, 44},  {269, 381}, {271, 381}, {270, 382}, {273, 599}, {302, 297},
};

constexpr TGeoIdCode kWizardDefaults[] = {
    {12, 61},  {14, 43},   {21, 32},   {32, 55},  {39, 1},   {45, 86},   {61, 45},  {68, 353}, {77, 358},
    {84, 33},  {94, 49},   {110, 354}, {118, 39}, {122, 81}, {134, 82},  {166, 52}, {176, 31}, {177, 47},
    {183, 64}, {193, 351}, {217, 34},  {221, 46}, {223, 41}, {237, 886}, {242, 44}, {244, 1},
};

// The first matching row wins, so an id must stay unique within its table, while the order of rows
// is free.
template <size_t Count> std::optional<quint32> Lookup(const TGeoIdCode (&aTable)[Count], int aGeoId)
{
  for (const TGeoIdCode& row : aTable)
    if (row.GeoId == aGeoId)
      return row.CountryCode;
  return std::nullopt;
}

} // namespace

int TRegionMaps::GeoIdFromTerritory(QLocale::Territory aTerritory)
{
  for (const TTerritoryGeoId& row : kTerritoryGeoIds)
    if (row.Territory == aTerritory)
      return row.GeoId;
  return -1;
}

int TRegionMaps::UserGeoId()
{
  return GeoIdFromTerritory(QLocale::system().territory());
}

QString TRegionMaps::NumberDefaultCountryCode(int aGeoId)
{
  const std::optional<quint32> code = Lookup(kNumberDefaults, aGeoId);
  // Region 68 gives "353"; region 183 has no row here and gives an empty string.
  return code ? QString::number(*code) : QString();
}

std::optional<quint32> TRegionMaps::WizardDefaultCountryCode(int aGeoId)
{
  // Region 183 gives 64 here, although the number table has nothing for it.
  return Lookup(kWizardDefaults, aGeoId);
}
