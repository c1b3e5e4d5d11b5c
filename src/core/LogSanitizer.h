#pragma once

#include <QString>
#include <QStringList>

// Texts written to a log keep their shape but never their secrets: the values of
// "SecurityToken", "SessionCookie" and "Password" members and the values inside
// "DatasourceSettings" (an object keeps its member names, a text is hidden whole) become "*".
// JSON texts are rewritten member by member; other texts are searched for those members.
QString SanitizedLogText(const QString& aText);

// Items of a comma text ("a=1,\"b=two words\""): quoted items may hold commas, spaces and doubled
// quotation marks.
QStringList ParseCommaText(const QString& aText);
