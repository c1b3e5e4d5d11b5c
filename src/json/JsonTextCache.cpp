#include "json/JsonTextCache.h"

#include <cstring>

QString JsonTextFromUtf8(const char* aText, size_t aLength)
{
  static constexpr char Mark[] = "\xEF\xBB\xBF";
  QString text;
  // The decoder drops one mark where its input starts, so every leading one is taken here.
  while (aLength >= 3 && std::memcmp(aText, Mark, 3) == 0) {
    text += QChar(0xFEFF);
    aText += 3;
    aLength -= 3;
  }
  const QString rest = QString::fromUtf8(aText, static_cast<qsizetype>(aLength));
  return text.isEmpty() ? rest : text + rest;
}

namespace {

QString Convert(const char* aText, size_t aLength, bool aLatin1)
{
  return aLatin1 ? QString::fromLatin1(aText, static_cast<qsizetype>(aLength)) : JsonTextFromUtf8(aText, aLength);
}

} // namespace

QString TJsonTextCache::Text(const char* aText, size_t aLength, bool aLatin1)
{
  if (aLength == 0)
    return QString();
  if (aLength > MaximumLength)
    return Convert(aText, aLength, aLatin1);
  // Hash of the length and the first and last eight bytes: cheap, and it tells apart the
  // numbered texts replies are full of ("Field label 12", "Field label 13").
  uint64_t head = 0;
  uint64_t tail = 0;
  std::memcpy(&head, aText, aLength < 8 ? aLength : 8);
  if (aLength > 8)
    std::memcpy(&tail, aText + aLength - 8, 8);
  // Multiplying carries every input bit upwards, so the slot comes from the top ten bits.
  const uint64_t mixed = ((head ^ aLength) * 0x9E3779B97F4A7C15ull) + (tail * 0xC2B2AE3D27D4EB4Full);
  TSlot& slot = mSlots[(mixed >> 54) & (mSlots.size() - 1)];
  if (slot.Length == aLength && std::memcmp(slot.Bytes.data(), aText, aLength) == 0)
    return slot.Text;
  std::memcpy(slot.Bytes.data(), aText, aLength);
  slot.Length = aLength;
  slot.Text = Convert(aText, aLength, aLatin1);
  return slot.Text;
}
