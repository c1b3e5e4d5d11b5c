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
  // Every run gets a temporary folder of its own, children included, before anything reads the
  // variables: a test that leaves a folder, file or socket there fails the program, also when
  // every test passed (on a build machine those pile up run after run), and two runs of the same
  // program never see each other's entries.
  const TTemporaryLeftovers leftovers;
  if (leftovers.Folder().isEmpty()) {
    std::fprintf(stderr, "Cannot make a temporary folder for this run\n");
    return 1;
  }
  leftovers.UseForThisProcess();
  int result = 0;
  {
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
    result = RUN_ALL_TESTS();
  }
  const QStringList left = leftovers.Left();
  if (!left.isEmpty()) {
    std::fprintf(stderr, "Left behind in the temporary folder:\n");
    for (const QString& path : left)
      std::fprintf(stderr, "  %s\n", qPrintable(path));
    result = 1;
  }
  return result;
}
