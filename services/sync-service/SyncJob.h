#pragma once

#include "ReaderProcess.h"

#include "communication/CommunicationRecords.h"

#include <QString>

#include <atomic>
#include <functional>

// One synchronization of one recognition: reads its source, normalizes the phone numbers with
// the recognition's number settings and uploads one contact record per phone number to the
// configuration server, which replaces the recognition's earlier set when the last batch is in.
// Runs on a worker thread; it touches nothing but its own copies and reports through events.
//
// The source is read twice: once to count and check it ("RetrievingData"), once while uploading
// ("UploadingData"), so memory stays flat whatever the size of the source.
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
    int BatchSize = 5000;
    // The reader process and the user whose rights it takes on; no program: read in this process.
    TReaderProcess::TLaunch Reader;
  };

  TSyncJob(TInput aInput, TProgressEvent aProgressEvent);

  // Returns the fail reason, empty when every record was uploaded.
  QString Run();
  void Cancel() { mCancelled = true; }
  qint64 RecordCount() const { return mRecordCount; }
  const QString& IntegrationGuid() const { return mInput.Recognition.ReplicatorId; }

private:
  void Report(const TProgress& aProgress, bool aForce);
  QString Upload(const QString& aBody);
  QString Finish(bool aSucceeded, const QString& aRemark);

  TInput mInput;
  TProgressEvent mProgressEvent;
  std::atomic<bool> mCancelled{false};
  qint64 mRecordCount = 0;
  qint64 mLastReportMs = -1;
  QString mSyncId;
};
