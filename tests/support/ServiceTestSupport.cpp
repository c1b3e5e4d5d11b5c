#include "ServiceTestSupport.h"

#include <QProcess>

QString RunSigningKit(const QStringList& aArguments)
{
  QProcess kit;
  kit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  kit.start(QStringLiteral(CORVANTI_SOURCE_DIR "/scripts/signing-kit"), aArguments);
  if (!kit.waitForFinished(60000) || kit.exitStatus() != QProcess::NormalExit || kit.exitCode() != 0)
    return QStringLiteral("signing-kit %1 failed").arg(aArguments.join(QLatin1Char(' ')));
  return QString();
}
