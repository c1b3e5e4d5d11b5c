/*
 * Builds the trust settings from two environment variables, falling back to built-in publishers
 * when none are configured.
 */
#include "servicelink/CodesignTrust.h"

#include <QProcessEnvironment>

QStringList TCodesignTrust::DefaultPublishers()
{
  return {QStringLiteral("Corvanti (Brandell BV)"), QStringLiteral("Veldano Communications B.V.")};
}

// A setting of " A , ,B" gives the two names "A" and "B". The comma always separates, so a name
// containing one cannot be set this way.
TCodesignTrust TCodesignTrust::FromEnvironment(const QProcessEnvironment& aEnvironment)
{
  const QString setting = aEnvironment.value(QStringLiteral("CORVANTI_ACCEPTED_PUBLISHERS"));
  QStringList publishers;
  if (setting.trimmed().isEmpty()) {
    publishers = DefaultPublishers();
  } else {
    // A setting of commas alone names nobody: no signer is accepted, as it says.
    for (const QString& name : setting.split(QLatin1Char(',')))
      if (!name.trimmed().isEmpty())
        publishers << name.trimmed();
  }
  return TCodesignTrust(aEnvironment.value(QStringLiteral("CORVANTI_TRUSTED_ROOTS")), std::move(publishers));
}

TCodesignTrust TCodesignTrust::FromProcessEnvironment()
{
  return FromEnvironment(QProcessEnvironment::systemEnvironment());
}
