#pragma once

#include <QString>
#include <QStringList>

// The value of a "name=value" command-line argument. The name matches without regard to case,
// bare or with a "-" or "/" in front; the first matching argument counts; empty without a match.
// aArguments are the arguments after the program name.
QString CommandLineValue(const QStringList& aArguments, const QString& aName);
