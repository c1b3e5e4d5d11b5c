// corvanti-config: the Recognition Configuration Tool.
#include "app/MainForm.h"
#include "app/ProgramEnvironment.h"
#include "app/SingleInstance.h"
#include "app/StartupProbe.h"
#include "core/CorvantiConfiguration2014.h"
#include "datasources/connectors/oauth/OAuthBrowserEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstring>

namespace {

const char* const Usage =
    "Usage: corvanti-config [username=NAME password=PASSWORD]\n"
    "\n"
    "The Recognition Configuration Tool: sign in, then set up recognitions and scripts.\n"
    "\n"
    "  username=NAME password=PASSWORD   sign in with these instead of the stored credentials\n"
    "                                    (also written -username=... or /username=...)\n"
    "  --help                            show this text\n"
    "  --version                         show the version\n"
    "\n"
    "A second start brings the running tool to the front.\n";

} // namespace

int main(int argc, char* argv[])
{
  // Answered before any window system is needed.
  for (int index = 1; index < argc; ++index)
    if (std::strcmp(argv[index], "--help") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    } else if (std::strcmp(argv[index], "--version") == 0) {
      std::puts("corvanti-config " CORVANTI_VERSION_TEXT);
      return 0;
    }
  PrepareOAuthBrowserEngine();
  QApplication application(argc, argv);
  const TProgramEnvironment environment =
      TProgramEnvironment::FromEnvironment(QProcessEnvironment::systemEnvironment());
  // Claimed before the main form exists: its start may sign in at once and block for seconds,
  // and a second start in that time must still find this one.
  TSingleInstance instance(TSingleInstance::ServerName(environment.InstanceName), environment.RuntimeFolder);
  QString error;
  switch (instance.Claim(error)) {
  case TSingleInstance::TClaimResult::eHandedOver:
    return 0;
  case TSingleInstance::TClaimResult::eFailed:
    std::fprintf(stderr, "corvanti-config: %s\n", qPrintable(error));
    return 1;
  case TSingleInstance::TClaimResult::eClaimed:
    if (!error.isEmpty())
      std::fprintf(stderr, "corvanti-config: a second start cannot reach this one: %s\n", qPrintable(error));
    break;
  }
  // The sign-in form and the configuration form come and go; the program ends only when one of
  // them asks it to.
  QApplication::setQuitOnLastWindowClosed(false);
  TStartupProbe::Install(environment.StartupProbe, &application);
  int result = 0;
  {
    TCorvantiConfiguration2014MainForm mainForm(QCoreApplication::arguments(), environment.Pipes,
                                                environment.CodesignTrust);
    instance.OnActivate([&mainForm] {
      QCoreApplication::postEvent(&mainForm,
                                  new QEvent(static_cast<QEvent::Type>(MessageActivateApplication)));
    });
    result = QApplication::exec();
    instance.OnActivate(nullptr);
  }
  return result;
}
