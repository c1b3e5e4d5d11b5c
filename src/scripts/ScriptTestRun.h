#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>
#include <QStringList>

#include <memory>

class TCodesignTrust;
class TDesktopAutomation;
class TRecognitionToolSettings;
class TScreenpopExecuter2014;

// How a script is tried out. The tool's "Test" actions and corvanti-admin's "script run" both go
// through here, so that a script behaves the same in both.
class TScriptTestRun
{
public:
  // The folder downloaded macros are kept in: the user's data folder + aProduct + "/scripts/".
  static QString MacroFolder(const QString& aProduct);

  // An executor for the deployment: the configured macro web folder, trust from aPins, macros
  // signed by a publisher aTrust accepts, the macro folder of aProduct (made when missing).
  static std::unique_ptr<TScreenpopExecuter2014> NewExecuter(TDesktopAutomation& aDesktop,
                                                             const TCodesignTrust& aTrust, QStringList aPins,
                                                             const QString& aProduct);

  // The call fields a test starts from: every call field, the first six with the values the user
  // last tested with (the tool's sample values when none were kept), "Start time" now.
  static TCorvanti2014CommunicationIdentifierValueRecordArray
  TestCallFields(const TRecognitionToolSettings& aSettings);

  // Fills in the placeholders of a copy of aScript and executes it: the executor's result text,
  // empty on success.
  static QString Run(TScreenpopExecuter2014& aExecuter,
                     const TCorvanti2014CommunicationReplicatorScriptRecord& aScript,
                     const TCorvanti2014CommunicationIdentifierValueRecordArray& aRecognitionFields,
                     const TCorvanti2014CommunicationIdentifierValueRecordArray& aCallFields);
};
