#pragma once

#include <QtGlobal>

#include <span>

// One row of the built-in table as compiled in (UTF-8 texts).
struct TCountryRow
{
  const char* Key;
  const char* Name;
  quint32 CountryCode;
  const char* SameAreaRule;
  const char* LongDistanceRule;
  const char* InternationalRule;
};

std::span<const TCountryRow> CountryRows();
