#pragma once

#include "scripts/ScriptManager.h"
#include "scripts/wizard/ScriptWizardForm.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A scripts folder of the test's own and a script wizard wired to a script manager that reads it,
// as the application object wires it.
struct TScriptWizardHarness
{
  TScriptWizardHarness();

  // Writes aFileName (with ".xml") into the folder and reads the folder again.
  void AddScript(const QString& aFileName, const QByteArray& aXml);
  void Reload();

  // A script file's text with the given inner elements.
  static QByteArray ScriptXml(const QString& aInner);

  template <typename T> T* Child(const char* aName) const
  {
    return mForm->findChild<T*>(QLatin1String(aName));
  }

  QTemporaryDir mFolder;
  TScriptManager mManager;
  int mLanguageId = 9;
  std::unique_ptr<TCorvantiConfiguration2014ScriptWizardForm> mForm;
  QList<TCorvanti2014CommunicationReplicatorScriptRecord> mTested;
};

TCorvanti2014CommunicationReplicatorDatasourceFieldRecord TestField(const QString& aLabel,
                                                                    const QString& aType);
