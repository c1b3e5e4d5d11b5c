// Writes one message to a pipe, as any program of this computer could; it carries no signature.
//   sync_test_unsigned_sender PIPE TEXT
#include "servicelink/PipeClient.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 3)
    return 2;
  return TPipeClient::WriteData(TPipePath::FromProcessEnvironment(), arguments.at(1), arguments.at(2),
                                QStringConverter::Utf16LE) > 0
             ? 0
             : 1;
}
