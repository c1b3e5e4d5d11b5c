#include "datasources/connectors/oauth/OAuthBrowserEngine.h"

#include <QCoreApplication>

#include <unistd.h>

void PrepareOAuthBrowserEngine()
{
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The browser's renderer sandbox refuses to start for the superuser, and without it no page
  // ever shows. Only then is it switched off; everyone else keeps it.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
