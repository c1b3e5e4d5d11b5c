// recognition-sync-service: the Recognition Synchronization Service of this computer.
//   recognition-sync-service --foreground [--signin-url URL] [--state-dir DIR]
//                            [--scheduler-check-seconds N]
// As a systemd unit it is started the same way (see RecognitionUpdateClientService.service).
// The sign-in address comes from --signin-url, else CORVANTI_SIGNIN_URL, else "signin/base_url"
// of the program's settings file.
#include "ReaderProcessMain.h"
#include "SyncService.h"
#include "SyncServiceLog.h"

#include "communication/ProgramSettingsFile.h"
#include "platform/DataProtection.h"
#include "platform/linux/FileRegistryStore.h"
#include "platform/linux/LinuxSystemIdentity.h"
#include "platform/linux/SystemServiceControl.h"
#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

const QString ServiceName = QStringLiteral("RecognitionUpdateClientService");

const char* const UsageText =
    "Usage: recognition-sync-service --foreground [--signin-url URL] [--state-dir DIR]\n"
    "                                [--scheduler-check-seconds N]\n"
    "\n"
    "The Recognition Synchronization Service of this computer. The service manager starts it;\n"
    "by hand it needs --foreground.\n"
    "\n"
    "  --foreground                 run in this terminal\n"
    "  --signin-url URL             sign-in address (else CORVANTI_SIGNIN_URL, else signin/base_url\n"
    "                               of the settings file)\n"
    "  --state-dir DIR              folder of the service's own state\n"
    "  --scheduler-check-seconds N  seconds between two looks at the schedule\n"
    "  --help                       show this text\n"
    "  --version                    show the version\n";

int Usage()
{
  std::fputs(UsageText, stderr);
  return 2;
}

// "<pid>\n<executable>\n": the tool's peer check takes the executable of a registered service
// from here.
bool WritePidFile(const QString& aPath)
{
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QSaveFile file(aPath);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(QByteArray::number(qint64(::getpid())) + '\n' +
             QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n');
  return file.commit();
}

} // namespace

int main(int argc, char** argv)
{
  // A reader process of this service: it takes on a user's rights before it does anything else.
  if (argc >= 2 && std::strcmp(argv[1], "--reader") == 0)
    return RunReaderProcess(argc, argv);
  for (int index = 1; index < argc; ++index)
    if (std::strcmp(argv[index], "--help") == 0) {
      std::fputs(UsageText, stdout);
      return 0;
    } else if (std::strcmp(argv[index], "--version") == 0) {
      std::puts("recognition-sync-service " CORVANTI_VERSION_TEXT);
      return 0;
    }

  // SIGINT and SIGTERM end the service cleanly; they are blocked before any thread starts and
  // waited for by one thread of their own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGUSR2); // only used to release the waiting thread at the end
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  QCoreApplication application(argc, argv);
  // Under systemd stderr is a journal stream; the log's form is chosen here, before its first line.
  TSyncServiceLog::SetDestination(
      TSyncServiceLog::DestinationFromEnvironment(QProcessEnvironment::systemEnvironment()));
  QStringList arguments = application.arguments().mid(1);
  bool foreground = false;
  TSyncService::TSettings settings;
  // The service manager is chosen once, here: systemd, or pidfiles in CORVANTI_SERVICE_RUN_DIR.
  const auto services = std::make_shared<TSystemServiceControl>();
  settings.ServiceControl = services;
  settings.SystemIdentity = std::make_shared<TLinuxSystemIdentity>();
  settings.Pipes = TPipePath::FromProcessEnvironment();
  // Whom the peer check trusts: CORVANTI_TRUSTED_ROOTS and CORVANTI_ACCEPTED_PUBLISHERS.
  settings.CodesignTrust = TCodesignTrust::FromProcessEnvironment();
  // The users' hives: CORVANTI_REGISTRY_DIR, else each user's own configuration folder.
  settings.Registry = TRegistryLocations::FromProcessEnvironment();
  // The key files: CORVANTI_KEY_DIR, else the machine's key folder.
  settings.DataProtection = std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment());
  settings.SigninBaseUrl =
      TProgramSettingsFile::ValueOrEnvironment("CORVANTI_SIGNIN_URL", QStringLiteral("signin/base_url"));
  settings.StateFolder = QString::fromLocal8Bit(qgetenv("CORVANTI_SYNC_STATE_DIR"));
  if (settings.StateFolder.isEmpty())
    settings.StateFolder = ::getuid() == 0
                               ? QStringLiteral("/var/lib/corvanti/sync")
                               : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                     QStringLiteral("/corvanti/sync");
  for (qsizetype index = 0; index < arguments.size(); ++index) {
    const QString& argument = arguments.at(index);
    const bool hasValue = index + 1 < arguments.size();
    if (argument == QLatin1String("--foreground")) {
      foreground = true;
    } else if (argument == QLatin1String("--signin-url") && hasValue) {
      settings.SigninBaseUrl = arguments.at(++index);
    } else if (argument == QLatin1String("--state-dir") && hasValue) {
      settings.StateFolder = arguments.at(++index);
    } else if (argument == QLatin1String("--scheduler-check-seconds") && hasValue) {
      bool ok = false;
      const int seconds = arguments.at(++index).toInt(&ok);
      if (!ok || seconds < 1 || seconds > 7 * 24 * 3600)
        return Usage();
      settings.SchedulerCheckMs = seconds * 1000;
    } else {
      return Usage();
    }
  }
  // The service manager starts it with a fresh invocation id; by hand it needs --foreground.
  if (!foreground && !qEnvironmentVariableIsSet("INVOCATION_ID"))
    return Usage();
  if (settings.SigninBaseUrl.isEmpty()) {
    TSyncServiceLog::Error(QStringLiteral("no sign-in address: set CORVANTI_SIGNIN_URL or signin/base_url"));
    return 1;
  }
  if (!settings.SigninBaseUrl.endsWith(QLatin1Char('/')))
    settings.SigninBaseUrl += QLatin1Char('/');

  TSyncService service(settings);
  const QString error = service.Start();
  if (!error.isEmpty()) {
    TSyncServiceLog::Error(error);
    return 1;
  }
  const QString pidFile = services->PidFilePath(ServiceName);
  if (!WritePidFile(pidFile))
    TSyncServiceLog::Warning(QStringLiteral("cannot write the pidfile %1").arg(pidFile));

  std::thread waiter([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    if (received != SIGUSR2)
      QCoreApplication::postEvent(&application, new QEvent(QEvent::Quit)); // ends exec() once it runs
  });
  TSyncServiceLog::Info(QStringLiteral("started"));
  const int result = application.exec();
  // Releases the waiter when the loop ended for another reason than a signal.
  pthread_kill(waiter.native_handle(), SIGUSR2);
  waiter.join();
  QFile::remove(pidFile);
  TSyncServiceLog::Info(QStringLiteral("stopped"));
  return result;
}
