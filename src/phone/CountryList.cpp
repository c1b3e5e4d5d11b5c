#include "phone/CountryList.h"

#include "phone/CountryListData.h"

#include <array>

namespace {

// Keys are decimal texts of one to four digits without a leading zero, so the numeric value of a
// key names it uniquely; a flat array indexed by that value makes the prefix lookups of the number
// code free of hashing and allocation.
constexpr int kKeySlots = 10000;

struct TCountryIndex
{
  std::vector<TCountryEntry> Entries;
  std::array<qint16, kKeySlots> SlotToEntry{};
  TCountryEntry EmptyEntry;
};

TCountryEntry MakeEntry(const TCountryRow& aRow)
{
  TCountryEntry entry;
  entry.Record.ListEntry = QString::fromLatin1(aRow.Key);
  entry.Record.Name = QString::fromUtf8(aRow.Name);
  entry.Record.CountryCode = aRow.CountryCode;
  entry.Record.SameAreaRule = QString::fromLatin1(aRow.SameAreaRule);
  entry.Record.LongDistanceRule = QString::fromLatin1(aRow.LongDistanceRule);
  entry.Record.InternationalRule = QString::fromLatin1(aRow.InternationalRule);
  entry.CountryCodeText = QString::number(aRow.CountryCode);
  entry.LongDistanceAccessCode = TCountryList::RuleDigits(entry.Record.LongDistanceRule);
  entry.InternationalAccessCode = TCountryList::RuleDigits(entry.Record.InternationalRule);
  return entry;
}

const TCountryIndex& Index()
{
  static const TCountryIndex index = [] {
    TCountryIndex result;
    result.SlotToEntry.fill(-1);
    const std::span<const TCountryRow> rows = CountryRows();
    result.Entries.reserve(rows.size());
    for (const TCountryRow& row : rows) {
      const int slot = QString::fromLatin1(row.Key).toInt();
      // The first row of a key wins, as a lookup in list order would find it.
      if (result.SlotToEntry[static_cast<size_t>(slot)] < 0)
        result.SlotToEntry[static_cast<size_t>(slot)] = static_cast<qint16>(result.Entries.size());
      result.Entries.push_back(MakeEntry(row));
    }
    return result;
  }();
  return index;
}

// Slot of a key text, or -1 when the text cannot be a key (empty, too long, not all digits,
// or with a leading zero).
int KeySlot(QStringView aKey)
{
  if (aKey.isEmpty() || aKey.size() > 4 || aKey.front() == u'0')
    return -1;
  int value = 0;
  for (const QChar character : aKey) {
    const char16_t unit = character.unicode();
    if (unit < u'0' || unit > u'9')
      return -1;
    value = value * 10 + (unit - u'0');
  }
  return value;
}

const TCountryEntry* EntryForSlot(int aSlot)
{
  if (aSlot < 0)
    return nullptr;
  const TCountryIndex& index = Index();
  const qint16 entry = index.SlotToEntry[static_cast<size_t>(aSlot)];
  return entry < 0 ? nullptr : &index.Entries[static_cast<size_t>(entry)];
}

} // namespace

const std::vector<TCountryEntry>& TCountryList::Entries()
{
  return Index().Entries;
}

const TCountryEntry& TCountryList::Empty()
{
  return Index().EmptyEntry;
}

const TCountryEntry& TCountryList::FindByKey(QStringView aKey)
{
  const TCountryEntry* entry = EntryForSlot(KeySlot(aKey));
  return entry != nullptr ? *entry : Empty();
}

const TCountryEntry& TCountryList::FindByNumberPrefix(QStringView aNumber)
{
  if (aNumber.startsWith(u'1'))
    return FindByKey(u"1");
  if (aNumber.startsWith(u'7'))
    return FindByKey(u"7");
  for (qsizetype length = 2; length <= 4 && length <= aNumber.size(); ++length)
    if (const TCountryEntry* entry = EntryForSlot(KeySlot(aNumber.first(length))))
      return *entry;
  return Empty();
}

QString TCountryList::RuleDigits(QStringView aRule)
{
  QString digits;
  for (const QChar character : aRule)
    if (character.unicode() >= u'0' && character.unicode() <= u'9')
      digits.append(character);
  return digits;
}

const QStringList& TCountryList::ServiceNumberPrefixes(quint32 aCountryCode)
{
  static const QStringList netherlands = {QStringLiteral("0800"), QStringLiteral("0900"),
                                          QStringLiteral("0906"), QStringLiteral("0909"),
                                          QStringLiteral("116")};
  static const QStringList ireland = {
      QStringLiteral("0800"), QStringLiteral("0700"), QStringLiteral("0707"), QStringLiteral("1512"),
      QStringLiteral("1513"), QStringLiteral("1514"), QStringLiteral("1515"), QStringLiteral("1516"),
      QStringLiteral("1517"), QStringLiteral("1518"), QStringLiteral("1520"), QStringLiteral("1530"),
      QStringLiteral("1540"), QStringLiteral("1550"), QStringLiteral("1560"), QStringLiteral("1570"),
      QStringLiteral("1580"), QStringLiteral("1590"), QStringLiteral("1598"), QStringLiteral("1599")};
  static const QStringList none;
  switch (aCountryCode) {
  case 31: return netherlands;
  case 353: return ireland;
  default: return none;
  }
}

int TCountryList::MinimalSubscriberLength(quint32 /*aCountryCode*/)
{
  return 5;
}
