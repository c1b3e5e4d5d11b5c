#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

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
  if (widgets != nullptr && std::strcmp(widgets, "1") == 0)
    application = std::make_unique<QApplication>(argc, argv);
  else
    application = std::make_unique<QCoreApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
