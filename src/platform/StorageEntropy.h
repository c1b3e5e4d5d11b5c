#pragma once

#include <QByteArray>

// The fixed 8-byte additional entropy of the tool's stored secrets ("Password", "SessionCookie",
// "ExtraPass") and of the password inside the service's sign-in message. The local service
// needs the same value, so it is a build setting (CORVANTI_STORAGE_ENTROPY) compiled into
// StorageEntropy.cpp only. Never log or show it.
QByteArray StorageEntropy();
