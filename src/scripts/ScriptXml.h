#pragma once

#include "communication/CommunicationRecords.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <optional>

// The pieces of the script file format that more than one reader needs: the script reader and
// the script manager here, and the pages of the script wizard, which open a file once more for
// its help text, its unbound search texts and its parameter definitions.

// Loads the file at aPath (its encoding as its declaration says) into aDocument and returns the
// top-level element named "script"; a null element when the file cannot be read, is not
// well-formed or holds no script.
QDomElement LoadScriptElement(const QString& aPath, QDomDocument& aDocument);

// The same on the bytes of a script file.
QDomElement ScriptElementOfContent(const QByteArray& aContent, QDomDocument& aDocument);

// First child element of aParent with exactly that (case-sensitive) name, or a null element.
QDomElement FirstScriptChild(const QDomElement& aParent, const QString& aName);

// The whole text content of an element.
QString ScriptElementText(const QDomElement& aElement);

// The text of a translatable element for aLanguageId (a Windows primary language id): the first
// "translation" whose "language" attribute is that id in decimal, else the last "default" before
// it, else the empty text. Text placed directly inside the element is not used.
QString ScriptTranslatedText(const QDomElement& aElement, int aLanguageId);

// "1", "yes", "true" and "active" (in any case) are true; everything else is false.
bool ScriptBooleanText(const QString& aText);

// A "csdparameter" element as a definition; std::nullopt when the element must be skipped (no
// identifier, no type, or an integer parameter whose default is no integer).
std::optional<TCorvanti2014CommunicationScriptCSDFieldRecord>
ReadScriptCSDParameter(const QDomElement& aElement);

// A "key" element as a keystroke; a child whose number is not valid leaves that field 0.
TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord ReadScriptKeystroke(const QDomElement& aElement);
