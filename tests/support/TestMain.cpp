#include "TemporaryLeftovers.h"

#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Widget tests need a QApplication; everything else runs with the lighter core object.
// CORVANTI_TEST_WIDGETS is set by the test registration for widget test programs.
int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QCoreApplication> application;
  const char* widgets = std::getenv("CORVANTI_TEST_WIDGETS");
  if (widgets != nullptr && std::strcmp(widgets, "1") == 0) {
    // Widget programs may open the embedded browser, which shares the windows' OpenGL contexts
    // only when asked before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    application = std::make_unique<QApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  // A test that leaves a folder, file or socket in the temporary folder fails the program, also
  // when every test passed: on a build machine those pile up run after run.
  const TTemporaryLeftovers leftovers(QCoreApplication::applicationName());
  int result = RUN_ALL_TESTS();
  const QStringList left = leftovers.NewSinceStart();
  if (!left.isEmpty()) {
    std::fprintf(stderr, "Left behind in the temporary folder:\n");
    for (const QString& path : left)
      std::fprintf(stderr, "  %s\n", qPrintable(path));
    result = 1;
  }
  return result;
}
