#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>

#include <functional>

// The fixed codes of the keystroke list: a keystroke with one of these virtual keys is not a key
// press but a pause or a text to type.
constexpr quint32 KeystrokePauseKey = 184;
constexpr quint32 KeystrokeRecognitionFieldKey = 185;
constexpr quint32 KeystrokeCallFieldKey = 193;

// The virtual-key code of the keys that edit the keystroke list (Backspace 8, Left 37, Right 39,
// Delete 46) for a Qt key; 0 for every other key.
int KeystrokeEditingVirtualKey(int aQtKey);

// Name of a Windows virtual-key code as the keystroke chips show it; the same in every keyboard
// layout. Empty for codes without a name.
QString KeystrokeKeyName(quint32 aVirtualKey);

// "Alt", "Win", "Shift" or "Ctrl" for a modifier key code; empty for any other code.
QString KeystrokeModifierName(quint32 aModifier);

// "$(Label)" -> "Label" and "#(Name)" -> "Name"; any other text comes back unchanged.
QString KeystrokePlaceholderName(const QString& aExtraValue, QChar aPrefix);

// The text on a keystroke's chip: modifier names (lowest byte first) joined by " + ", the key name,
// and for pauses and fields the value ("Pause 250ms", "Callfield Caller number", "Ctrl + Shift + C").
// Call field names are shown translated through aTranslate (unassigned: as they are).
QString KeystrokeActionText(const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke,
                            const std::function<QString(const QString&)>& aTranslate = {});

// True for a recognition-field keystroke whose placeholder (compared in lower case) names none of
// the recognition's field labels.
bool KeystrokeRecognitionFieldUnknown(
    const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke,
    const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aDatasourceFields);
