// Feeds arbitrary bytes as the answer of a reader process to the service's side of it. The reader
// runs with a user's rights, so nothing it sends may crash the service, make it take more than a
// frame's bound, or pass as rows that it did not send whole. The first byte picks the request
// (rows or an info object); the rest is what the stand-in reader writes before it ends.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "ReaderFrames.h"
#include "ReaderProcess.h"

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace {

// A stand-in reader program: writes the input file and ends, whatever it is asked.
struct TStandIn
{
  QString Program;
  QString Answer;
};

const TStandIn& StandIn()
{
  static const TStandIn standIn = [] {
    TStandIn made;
    made.Program = FuzzScratchFolder() + QStringLiteral("/reader");
    made.Answer = FuzzScratchFolder() + QStringLiteral("/answer");
    QFile program(made.Program);
    const QByteArray script = "#!/bin/sh\nexec cat '" + QFile::encodeName(made.Answer) + "'\n";
    FuzzCheck(program.open(QIODevice::WriteOnly) && program.write(script) == script.size(),
              "cannot write the stand-in reader");
    program.close();
    FuzzCheck(
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
        "cannot make the stand-in reader executable");
    return made;
  }();
  return standIn;
}

// The frame reader alone on the same bytes: every frame it hands out lies inside the input.
void ReadFramesDirectly(const uint8_t* aData, size_t aSize)
{
  static TFuzzMemoryFile file;
  file.Store(aData, aSize);
  const int descriptor = file.Duplicate();
  ReaderFrames::TReader reader(descriptor, 1000);
  size_t taken = 0;
  for (;;) {
    ReaderFrames::TFrame frame;
    if (!reader.Next(frame).isEmpty())
      break;
    taken += 5 + static_cast<size_t>(frame.Payload.size());
    FuzzCheck(taken <= aSize, "a frame reaches past what was sent");
    FuzzCheck(frame.Payload.size() <= ReaderFrames::MaximumPayload, "a frame beyond its bound");
    qint64 number = 0;
    QString text;
    while (!frame.AtEnd() && (frame.Integer(number) || frame.Text(text)))
      FuzzUse(text);
  }
  ::close(descriptor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize == 0)
    return 0;
  const TStandIn& standIn = StandIn();
  ReadFramesDirectly(aData + 1, aSize - 1);
  QFile answer(standIn.Answer);
  FuzzCheck(answer.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                answer.write(reinterpret_cast<const char*>(aData) + 1, static_cast<qint64>(aSize - 1)) ==
                    static_cast<qint64>(aSize - 1),
            "cannot write the answer");
  answer.close();

  TReaderProcess::TLaunch launch;
  launch.Program = standIn.Program;
  launch.Uid = ::getuid();
  launch.IdleTimeoutMs = 5000;
  TReaderProcess reader(launch, QStringLiteral("csv/text file"), 1000);
  const TCorvanti2014CommunicationIdentifierValueRecordArray settings{
      {QStringLiteral("filename"), QStringLiteral("/nowhere.csv")}};
  if (aData[0] % 2 == 0) {
    if (!reader.Open(settings).isEmpty())
      return 0;
    const TDatasourceReader::TDescription description = reader.Description();
    FuzzUse(description.Delimiter);
    FuzzUse(description.Encoding);
    qint64 rows = 0;
    reader.Read([&](qint64 aRowIndex, const QStringList& aRow) {
      FuzzCheck(aRowIndex == rows++, "rows out of order");
      for (const QString& field : aRow)
        FuzzUse(field);
      return true;
    });
    // Rows are whole frames of the answer: more rows than it has bytes cannot have been sent.
    FuzzCheck(rows <= static_cast<qint64>(aSize), "more rows than were sent");
  } else {
    QString json;
    const QString error = reader.Info(settings, QStringLiteral("tables"), json);
    FuzzCheck(!error.isEmpty() || json.trimmed().startsWith(QLatin1Char('{')),
              "an info answer that is no object");
  }
  return 0;
}
