#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// A JSON string's UTF-8 bytes as text. Unlike QString::fromUtf8 it keeps a U+FEFF at the start:
// inside a JSON text that is a character of the string, not a byte order mark to drop.
QString JsonTextFromUtf8(const char* aText, size_t aLength);

// Replies repeat the same member names and many short values ("Custom field", "day") thousands
// of times. Handing out one shared QString per distinct short text saves an allocation and a
// conversion each time; a small direct-mapped cache catches nearly all of them. One cache per
// parse (it is not thread-safe).
class TJsonTextCache
{
public:
  static constexpr size_t MaximumLength = 40;

  // aLatin1: the bytes are plain ASCII (number literals), no UTF-8 decoding needed.
  QString Text(const char* aText, size_t aLength, bool aLatin1 = false);

private:
  struct TSlot
  {
    std::array<char, MaximumLength> Bytes{};
    size_t Length = 0;
    QString Text;
  };
  std::array<TSlot, 1024> mSlots; // a power of two: the slot is a mask away
};
