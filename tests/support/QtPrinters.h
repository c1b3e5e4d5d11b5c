#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <ostream>

// GoogleTest finds these through argument-dependent lookup, so failures show text instead of bytes.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& aValue, std::ostream* aStream);
void PrintTo(const QByteArray& aValue, std::ostream* aStream);
void PrintTo(const QVariant& aValue, std::ostream* aStream);
QT_END_NAMESPACE
