/*
 * Builds the text shown for a keystroke from numeric codes. KeystrokeActionText is the centre: it
 * splits the packed modifiers into bytes, names each, adds the key name and, for the pause and
 * field codes, the extra value. KeystrokeRecognitionFieldUnknown checks the same kind of
 * placeholder against the labels of a recognition. The functions keep no state, and an unnamed
 * code gives an empty text, not an error.
 */
#include "scripts/wizard/KeystrokeText.h"

namespace {

// Calling an empty std::function throws, so an unassigned translator is caught here and the text
// passes through.
QString Translated(const std::function<QString(const QString&)>& aTranslate, const QString& aText)
{
  return aTranslate ? aTranslate(aText) : aText;
}

} // namespace

int KeystrokeEditingVirtualKey(int aQtKey)
{
  switch (aQtKey) {
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Left: return 37;
  case Qt::Key_Right: return 39;
  case Qt::Key_Delete: return 46;
  default: return 0;
  }
}

QString KeystrokeKeyName(quint32 aVirtualKey)
{
  // Digits and capital letters have virtual-key codes equal to their ASCII codes, so 67 turns
  // directly into C.
  if ((aVirtualKey >= 48 && aVirtualKey <= 57) || (aVirtualKey >= 65 && aVirtualKey <= 91))
    return QString(QChar(char16_t(aVirtualKey)));
  // 96 gives NumPad0 and 105 gives NumPad9.
  if (aVirtualKey >= 96 && aVirtualKey <= 105)
    return QStringLiteral("NumPad%1").arg(aVirtualKey - 96);
  // Subtracting 111 starts the count at one: 112 is F1, 123 is F12.
  if (aVirtualKey >= 112 && aVirtualKey <= 123)
    return QStringLiteral("F%1").arg(aVirtualKey - 111);
  switch (aVirtualKey) {
  case 8: return QStringLiteral("Backspace");
  case 9: return QStringLiteral("Tab");
  case 13: return QStringLiteral("Enter");
  case 18: return QStringLiteral("Alt");
  case 19: return QStringLiteral("Pause");
  case 20: return QStringLiteral("CapsLock");
  case 27: return QStringLiteral("Escape");
  case 32: return QStringLiteral("Space");
  case 33: return QStringLiteral("PageUp");
  case 34: return QStringLiteral("PageDown");
  case 35: return QStringLiteral("End");
  case 36: return QStringLiteral("Home");
  case 37: return QStringLiteral("Left");
  case 38: return QStringLiteral("Up");
  case 39: return QStringLiteral("Right");
  case 40: return QStringLiteral("Down");
  case 42: return QStringLiteral("PrintScreen");
  case 45: return QStringLiteral("Insert");
  case 46: return QStringLiteral("Delete");
  // The menu key and the key left of Z on 105-key keyboards (German layout) get names too: without
  // one their chips would be blank.
  case 93: return QStringLiteral("Menu");
  case 106: return QStringLiteral("*");
  case 107: return QStringLiteral("+");
  case 109: return QStringLiteral("-");
  case 110: return QStringLiteral(".");
  case 111: return QStringLiteral("/");
  case 144: return QStringLiteral("NumLock");
  case 145: return QStringLiteral("Scroll");
  // 184, 185 and 193 are the list's own codes; KeystrokeActionText appends a value after these
  // names.
  case 184: return QStringLiteral("Pause");
  case 185: return QStringLiteral("Recognition");
  case 186: return QStringLiteral(";");
  case 187: return QStringLiteral("=");
  case 188: return QStringLiteral(",");
  case 189: return QStringLiteral("-");
  case 190: return QStringLiteral(".");
  case 191: return QStringLiteral("/");
  case 192: return QStringLiteral("`");
  case 193: return QStringLiteral("Callfield");
  case 219: return QStringLiteral("[");
  case 220: return QStringLiteral("\\");
  case 221: return QStringLiteral("]");
  case 222: return QStringLiteral("'");
  case 226: return QStringLiteral("<");
  default: return {};
  }
}

QString KeystrokeModifierName(quint32 aModifier)
{
  // The left and right variants of a modifier share one name.
  switch (aModifier) {
  case 18: return QStringLiteral("Alt");
  case 91:
  case 92: return QStringLiteral("Win");
  case 160:
  case 161: return QStringLiteral("Shift");
  case 162:
  case 163: return QStringLiteral("Ctrl");
  default: return {};
  }
}

QString KeystrokePlaceholderName(const QString& aExtraValue, QChar aPrefix)
{
  // The length test covers both at() calls and keeps the count for mid() from going negative:
  // $(Label) has 8 characters, so 5 are taken from index 2, and $() gives an empty name.
  if (aExtraValue.size() >= 3 && aExtraValue.at(0) == aPrefix && aExtraValue.at(1) == QLatin1Char('(') &&
      aExtraValue.endsWith(QLatin1Char(')')))
    return aExtraValue.mid(2, aExtraValue.size() - 3);
  return aExtraValue;
}

QString KeystrokeActionText(const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke,
                            const std::function<QString(const QString&)>& aTranslate)
{
  QStringList modifierNames;
  // Each byte is one modifier code, lowest first, and the loop stops once the rest is zero. 41122
  // is 160 * 256 + 162, so it yields Ctrl, then Shift.
  for (quint32 modifiers = aKeystroke.Modifiers; modifiers != 0; modifiers >>= 8)
    modifierNames.append(KeystrokeModifierName(modifiers & 0xFF));
  QString text = modifierNames.join(QStringLiteral(" + "));
  if (!modifierNames.isEmpty())
    text += QStringLiteral(" + ");
  text += KeystrokeKeyName(aKeystroke.VirtualKey);
  // Only call field names go through the translator; recognition labels and pause values are shown
  // as stored.
  switch (aKeystroke.VirtualKey) {
  case KeystrokePauseKey: text += QLatin1Char(' ') + aKeystroke.ExtraValue; break;
  case KeystrokeRecognitionFieldKey:
    text += QLatin1Char(' ') + KeystrokePlaceholderName(aKeystroke.ExtraValue, QLatin1Char('$'));
    break;
  case KeystrokeCallFieldKey:
    text += QLatin1Char(' ') +
            Translated(aTranslate, KeystrokePlaceholderName(aKeystroke.ExtraValue, QLatin1Char('#')));
    break;
  default: break;
  }
  return text;
}

bool KeystrokeRecognitionFieldUnknown(
    const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke,
    const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aDatasourceFields)
{
  if (aKeystroke.VirtualKey != KeystrokeRecognitionFieldKey)
    return false;
  // The whole placeholder is compared, so $(Phone) matches the label PHONE but a bare Phone
  // matches nothing. With no fields, a recognition keystroke is unknown whatever its value.
  const QString placeholder = aKeystroke.ExtraValue.toLower();
  for (const auto& field : aDatasourceFields)
    if (placeholder == QStringLiteral("$(") + field.FieldLabel.toLower() + QLatin1Char(')'))
      return false;
  return true;
}
