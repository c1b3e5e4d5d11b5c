#pragma once

#include <QString>

#include <cmath>
#include <optional>

// Number literals as the document layer keeps them, turned into the values records hold. Both
// the document readers and the streaming list reader use these, so they agree on every literal.

// A whole number within [aMinimum, aMaximum]. A literal with a fraction or exponent is taken by
// its whole part; one that does not fit the range gives nothing.
inline std::optional<qint64> WholeFromLiteral(const QString& aLiteral, qint64 aMinimum, qint64 aMaximum)
{
  bool ok = false;
  qint64 number = aLiteral.toLongLong(&ok);
  if (!ok) {
    const double real = std::trunc(aLiteral.toDouble(&ok));
    if (!ok || !std::isfinite(real) || real < static_cast<double>(aMinimum) ||
        real > static_cast<double>(aMaximum)) {
      return std::nullopt;
    }
    number = static_cast<qint64>(real);
  }
  if (number < aMinimum || number > aMaximum) {
    return std::nullopt;
  }
  return number;
}

// A real number; 0 when the literal is out of range.
inline double RealFromLiteral(const QString& aLiteral)
{
  bool ok = false;
  const double number = aLiteral.toDouble(&ok);
  return ok && std::isfinite(number) ? number : 0;
}
