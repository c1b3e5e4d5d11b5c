#pragma once

#include "communication/CommunicationRecords.h"

#include <QByteArray>
#include <QString>

// The folder of the shipped script files: the running program's folder + "scripts/".
QString ScriptsFolder();

// Reads the script file aXmlFile (a file name relative to the scripts folder, with its ".xml")
// into a script record, choosing translatable texts for aLanguageId (a Windows primary language
// id, e.g. 9 English, 19 Dutch). Never fails loudly: a missing or unreadable file gives a record
// of type None with only XmlFile set; a broken one keeps what was read before the break.
TCorvanti2014CommunicationReplicatorScriptRecord ReadScriptFile(const QString& aXmlFile, int aLanguageId);

// The same on the bytes of a script file; XmlFile is set to aXmlFile.
TCorvanti2014CommunicationReplicatorScriptRecord ReadScriptContent(const QByteArray& aContent,
                                                                   const QString& aXmlFile, int aLanguageId);

// The same, with the scripts folder given (tests, corvanti-admin).
TCorvanti2014CommunicationReplicatorScriptRecord ReadScriptFileIn(const QString& aScriptsFolder,
                                                                  const QString& aXmlFile, int aLanguageId);
