// corvanti-config: the Recognition Configuration Tool.
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "app/StartupProbe.h"
#include "core/CorvantiConfiguration2014.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  TSingleInstance instance;
  if (instance.ActivateRunningInstance())
    return 0;
  // The sign-in form and the configuration form come and go; the program ends only when one of
  // them asks it to.
  QApplication::setQuitOnLastWindowClosed(false);
  TStartupProbe::InstallFromEnvironment(&application);
  int result = 0;
  {
    TCorvantiConfiguration2014MainForm mainForm(QCoreApplication::arguments());
    const QString error = instance.Listen();
    if (!error.isEmpty())
      std::fprintf(stderr, "corvanti-config: a second start cannot reach this one: %s\n", qPrintable(error));
    instance.OnActivate([&mainForm] {
      QCoreApplication::postEvent(&mainForm,
                                  new QEvent(static_cast<QEvent::Type>(MessageActivateApplication)));
    });
    result = QApplication::exec();
  }
  return result;
}
