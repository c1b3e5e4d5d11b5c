#pragma once

#include <cstdio>
#include <cstdlib>

#include <QString>

// A property a fuzz target checks besides the sanitizers: on failure the input is a finding
// (libFuzzer saves it; the replay test fails on it).
inline void FuzzCheck(bool aCondition, const char* aWhat)
{
  if (!aCondition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", aWhat);
    std::abort();
  }
}

// Reads every code unit of a text, so that the sanitizers see a text that is not what it claims.
inline void FuzzUse(const QString& aText)
{
  volatile char16_t sink = 0;
  for (const QChar character : aText)
    sink = static_cast<char16_t>(sink ^ character.unicode());
}
