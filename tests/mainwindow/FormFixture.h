#pragma once

#include "mainwindow/ConfigurationForm.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// Plays the application object's part for the configuration form: keeps a recognition list and
// the state values the form asks for, answers the form's getters from them, and writes every
// action event into a journal ("Name(arg, arg)") that the tests read back.
struct TFormFixture
{
  TFormFixture();

  TCorvanti2014CommunicationEventReplicatorInfoRecordArray mReplicators;
  TPellamStateEnum mPellamState = ePellamStateOK;
  int mVESKState = 4;
  QString mVESKSignedInAs = QStringLiteral("user@example.com");
  QHash<QString, TVESKIntegrationProgressInfoRecord> mProgress;
  TDateTime mTimeDifference = 0;
  int mLanguageId = 9;
  QString mInstalledVersion = QStringLiteral("3.2.1");
  QString mCurrentVersion = QStringLiteral("3.2.1");
  QString mUpdateLink;
  QString mBetaVersions;
  QHash<QString, QString> mTranslations;

  // The clocks the form reads.
  quint32 mTick = 1000000;
  TDateTime mLocalNow = 46000.5;
  TDateTime mUtcNow = 46000.5;

  QStringList mJournal;
  TCorvanti2014CommunicationEventReplicatorInfoRecord mLastSetRecord;

  std::unique_ptr<TCorvantiConfiguration2014ConfigurationForm> mForm;

  static constexpr const char* ThisComputer = "THIS-PC";
};

// A recognition created on this computer, enabled, with the given name.
TCorvanti2014CommunicationEventReplicatorInfoRecord NewReplicator(const QString& aId, const QString& aName);
TCorvanti2014CommunicationReplicatorScriptRecord NewScript(const QString& aName, bool aEnabled);
