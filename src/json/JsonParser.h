#pragma once

#include "json/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Parses one JSON text (UTF-8) into an ordered document. Never throws: a text that is not
// well-formed JSON, has trailing content, invalid UTF-8 or nests deeper than
// JsonMaximumDepth gives std::nullopt ("not parseable").
inline constexpr int JsonMaximumDepth = 512;

std::optional<TJsonValue> ParseJson(const QByteArray& aUtf8);
std::optional<TJsonValue> ParseJson(const QString& aText);
