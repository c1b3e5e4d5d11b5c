#pragma once

#include "DatasourceReader.h"
#include "ReaderFrames.h"

#include <QString>

#include <memory>

#include <sys/types.h>

// A data source read by a reader process that runs with the rights of one local user (the user
// the request or recognition belongs to), never with the service's own: a file that user cannot
// read answers "Access denied to the selected file". The rows stream through a pipe, so memory
// stays flat; stopping early closes the pipe and ends the process. Every pass starts a new
// process. The user's hive is read the same way.
class TReaderProcess : public TDatasourceReader
{
public:
  struct TLaunch
  {
    QString Program;           // the service's own executable, started with "--reader UID"
    quint32 Uid = 0;           // whose rights the reader takes on
    int IdleTimeoutMs = 60000; // longest wait for the next piece of the answer
  };

  // aMaximumRows: data rows a pass reads at most (-1: all).
  TReaderProcess(TLaunch aLaunch, QString aDatasourceType, qint64 aMaximumRows = -1);
  ~TReaderProcess() override;
  TReaderProcess(const TReaderProcess&) = delete;
  TReaderProcess& operator=(const TReaderProcess&) = delete;

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override { return mDescription; }
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override { return mPosition; }
  // Answered by a reader process of its own; the object it sends is checked to be one.
  QString Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
               const QString& aResource, QString& aResultJson) override;

  // A text value of a hive file, read with the user's rights. Error text, empty on success.
  static QString ReadHiveString(const TLaunch& aLaunch, const QString& aHivePath, const QString& aKey,
                                const QString& aName, QString& aValue);

private:
  // Starts a reader with the request and waits for the answer to opening the source.
  QString StartPass();
  static QString Start(const TLaunch& aLaunch, const QByteArray& aRequest, pid_t& aChild, int& aOutput);
  // Runs one request that is answered by a single value frame.
  static QString RequestValue(const TLaunch& aLaunch, const QByteArray& aRequest, QString& aValue);
  static void Stop(pid_t& aChild, int& aOutput, bool aFinished = false);

  TLaunch mLaunch;
  QString mDatasourceType;
  qint64 mMaximumRows;
  QByteArray mRequest;
  TDescription mDescription;
  qint64 mPosition = 0;
  pid_t mChild = -1;
  int mOutput = -1;
  std::unique_ptr<ReaderFrames::TReader> mFrames;
  bool mPassOpened = false; // a started pass whose rows were not read yet
};
