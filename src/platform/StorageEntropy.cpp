/*
 * Decodes the build's hex setting to bytes; a missing or wrongly sized one stops the compilation.
 */
#include "platform/StorageEntropy.h"

#ifndef CORVANTI_STORAGE_ENTROPY_HEX
#error "CORVANTI_STORAGE_ENTROPY_HEX must be defined by the build"
#endif

QByteArray StorageEntropy()
{
  // sizeof counts the closing null: 16 digits plus 1.
  static_assert(sizeof(CORVANTI_STORAGE_ENTROPY_HEX) == 17, "the storage entropy is 8 bytes (16 hex digits)");
  return QByteArray::fromHex(QByteArrayLiteral(CORVANTI_STORAGE_ENTROPY_HEX));
}
