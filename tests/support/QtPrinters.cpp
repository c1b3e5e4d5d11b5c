/*
 * Prints Qt values for test messages: strings and bytes in quotes, a QVariant as type and text,
 * such as int(5).
 */
#include "QtPrinters.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QString& aValue, std::ostream* aStream)
{
  *aStream << '"' << aValue.toStdString() << '"';
}

void PrintTo(const QByteArray& aValue, std::ostream* aStream)
{
  *aStream << '"' << aValue.toStdString() << '"';
}

void PrintTo(const QVariant& aValue, std::ostream* aStream)
{
  *aStream << aValue.typeName() << '(' << aValue.toString().toStdString() << ')';
}
QT_END_NAMESPACE
