#pragma once

#include "ReaderProcess.h"

#include "communication/CommunicationRecords.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One synchronization of one recognition: reads its source, normalizes the phone numbers with
// the recognition's number settings and uploads one contact record per phone number to the
// configuration server, which replaces the recognition's earlier set when the last batch is in.
// Runs on a worker thread; it touches nothing but its own copies and reports through events.
//
// The source is read once, as a stream: its header is checked ("RetrievingData") before any row
// is normalized and uploaded ("UploadingData"), and batches go out while the next one is read, so
// memory stays flat whatever the size of the source.
class TSyncJob
{
public:
  struct TProgress
  {
    QString TaskStatus;     // "Initializing", "Active", "Completed", "Failed"
    QString Status;         // "RetrievingData", "UploadingData", ... while Active
    qint64 Progress = -1;   // records
    double Percentage = -1; // -1: not known
    QString FailReason;
  };
  using TProgressEvent = std::function<void(const TProgress& aProgress)>;

  struct TInput
  {
    TCorvanti2014CommunicationEventReplicatorInfoRecord Recognition;
    TCorvanti2014CommunicationIdentifierValueRecordArray DatasourceSettings; // the ones to read with
    QString ConfigBaseUrl;                                                   // ends with "/"
    QString SecurityToken;
    QString UserGuid;
    QString TenantGuid;
    // Contacts per upload: each costs the server a connection and a commit (~2 MB at 20,000).
    int BatchSize = 20000;
    // The reader process and the user whose rights it takes on; no program: read in this process.
    TReaderProcess::TLaunch Reader;
  };

  TSyncJob(TInput aInput, TProgressEvent aProgressEvent);

  // Returns the fail reason, empty when every record was uploaded.
  QString Run();
  void Cancel() { mCancelled = true; }
  // What Run answers, and the remark the run ends with, when Cancel cut it short.
  static QString CancelledRemark() { return QStringLiteral("Cancelled"); }
  qint64 RecordCount() const { return mRecordCount; }
  const QString& IntegrationGuid() const { return mInput.Recognition.ReplicatorId; }

private:
  // A configured field and where it sits in the source; -1 when the source has no such column.
  struct TFieldColumn
  {
    QString Identifier;
    QByteArray QuotedLabel; // as the upload names it
    bool Phone = false;
    qsizetype Column = -1;
  };

  // The phases of Run, in their order.
  QString Initialize();
  QString OpenSource();
  QString RetrieveHeader(const QStringList& aHeader);
  QString UploadRows();
  QString Conclude(const QString& aError);

  bool ReportDue();
  void Report(const TProgress& aProgress);
  QString Upload(QByteArray aBody);
  QString Finish(bool aSucceeded, const QString& aRemark);

  TInput mInput;
  TProgressEvent mProgressEvent;
  std::atomic<bool> mCancelled{false};
  qint64 mRecordCount = 0;
  qint64 mLastReportMs = -1;
  QString mSyncId;
  std::unique_ptr<TDatasourceReader> mReader;
  std::vector<TFieldColumn> mFields; // the enabled ones, in their order
};
