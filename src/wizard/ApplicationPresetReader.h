#pragma once

#include "wizard/ConfigurationApplicationRecord.h"

#include <QByteArray>
#include <QString>

// The message shown (translated) when a preset file cannot be used.
inline constexpr const char* kUnableToReadApplicationXml = "Unable to read the application xml file";

// Parses the preset file aXmlFile into aRecord's datasource entries, choosing translatable texts
// for aLanguageId. aRecord.DisplayName is left as the caller set it. Returns the empty text on
// success; on any failure that makes the file unusable (unreadable or malformed XML, no
// "application" element, a "fieldtype" without "value", an element holding elements where text
// belongs) aRecord is reset to an empty record and the text kUnableToReadApplicationXml comes back.
QString ReadApplicationPresetFile(const QString& aXmlFile, int aLanguageId,
                                  TCorvanti2014ConfigurationApplicationRecord& aRecord);

// The same on the bytes of a preset file.
QString ReadApplicationPresetContent(const QByteArray& aContent, int aLanguageId,
                                     TCorvanti2014ConfigurationApplicationRecord& aRecord);
